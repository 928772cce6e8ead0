/*
 * Serves monotonic milliseconds from a replaceable source, falling back to steady_clock while none
 * is set.
 */
#include "platform/Clock.h"

#include <chrono>
#include <utility>

namespace kv350 {

namespace {

// Starts empty, so the system clock serves until a source is installed.
MillisecondSource& currentSource() {
    static MillisecondSource source;
    return source;
}

}  // namespace

std::int64_t monotonicMilliseconds() {
    if (const MillisecondSource& source = currentSource()) return source();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MillisecondSource setMillisecondSource(MillisecondSource source) {
    // An empty source restores the fallback.
    return std::exchange(currentSource(), std::move(source));
}

}  // namespace kv350
