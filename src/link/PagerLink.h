// PagerLink: the programming board's block protocol over the serial port. Each
// exchange is one request frame and one reply frame; nothing is retried, and a
// false result is final for the caller to judge. Port errors (ECommError)
// pass through.
//
// Frame, both directions: "QZ---KV350", group, direction, length, `length`
// payload bytes, then a big-endian 16-bit sum of the bytes from the group to
// the last payload byte.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "link/CommPort.h"

namespace kv350::frame {

inline constexpr std::array<std::uint8_t, 10> kIdentifier = {'Q', 'Z', '-', '-', '-',
                                                             'K', 'V', '3', '5', '0'};
// A reply is found by scanning the received bytes for this.
inline constexpr std::uint8_t kSync = kIdentifier[0];

inline constexpr std::uint8_t kGroupMemory = '3';
inline constexpr std::uint8_t kGroupProbe = '5';
inline constexpr std::uint8_t kDirectionRead = 'R';
inline constexpr std::uint8_t kDirectionStore = 'S';
inline constexpr std::uint8_t kAck = 0x06;

inline constexpr std::size_t kGroupOffset = 10;
inline constexpr std::size_t kHeaderSize = 13;  // identifier, group, direction, length
inline constexpr std::size_t kChecksumSize = 2;

// A write request of 128 bytes (145) and the received part of a 128-byte read
// reply (sync character and 143 more bytes) both fit.
inline constexpr std::size_t kBufferSize = 146;
inline constexpr int kMaxDataBytes = 128;

inline constexpr std::size_t kReadRequestSize = 18;
inline constexpr std::size_t kProbeRequestSize = 18;
inline constexpr std::size_t kAckSize = 16;
inline constexpr std::size_t kProbeReplySize = 17;

// Bytes 10.. of the fixed frames.
inline constexpr std::array<std::uint8_t, 6> kAckTail = {0x33, 0x53, 0x01, kAck, 0x00, 0x8D};
inline constexpr std::array<std::uint8_t, 8> kProbeTail = {0x35, 0x52, 0x03, 0x00,
                                                           0x00, 0x00, 0x00, 0x8A};
inline constexpr std::array<std::uint8_t, 3> kProbeReplyHead = {0x35, 0x52, 0x02};

// Sum of the bytes, each 0..255, modulo 65536.
std::uint16_t checksum(std::span<const std::uint8_t> bytes);

}  // namespace kv350::frame

namespace kv350 {

class PagerLink {
public:
    // The pager answers only after it has handled the request: the reply is
    // looked for this long after a read or write request went out.
    static constexpr std::int64_t kReadReplyDelayUs = 280'000;
    static constexpr std::int64_t kWriteReplyDelayUs = 450'000;
    static constexpr std::int64_t kProbePollUs = 5'000;
    static constexpr int kPollUnitBlocks = 2;  // 2 x 500 us between checks
    static constexpr int kMaxWaits = 101;
    // A reply is looked at once this many bytes are queued (the shortest
    // reply, the acknowledgement, is 16).
    static constexpr unsigned kMinReplyBytes = 15;
    // The rest of a reply that is still coming in is waited for as long as its
    // missing bytes take on the wire at 9600 baud (10 bits each), plus this
    // margin: USB-serial adapters hand bytes over in bursts, up to 16 ms apart
    // with the usual latency timer, later on a busy PC.
    static constexpr std::int64_t kByteWireTimeNs = 1'041'667;
    static constexpr std::int64_t kAdapterLatencyUs = 40'000;
    static constexpr std::int64_t kBodyPollUs = 1'000;

    explicit PagerLink(TCommPort& port) : port_(port) {}

    // Waits at least `us` microseconds in the installed event wait
    // (platform/EventPump.h): window events run meanwhile, the CPU stays idle.
    static void DelayMicroseconds(std::int64_t us);

    // False when the port is closed; otherwise writes the bytes.
    bool SendFrame(const std::uint8_t* bytes, int count);
    // Waits for at least 15 queued bytes (a check, then up to 101 waits of
    // pollUnit x 500 us), skips bytes up to the sync character, stores it in
    // buffer[0] and reads n more bytes into buffer[1..n]. The last of them is
    // the byte a board may send after the checksum: taken when it is there,
    // never waited for. False on a closed port, no reply, or no sync
    // character among the queued bytes.
    bool ReceiveFrame(std::span<std::uint8_t> buffer, int n, int pollUnit);

    // Each request empties the receive queue before it goes out: a reply that
    // came too late for an earlier request must never answer this one.

    // Reads `count` (1..128) bytes of pager memory at `address` into
    // destination[address .. address + count - 1], which must exist; the
    // destination is untouched unless the reply's checksum is right.
    bool ReadBlock(std::span<std::uint8_t> destination, std::uint16_t address, int count);
    // Writes source[address .. address + count - 1] to pager memory at `address`.
    bool WriteBlock(std::span<const std::uint8_t> source, std::uint16_t address, int count);
    // True when a programming board answers the probe. The port must be open.
    bool ProbeBoard();

private:
    void discardStaleReplies();
    // Checks the queue until it holds at least 15 bytes; false after the last wait.
    bool waitForReply(std::int64_t pollUs);
    // Reads up to `count` bytes of the reply under way into `out`: the first
    // `required` are waited for as long as the wire and the adapter need for
    // those still missing, the rest are taken only when already there. A reply
    // cut short leaves its missing bytes at 0 for the caller's checks to fail.
    void readBody(std::uint8_t* out, unsigned count, unsigned required);

    TCommPort& port_;
};

}  // namespace kv350
