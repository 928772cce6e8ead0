// The programming board with a KV350 on it, played over a pseudo-terminal on
// a thread of its own: it answers the read, write and probe frames as the
// board does, holds pager memory for addresses 0..1535, and can be made
// hostile (silence, noise, wrong checksums, a refused write, a hang-up, a
// pager of another model) or slow (bytes at 9600-baud wire speed, handed over
// in bursts as a USB adapter does, one reply late).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "PseudoTerminal.h"
#include "codeplug/CodePlug.h"

namespace kv350::sim {

inline constexpr std::size_t kPagerMemorySize = 1536;
using PagerMemory = std::array<std::uint8_t, kPagerMemorySize>;

// The built-in default image with its identity stamps; 0xFF past the code plug.
PagerMemory defaultPagerMemory();
// Every byte 0xFF, as a pager fresh from the factory.
PagerMemory erasedPagerMemory();
// A code plug's bytes; 0xFF past the code plug.
PagerMemory pagerMemoryFrom(const Image& image);

// How a USB-serial adapter hands received bytes to the PC: in bursts of at
// most `bytes` bytes. A burst leaves as soon as it is full, or `latency`
// after its first byte came in (the chip's latency timer), whichever is first.
struct Bursts {
    int bytes = 8;
    std::chrono::milliseconds latency{16};
};

// The product string of the fake adapter, as its USB device reports it.
inline constexpr char kDefaultAdapterProduct[] = "USB-Serial Controller";

struct SimulatorOptions {
    PagerMemory memory = defaultPagerMemory();
    std::filesystem::path dumpFile;  // after each stored block: the 1152 code-plug bytes
    std::filesystem::path logFile;   // each frame in and out, in hex, one line each
    bool pace = false;               // 9600-baud wire time for requests and replies
    bool trailingByte = false;       // one byte more after each reply
    std::optional<Bursts> bursts;    // replies handed over in bursts
    // The reply to this request (counting from 0) goes out lateReplyBy later.
    std::optional<int> lateReplyAt;
    std::chrono::milliseconds lateReplyBy{0};
    // Used by whoever plugs the board into a fake device tree.
    std::string adapterProduct = kDefaultAdapterProduct;

    // Faults.
    bool silence = false;            // reads requests, answers none
    bool noiseBefore = false;        // bytes without the sync character before each reply
    bool badChecksum = false;        // every reply's checksum is off by one
    bool refuseWrite = false;        // writes are answered 0x15 and not stored
    bool otherModel = false;         // the pager's model name is not "KV350"
    std::optional<int> hangUpAfter;  // answers this many requests, hangs up at the next
    // Silence, noise, wrong checksums and refused writes start with this
    // request, counting from 0; earlier ones are answered plainly.
    int faultsFrom = 0;

    // Called on the simulator's thread once it has hung up.
    std::function<void()> onHangUp;
};

class BoardSimulator {
public:
    // A model name that is not the KV350's.
    static constexpr char kOtherModel[] = "KV220";
    // Sent before a reply under noiseBefore: no 'Q' among them.
    static constexpr std::array<std::uint8_t, 6> kNoise = {0x00, 0xFF, 0x55, 0xAA, 0x0D, 0x0A};
    // One byte at 9600 baud: start bit, 8 data bits, stop bit.
    static constexpr std::chrono::nanoseconds kByteTime{1'041'667};

    // Opens the pseudo-terminal and starts answering. Throws std::system_error.
    explicit BoardSimulator(SimulatorOptions options);
    ~BoardSimulator();
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    // The device the program opens.
    const std::string& devicePath() const { return devicePath_; }

    PagerMemory memory() const;
    // Puts another pager on the board.
    void setMemory(const PagerMemory& memory);
    // Complete, well-formed requests received so far.
    int framesReceived() const { return framesReceived_.load(); }
    // Replies whose last byte has gone out.
    int repliesSent() const { return repliesSent_.load(); }
    bool hungUp() const { return hungUp_.load(); }
    // Drops the line now, as an unplugged adapter does; returns once done.
    void hangUp();

private:
    struct Frame;

    void run();
    void handle(const Frame& frame);
    // Writes the bytes to the line (paced and in bursts if asked); false when
    // told to stop.
    bool send(const std::vector<std::uint8_t>& bytes);
    // Writes all `count` bytes at once, waiting for room; false when told to stop.
    bool writeOut(const std::uint8_t* bytes, std::size_t count);
    // Waits for the deadline; false when told to stop meanwhile.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    bool stopRequested();
    void doHangUp();
    void log(const char* direction, const std::uint8_t* bytes, std::size_t count);
    void dumpMemory();

    SimulatorOptions options_;
    PseudoTerminal pty_;
    std::string devicePath_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    mutable std::mutex memoryMutex_;
    PagerMemory memory_;
    std::atomic<int> framesReceived_{0};
    std::atomic<int> repliesSent_{0};
    std::atomic<bool> hungUp_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> hangUpRequested_{false};
    int handled_ = 0;
    std::FILE* log_ = nullptr;
    std::thread thread_;
};

}  // namespace kv350::sim
