// The millisecond clock the program times keystrokes with: monotonic, and
// replaceable so that a test can set the time itself.
#pragma once

#include <cstdint>
#include <functional>

namespace kv350 {

using MillisecondSource = std::function<std::int64_t()>;

// Milliseconds since an arbitrary fixed point; never goes backwards.
std::int64_t monotonicMilliseconds();

// Replaces the source and returns the previous one; an empty function restores
// the system's monotonic clock. Called from the user-interface thread only.
MillisecondSource setMillisecondSource(MillisecondSource source);

}  // namespace kv350
