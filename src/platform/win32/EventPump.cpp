#include "platform/EventPump.h"

#include <windows.h>

#include <atomic>

namespace kv350 {

namespace {

std::atomic<WaitUntilFunction> currentWait{&sleepUntil};

// Windows wakes a sleeping thread at its timer tick, every 15.6 ms unless a
// program asks for a finer one, and the protocol polls every millisecond.
// Asked for at the first wait, for the rest of the run.
class FineTimerResolution {
public:
    FineTimerResolution() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {}
    ~FineTimerResolution() {
        if (raised_) timeEndPeriod(1);
    }
    FineTimerResolution(const FineTimerResolution&) = delete;
    FineTimerResolution& operator=(const FineTimerResolution&) = delete;

private:
    bool raised_;
};

}  // namespace

void sleepUntil(WaitDeadline deadline) {
    static const FineTimerResolution fineTimer;
    // Checked against the clock again: Sleep may wake a tick early.
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        Sleep(static_cast<DWORD>(left.count()));
    }
}

void waitUntil(WaitDeadline deadline) {
    currentWait.load()(deadline);
}

WaitUntilFunction setWaitUntil(WaitUntilFunction wait) {
    return currentWait.exchange(wait != nullptr ? wait : &sleepUntil);
}

}  // namespace kv350
