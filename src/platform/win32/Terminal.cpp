#include "platform/Terminal.h"

#include <io.h>
#include <stdio.h>
#include <windows.h>

namespace kv350 {

// _isatty is true for every character device, the NUL device too; only a
// console has a console mode.
bool isTerminal(StandardStream stream) {
    const bool output = stream == StandardStream::Output;
    if (!_isatty(_fileno(output ? stdout : stderr))) return false;
    const HANDLE handle = GetStdHandle(output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

}  // namespace kv350
