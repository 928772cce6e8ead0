// How the core waits: every wait of the pager protocol goes through one
// function that returns at a deadline. By default it sleeps; the window
// installs one that runs the event loop meanwhile, so the window repaints and
// its timers tick while the pager is being served.
#pragma once

#include <chrono>

namespace kv350 {

using WaitDeadline = std::chrono::steady_clock::time_point;
using WaitUntilFunction = void (*)(WaitDeadline deadline);

// Returns no earlier than `deadline`.
void waitUntil(WaitDeadline deadline);

// Installs `wait` (nullptr: the default sleep) and returns the one it replaces.
WaitUntilFunction setWaitUntil(WaitUntilFunction wait);

// The default: blocks the calling thread until the deadline.
void sleepUntil(WaitDeadline deadline);

}  // namespace kv350
