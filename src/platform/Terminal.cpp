/*
 * Asks isatty whether standard output or standard error is a terminal.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace kv350 {

bool isTerminal(StandardStream stream) {
    return ::isatty(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace kv350
