/*
 * Supplies the link test fixtures: a wait hook that records every requested delay, fake USB
 * adapters backed by board simulators, a raw pseudo-terminal line with an optional answering
 * thread, a frame builder, and a view that logs each call. WaitRecorder installs its hook for its
 * own lifetime. All recorders share one global list. FakeAdapters and RawLine register device
 * nodes in a tree under a temporary directory, so a TCommPort rooted there finds them by name.
 * RawLine's send and received work on the pty master while the port under test holds the slave.
 */
#include "LinkFixtures.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace kv350::test {

namespace {

using Clock = std::chrono::steady_clock;

// Guards the shared list, since the installed wait can be called from any thread that delays.
std::mutex recordedMutex;
std::vector<std::int64_t> recorded;

// Records the time left until the deadline, then really sleeps, so a recorded delay still takes
// its full time.
void recordingWait(WaitDeadline deadline) {
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    {
        std::lock_guard lock(recordedMutex);
        recorded.push_back(us);
    }
    sleepUntil(deadline);
}

constexpr std::int64_t kKnownWaits[] = {1'000, 5'000, 280'000, 450'000};

// Picks the closest entry of kKnownWaits. Example: 4,870 us is 130 from 5,000 and 3,870 from
// 1,000, so it maps to 5,000. On a tie the strict comparison keeps the earlier entry, so 3,000
// maps to 1,000.
std::int64_t nearestKnownWait(std::int64_t us) {
    std::int64_t best = kKnownWaits[0];
    for (const std::int64_t w : kKnownWaits)
        if (std::llabs(w - us) < std::llabs(best - us)) best = w;
    return best;
}

}  // namespace

// The previous hook is kept so the destructor can restore it. The list is cleared because it is
// global and may hold waits from earlier recorders.
WaitRecorder::WaitRecorder() : previous_(setWaitUntil(&recordingWait)) {
    clear();
}

WaitRecorder::~WaitRecorder() {
    setWaitUntil(previous_);
}

int WaitRecorder::count(std::int64_t us) const {
    std::lock_guard lock(recordedMutex);
    int n = 0;
    for (const std::int64_t r : recorded) n += nearestKnownWait(r) == us;
    return n;
}

// Adds up the recorded values themselves, not the known wait, so drift from scheduling shows in
// the total.
std::int64_t WaitRecorder::sum(std::int64_t us) const {
    std::lock_guard lock(recordedMutex);
    std::int64_t total = 0;
    for (const std::int64_t r : recorded)
        if (nearestKnownWait(r) == us) total += r;
    return total;
}

int WaitRecorder::total() const {
    std::lock_guard lock(recordedMutex);
    return static_cast<int>(recorded.size());
}

void WaitRecorder::clear() {
    std::lock_guard lock(recordedMutex);
    recorded.clear();
}

FakeAdapters::FakeAdapters() : tree_(dir_.path()) {}

sim::BoardSimulator& FakeAdapters::plug(const std::string& tty, sim::SimulatorOptions options) {
    // Copied before options is moved into the simulator, because the moved-from options can no
    // longer be relied on.
    const std::string product = options.adapterProduct;
    auto board = std::make_unique<sim::BoardSimulator>(std::move(options));
    tree_.addUsbSerial(tty, product, "pl2303", board->devicePath());
    // Plugging a tty again replaces its simulator and destroys the old one.
    auto& slot = boards_[tty];
    slot = std::move(board);
    return *slot;
}

void FakeAdapters::unplug(const std::string& tty) {
    // Hangs up before removing the tree entry. at throws std::out_of_range for a tty that was
    // never plugged.
    boards_.at(tty)->hangUp();
    tree_.remove(tty);
}

RawLine::RawLine() : tree_(dir_.path()) {
    // The pty slave is listed as ttyUSB0, which the port tests open as COM33.
    tree_.addUsbSerial("ttyUSB0", "USB-Serial Controller", "pl2303", pty_.slavePath());
}

RawLine::~RawLine() {
    // Must join here, because destroying a joinable std::thread calls std::terminate.
    if (answerer_.joinable()) answerer_.join();
}

void RawLine::answerNext(std::size_t requestSize, std::vector<std::uint8_t> reply) {
    // Only one answerer runs at a time. A new request waits for the previous one to finish.
    if (answerer_.joinable()) answerer_.join();
    answerer_ = std::thread([this, requestSize, reply = std::move(reply)] {
        try {
            // The reply is sent only if the whole request arrived before received gave up.
            if (received(requestSize).size() == requestSize) send(reply);
        } catch (const std::runtime_error&) {
            // The port is gone: the exchange under test fails by itself.
        }
    });
}

void RawLine::send(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(pty_.masterFd(), bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // When a write takes nothing, waits up to 5 s for room. If poll times out or fails, it
        // throws.
        pollfd p{pty_.masterFd(), POLLOUT, 0};
        if (::poll(&p, 1, 5000) <= 0)
            throw std::runtime_error("pseudo-terminal does not take bytes");
    }
}

std::vector<std::uint8_t> RawLine::received(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> bytes;
    const auto deadline = Clock::now() + timeout;
    std::uint8_t chunk[256];
    // Stops early at the deadline or on a failed poll, so the result can be shorter than count.
    while (bytes.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{pty_.masterFd(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n =
            ::read(pty_.masterFd(), chunk, std::min(sizeof chunk, count - bytes.size()));
        if (n > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::vector<std::uint8_t> boardFrame(std::uint8_t group, std::uint8_t direction,
                                     const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> f = {'Q', 'Z', '-', '-', '-', 'K', 'V', '3', '5', '0'};
    f.push_back(group);
    f.push_back(direction);
    f.push_back(static_cast<std::uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    // The sum covers group, direction, length and payload, but not the ten header bytes. It is
    // appended high byte first. Example: group 0x35, direction 0x52, empty payload gives 0x87,
    // appended as 0x00 0x87.
    for (std::size_t i = 10; i < f.size(); ++i) sum += f[i];
    f.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
    f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return f;
}

void RecordingView::setConnectionText(const std::string& t) {
    text = t;
    calls.push_back("text:" + t);
}

void RecordingView::setConnectionColour(Rgb c) {
    colour = c;
    // Logs a colour name rather than the value, so tests can compare call lists as strings.
    calls.push_back(c == kConnectedColour      ? "colour:blue"
                    : c == kDisconnectedColour ? "colour:red"
                                               : "colour:?");
}

void RecordingView::setConnectionToolTip(const std::string& t) {
    toolTip = t;
    calls.push_back("tooltip:" + t);
    // Runs after the value is stored and logged, letting a test act in the middle of a watch
    // cycle.
    if (onToolTip) onToolTip();
}

void RecordingView::setPermissionHint(const std::string& t) {
    hint = t;
    calls.push_back("hint:" + t);
}

void RecordingView::setPagerMenuEnabled(bool enabled) {
    menuEnabled = enabled;
    calls.push_back(enabled ? "menu:on" : "menu:off");
}

void RecordingView::setTimer1Enabled(bool enabled) {
    timerEnabled = enabled;
    calls.push_back(enabled ? "timer:on" : "timer:off");
}

}  // namespace kv350::test
