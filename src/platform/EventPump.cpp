#include "platform/EventPump.h"

#include <atomic>
#include <thread>

namespace kv350 {

namespace {

std::atomic<WaitUntilFunction> currentWait{&sleepUntil};

}  // namespace

void sleepUntil(WaitDeadline deadline) {
    // Checked against the clock again so that "no earlier" holds however the
    // library sleeps and whatever signal interrupts it.
    while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

void waitUntil(WaitDeadline deadline) {
    currentWait.load()(deadline);
}

WaitUntilFunction setWaitUntil(WaitUntilFunction wait) {
    return currentWait.exchange(wait != nullptr ? wait : &sleepUntil);
}

}  // namespace kv350
