/*
 * Helpers for the board suites: a suite runs only when KV350_BOARD names its scenario, connect
 * drives the watch through one detection round that must end on an open COM33, and pagerDump reads
 * the file named by KV350_BOARD_DUMP. WaitRecorder swaps the global wait for recordingWait.
 * recordingWait appends each wait's remaining microseconds to a mutex-guarded vector and then
 * sleeps. Construction clears that shared vector, count and total read it, and destruction puts
 * the earlier wait back.
 */
#include "BoardFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace kv350::test {

namespace {

// An unset variable reads as empty, so it matches no non-empty scenario and yields no dump path.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::mutex recordedMutex;
std::vector<std::int64_t> recorded;

void recordingWait(WaitDeadline deadline) {
    // This is the time left to the deadline when the wait begins, which can fall a little short of
    // the wait asked for; nearestKnownWait absorbs that.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
    {
        std::lock_guard lock(recordedMutex);
        recorded.push_back(us);
    }
    sleepUntil(deadline);
}

constexpr std::int64_t kKnownWaits[] = {1'000, 5'000, 280'000, 450'000};

// Ties keep the earlier, shorter entry: 3'000 is 2'000 from both 1'000 and 5'000, so it counts as
// 1'000.
std::int64_t nearestKnownWait(std::int64_t us) {
    std::int64_t best = kKnownWaits[0];
    for (const std::int64_t w : kKnownWaits)
        if (std::llabs(w - us) < std::llabs(best - us)) best = w;
    return best;
}

}  // namespace

PagerMemory simulatorDefaultMemory() {
    CodePlug plug;
    plug.StampIdentity();
    PagerMemory memory;
    memory.fill(0xFF);
    std::copy(plug.image().begin(), plug.image().end(), memory.begin());
    return memory;
}

void BoardTest::SetUp() {
    if (environment("KV350_BOARD") != scenario_)
        GTEST_SKIP() << "needs kv350-boardsim in scenario " << scenario_
                     << " on COM33: ctest starts it (tests/windows/with-board.sh)";
}

void BoardTest::connect() {
    watch.start();
    watch.Timer1Timer();
    ASSERT_TRUE(watch.BoardConnected()) << "the watch did not find the board on COM33";
    ASSERT_EQ(watch.PortNames()[watch.PortIndex()], kBoardPort);
    ASSERT_TRUE(port.IsOpen());
}

std::optional<std::vector<std::uint8_t>> BoardTest::pagerDump() const {
    std::ifstream in(environment("KV350_BOARD_DUMP"), std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
}

WaitRecorder::WaitRecorder() : previous_(setWaitUntil(&recordingWait)) {
    std::lock_guard lock(recordedMutex);
    recorded.clear();
}

WaitRecorder::~WaitRecorder() {
    setWaitUntil(previous_);
}

int WaitRecorder::count(std::int64_t us) const {
    std::lock_guard lock(recordedMutex);
    return static_cast<int>(std::count_if(recorded.begin(), recorded.end(), [us](std::int64_t r) {
        return nearestKnownWait(r) == us;
    }));
}

int WaitRecorder::total() const {
    std::lock_guard lock(recordedMutex);
    return static_cast<int>(recorded.size());
}

}  // namespace kv350::test
