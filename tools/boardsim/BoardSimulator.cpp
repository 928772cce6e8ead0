/*
 * Plays the board on its own thread: the constructor prepares the memory copy, a wake pipe and an
 * optional log, then starts run(). run() polls the pseudo-terminal and the wake pipe, buffers
 * bytes with their arrival times, resyncs on the identifier, cuts frames by their length byte,
 * checks the checksum and passes good frames to handle(). handle() applies the fault options,
 * reads or writes memory_ under memoryMutex_ and hands the reply to send(), which paces and splits
 * it through waitUntil and writeOut. The destructor and hangUp() set a flag and write a byte to
 * the wake pipe so that any poll in progress returns and sees it. memory() and setMemory() may run
 * on other threads because memory_ is only touched under the lock.
 */
#include "BoardSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "codeplug/Fields.h"

namespace kv350::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Opens every frame; used both to build replies and to find where a request starts in the received
// bytes.
constexpr std::array<std::uint8_t, 10> kIdentifier = {'Q', 'Z', '-', '-', '-',
                                                      'K', 'V', '3', '5', '0'};
// The 10 identifier bytes, then group, direction and the payload length at index 12.
constexpr std::size_t kHeaderSize = 13;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
// Two bytes after the probe reply's header; the program does not look at them.
constexpr std::array<std::uint8_t, 2> kProbePayload = {0x01, 0x00};
// A request whose rest does not come within this time is given up, so one
// lost byte cannot swallow every later request.
constexpr auto kPartialFrameTimeout = std::chrono::milliseconds(200);

// Adds into an unsigned and keeps the low 16 bits, e.g. 300 bytes of 0xFF sum to 76500, stored as
// 10964.
std::uint16_t sum(const std::uint8_t* bytes, std::size_t count) {
    unsigned s = 0;
    for (std::size_t i = 0; i < count; ++i) s += bytes[i];
    return static_cast<std::uint16_t>(s);
}

// Identifier, group, direction, the payload, the checksum.
std::vector<std::uint8_t> buildFrame(std::uint8_t group, std::uint8_t direction,
                                     const std::vector<std::uint8_t>& payload) {
    // The checksum covers group, direction, length and payload but not the identifier, and goes
    // out high byte first: group 0x33, direction 0x53, payload {0x06} sums to 0x8D, giving the
    // bytes 0x00 0x8D.
    std::vector<std::uint8_t> f(kIdentifier.begin(), kIdentifier.end());
    f.push_back(group);
    f.push_back(direction);
    f.push_back(static_cast<std::uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    const std::uint16_t s = sum(f.data() + 10, f.size() - 10);
    f.push_back(static_cast<std::uint8_t>(s >> 8));
    f.push_back(static_cast<std::uint8_t>(s & 0xFF));
    return f;
}

// Negative durations are clamped to zero so ppoll never gets a negative timeout; 1.5 s becomes {1,
// 500000000}.
timespec toTimespec(Clock::duration d) {
    const auto ns =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

PagerMemory erasedPagerMemory() {
    PagerMemory m;
    m.fill(0xFF);
    return m;
}

PagerMemory pagerMemoryFrom(const Image& image) {
    PagerMemory m = erasedPagerMemory();
    // Bytes past the image stay 0xFF; the copy assumes the image fits in the 1536 bytes.
    std::copy(image.begin(), image.end(), m.begin());
    return m;
}

PagerMemory defaultPagerMemory() {
    CodePlug plug;
    plug.StampIdentity();
    return pagerMemoryFrom(plug.image());
}

// firstByteAt is when the first byte of the request was read, from which handle works out when its
// last byte would be on the wire.
struct BoardSimulator::Frame {
    std::vector<std::uint8_t> bytes;
    Clock::time_point firstByteAt;
};

BoardSimulator::BoardSimulator(SimulatorOptions options)
    : options_(std::move(options)), devicePath_(pty_.slavePath()), memory_(options_.memory) {
    // Done before the thread starts, so the copy needs no lock.
    if (options_.otherModel)
        std::memcpy(&memory_[field::ModelName.offset], kOtherModel, field::ModelName.length);
    int fds[2];
    // Non-blocking so stopRequested's drain loop ends when the pipe is empty instead of blocking.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    // If fopen fails, log_ stays null and log() writes nothing.
    if (!options_.logFile.empty()) log_ = std::fopen(options_.logFile.c_str(), "w");
    // Started last so run() sees every member already set up.
    thread_ = std::thread([this] { run(); });
}

BoardSimulator::~BoardSimulator() {
    // The flag is set before the wake byte so whatever the byte wakes finds it; a failed write
    // still leaves earlier unread bytes to wake poll.
    stop_ = true;
    const char wake = 's';
    [[maybe_unused]] const auto n = ::write(wakeWrite_, &wake, 1);
    if (thread_.joinable()) thread_.join();
    ::close(wakeRead_);
    ::close(wakeWrite_);
    if (log_ != nullptr) std::fclose(log_);
}

PagerMemory BoardSimulator::memory() const {
    std::lock_guard lock(memoryMutex_);
    return memory_;
}

void BoardSimulator::setMemory(const PagerMemory& memory) {
    std::lock_guard lock(memoryMutex_);
    memory_ = memory;
}

// run() sees the flag and does the pty hang-up on its own thread; the join is skipped on that
// thread, e.g. inside onHangUp, since a thread cannot join itself.
void BoardSimulator::hangUp() {
    hangUpRequested_ = true;
    const char wake = 'h';
    [[maybe_unused]] const auto n = ::write(wakeWrite_, &wake, 1);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// Reads out every wake byte so a later poll does not wake again for the same request; a byte with
// neither flag set yields false.
bool BoardSimulator::stopRequested() {
    char drain[16];
    while (::read(wakeRead_, drain, sizeof drain) > 0) {
    }
    return stop_ || hangUpRequested_;
}

// Loops because ppoll can return before the deadline, for a signal or a wake byte with no flag
// behind it; a deadline already past returns true at once unless stopping.
bool BoardSimulator::waitUntil(Clock::time_point deadline) {
    for (;;) {
        if (stop_ || hangUpRequested_) return false;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return true;
        pollfd p{wakeRead_, POLLIN, 0};
        const timespec ts = toTimespec(left);
        if (ppoll(&p, 1, &ts, nullptr) > 0 && stopRequested()) return false;
    }
}

void BoardSimulator::doHangUp() {
    pty_.hangUp();
    hungUp_ = true;
    if (options_.onHangUp) options_.onHangUp();
}

// One line per call, e.g. "out  06" for a one-byte reply; flushed each time so the file is
// complete up to the last frame while the simulator runs.
void BoardSimulator::log(const char* direction, const std::uint8_t* bytes, std::size_t count) {
    if (log_ == nullptr) return;
    std::fprintf(log_, "%-4s", direction);
    for (std::size_t i = 0; i < count; ++i) std::fprintf(log_, " %02X", bytes[i]);
    std::fputc('\n', log_);
    std::fflush(log_);
}

// Writes only the kCodePlugSize code-plug bytes, not the whole 1536.
void BoardSimulator::dumpMemory() {
    const PagerMemory snapshot = memory();
    // Written beside the target and renamed over it: a reader sees the old
    // dump or the new one, never half of one.
    const std::filesystem::path temp = options_.dumpFile.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A dump that cannot be opened is skipped silently.
    if (fd < 0) return;
    // fsync before the rename, so the renamed file already holds its data.
    const bool written =
        ::write(fd, snapshot.data(), kCodePlugSize) == ssize_t(kCodePlugSize) && ::fsync(fd) == 0;
    ::close(fd);
    if (written)
        std::filesystem::rename(temp, options_.dumpFile);
    else
        ::unlink(temp.c_str());
}

// Loops over partial writes; n == 0 or EAGAIN falls through to a poll with no timeout that also
// watches the wake pipe.
bool BoardSimulator::writeOut(const std::uint8_t* bytes, std::size_t count) {
    const int fd = pty_.masterFd();
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // Nobody reads the line and its queue is full: wait for room.
        pollfd p[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR) return false;
        // A wake byte without a flag set just retries the write.
        if ((p[1].revents & POLLIN) && stopRequested()) return false;
    }
    return true;
}

// Unpaced, byte times collapse to start: with bursts of 8 and 16 ms latency an 18-byte reply sends
// two full bursts at once and the last 2 bytes 16 ms later. Paced, a 16-byte reply goes as bytes
// 0..7 at about 8.3 ms and 8..15 at about 16.7 ms. With neither option the whole reply is written
// at once.
bool BoardSimulator::send(const std::vector<std::uint8_t>& bytes) {
    const Clock::time_point start = Clock::now();
    // When byte i has reached the adapter: its stop bit is sent at wire speed,
    // or at once without pacing.
    auto arrived = [&](std::size_t i) -> Clock::time_point {
        if (!options_.pace) return start;
        return start + static_cast<std::int64_t>(i + 1) * kByteTime;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        Clock::time_point at = start;
        if (options_.bursts) {
            // Clamped to 1 so a zero or negative size cannot give an empty chunk and an endless
            // loop.
            const auto burstBytes = static_cast<std::size_t>(std::max(1, options_.bursts->bytes));
            const Clock::time_point timerEnds = arrived(done) + options_.bursts->latency;
            const bool fills = bytes.size() - done >= burstBytes;
            at = fills ? std::min(arrived(done + burstBytes - 1), timerEnds) : timerEnds;
            chunk = 0;
            // Stops at the burst size, the end of the reply, or the first byte not yet arrived by
            // the chosen time.
            while (chunk < burstBytes && done + chunk < bytes.size() && arrived(done + chunk) <= at)
                ++chunk;
        } else if (options_.pace) {
            chunk = 1;
            at = arrived(done);
        }
        if (!waitUntil(at) || !writeOut(bytes.data() + done, chunk)) return false;
        done += chunk;
    }
    // Counted only when every byte has gone out, not when send is stopped.
    ++repliesSent_;
    return true;
}

void BoardSimulator::handle(const Frame& frame) {
    const std::vector<std::uint8_t>& b = frame.bytes;
    log("in", b.data(), b.size());
    // The board takes a request only once its last byte is in.
    if (options_.pace && !waitUntil(frame.firstByteAt + b.size() * kByteTime)) return;
    // With hangUpAfter N, requests 0..N-1 are answered and the next one hangs up; 0 hangs up at
    // the first.
    if (options_.hangUpAfter && handled_ >= *options_.hangUpAfter) {
        doHangUp();
        return;
    }
    // Counted here, so silenced and unknown requests also advance the request number used by
    // faultsFrom and lateReplyAt.
    const int request = handled_++;
    const bool faulty = request >= options_.faultsFrom;
    if (faulty && options_.silence) return;

    // With length 0 the two address bytes are the checksum, still inside the frame; the address is
    // then unused.
    const std::uint8_t group = b[10], direction = b[11], length = b[12];
    const std::size_t address = std::size_t{b[13]} << 8 | b[14];
    std::vector<std::uint8_t> reply;
    bool stored = false;
    if (group == '3' && direction == 'R' && length == 3) {
        const std::size_t count = b[15];
        // Starts as 0xFF so bytes past the end read as erased: address 1520 with count 32 returns
        // 16 memory bytes and 16 of 0xFF.
        std::vector<std::uint8_t> data(count, 0xFF);
        {
            std::lock_guard lock(memoryMutex_);
            for (std::size_t i = 0; i < count && address + i < kPagerMemorySize; ++i)
                data[i] = memory_[address + i];
        }
        // The length byte of a read reply is the data count.
        reply = buildFrame('3', 'R', data);
    } else if (group == '3' && direction == 'S' && length >= 2) {
        const bool refuse = faulty && options_.refuseWrite;
        if (!refuse) {
            std::lock_guard lock(memoryMutex_);
            // The payload is two address bytes and length-2 data bytes: length 18 stores 16 bytes;
            // bytes past the end are dropped yet still acknowledged.
            for (std::size_t i = 0; i + 2 < length && address + i < kPagerMemorySize; ++i)
                memory_[address + i] = b[15 + i];
            stored = true;
        }
        reply = buildFrame('3', 'S', {refuse ? kNak : kAck});
    } else if (group == '5' && direction == 'R' && length == 3) {
        reply = buildFrame('5', 'R', {kProbePayload.begin(), kProbePayload.end()});
    } else {
        // Anything else gets no reply, though it was counted in handled_.
        return;
    }
    // Only a stored write is dumped, and before the reply goes out.
    if (stored && !options_.dumpFile.empty()) dumpMemory();

    // Changes the low checksum byte, wrapping 0xFF to 0x00, so the checksum no longer matches the
    // sum.
    if (faulty && options_.badChecksum) ++reply.back();
    // Inserted after the checksum was computed, so the framed reply itself stays valid.
    if (faulty && options_.noiseBefore) reply.insert(reply.begin(), kNoise.begin(), kNoise.end());
    // Applies to every reply, whatever faultsFrom says.
    if (options_.trailingByte) reply.push_back(0x00);
    if (options_.lateReplyAt == request && !waitUntil(Clock::now() + options_.lateReplyBy)) return;
    log("out", reply.data(), reply.size());
    // The result is not needed: run() checks the flags after handle returns.
    send(reply);
}

void BoardSimulator::run() {
    std::vector<std::uint8_t> rx;
    // One arrival time per buffered byte; every erase below removes the same count from both
    // vectors so they stay aligned.
    std::vector<Clock::time_point> rxAt;
    std::array<std::uint8_t, 512> chunk;
    while (!stop_) {
        pollfd fds[2] = {{pty_.masterFd(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        // While bytes wait, poll wakes every 20 ms so a stalled partial request still reaches its
        // timeout.
        const int timeoutMs = rx.empty() ? -1 : 20;
        // Any poll error other than EINTR ends the thread.
        if (::poll(fds, 2, timeoutMs) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((fds[1].revents & POLLIN) && stopRequested()) {
            // stop_ means the destructor: leave without hanging up; otherwise it was hangUp(),
            // done here on this thread.
            if (!stop_) doHangUp();
            return;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(pty_.masterFd(), chunk.data(), chunk.size());
            if (n > 0) {
                rx.insert(rx.end(), chunk.begin(), chunk.begin() + n);
                rxAt.insert(rxAt.end(), static_cast<std::size_t>(n), Clock::now());
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while the slave is held open; do not spin if it does.
            if (!waitUntil(Clock::now() + std::chrono::milliseconds(10))) return;
        }

        // Takes out as many frames as the buffer holds before polling again.
        for (;;) {
            std::size_t skip = 0;
            // A prefix of the identifier counts as a start, so 00 'Q' 'Z' drops one byte and keeps
            // the two awaiting more.
            while (skip < rx.size()) {
                const std::size_t have = std::min(rx.size() - skip, kIdentifier.size());
                if (std::equal(rx.begin() + skip, rx.begin() + skip + have, kIdentifier.begin()))
                    break;
                ++skip;
            }
            if (skip > 0) {
                log("skip", rx.data(), skip);
                rx.erase(rx.begin(), rx.begin() + skip);
                rxAt.erase(rxAt.begin(), rxAt.begin() + skip);
                continue;
            }
            if (rx.empty()) break;
            // total is 13 + length + 2, e.g. 18 for length 3; 0 means fewer than 13 bytes, so the
            // length is not known yet.
            const std::size_t total = rx.size() >= kHeaderSize ? kHeaderSize + rx[12] + 2 : 0;
            if (total == 0 || rx.size() < total) {
                // Past the timeout only one byte is dropped and the scan repeats, so a real
                // identifier later in the buffer is still found.
                if (Clock::now() - rxAt.front() <= kPartialFrameTimeout) break;
                log("skip", rx.data(), 1);
                rx.erase(rx.begin());
                rxAt.erase(rxAt.begin());
                continue;
            }
            // Removed from the buffer before the check, so a frame with a bad checksum is dropped
            // whole.
            Frame frame{{rx.begin(), rx.begin() + total}, rxAt.front()};
            rx.erase(rx.begin(), rx.begin() + total);
            rxAt.erase(rxAt.begin(), rxAt.begin() + total);
            const auto stored =
                static_cast<std::uint16_t>(frame.bytes[total - 2] << 8 | frame.bytes[total - 1]);
            // The same range buildFrame sums: total - 12 bytes from index 10, e.g. 6 bytes for an
            // 18-byte frame.
            if (stored != sum(frame.bytes.data() + 10, total - 12)) {
                log("bad", frame.bytes.data(), total);
                continue;
            }
            // Counts every frame with a good checksum, including ones handle ignores.
            ++framesReceived_;
            handle(frame);
            // A hang-up asked for while handle ran is carried out here before the thread ends.
            if (hungUp_ || stop_ || hangUpRequested_) {
                if (hangUpRequested_ && !hungUp_) doHangUp();
                return;
            }
        }
    }
}

}  // namespace kv350::sim
