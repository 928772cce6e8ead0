// The Qt wait behind the protocol's delays: window events run while it waits,
// it never returns early, and it neither spins nor breaks when it cannot run
// the event loop.
#include <time.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <thread>

#include "link/PagerLink.h"
#include "platform/EventPump.h"
#include "toolkit/EventWait.h"

namespace kv350 {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::nanoseconds threadCpuTime() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

class EventWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = setWaitUntil(nullptr);
        toolkit::installEventWait();
    }
    void TearDown() override { setWaitUntil(previous_); }

private:
    WaitUntilFunction previous_ = nullptr;
};

TEST_F(EventWaitTest, TimersDueDuringTheWaitFireAndTheWaitLastsItsTime) {
    int fired = 0;
    QTimer::singleShot(10, [&] { ++fired; });
    QTimer ticking;
    ticking.setInterval(20);
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++fired; });
    ticking.start();

    const auto start = Clock::now();
    PagerLink::DelayMicroseconds(150'000);
    EXPECT_GE(Clock::now() - start, std::chrono::microseconds(150'000));
    EXPECT_GE(fired, 2) << "the single shot and at least one tick";
}

TEST_F(EventWaitTest, OtherThreadsSleep) {
    bool longEnough = false;
    std::thread worker([&] {
        const auto start = Clock::now();
        PagerLink::DelayMicroseconds(30'000);
        longEnough = Clock::now() - start >= std::chrono::microseconds(30'000);
    });
    worker.join();
    EXPECT_TRUE(longEnough);
}

TEST_F(EventWaitTest, AQuittingApplicationStillWaitsWithoutSpinning) {
    QTimer::singleShot(10, [] { QCoreApplication::exit(0); });
    const auto start = Clock::now();
    const auto cpuBefore = threadCpuTime();
    PagerLink::DelayMicroseconds(200'000);
    const auto cpu = threadCpuTime() - cpuBefore;
    EXPECT_GE(Clock::now() - start, std::chrono::microseconds(200'000));
    EXPECT_LT(cpu, std::chrono::milliseconds(100)) << "a spinning wait would use all 200 ms";

    // exit() leaves the thread's loops refusing to run until exec() clears it.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

}  // namespace
}  // namespace kv350
