/*
 * Builds the pager's request frames, sends them, and finds and checks the replies on the serial
 * port. ReadBlock, WriteBlock and ProbeBoard each empty the receive queue and write one request.
 * waitForReply then waits for the first 15 bytes, the scan skips to the sync character, and
 * readBody collects the rest against a wire-time deadline. Every wait here goes through
 * DelayMicroseconds, so the installed event wait runs in between.
 */
#include "link/PagerLink.h"

#include <algorithm>
#include <chrono>

#include "platform/EventPump.h"

namespace kv350::frame {

std::uint16_t checksum(std::span<const std::uint8_t> bytes) {
    // The sum is kept in an unsigned and masked at the end; even if the unsigned wraps, the low 16
    // bits stay right, since 65536 divides its range.
    unsigned sum = 0;
    for (const std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint16_t>(sum & 0xFFFFu);
}

}  // namespace kv350::frame

namespace kv350 {

using namespace frame;

namespace {

using FrameBuffer = std::array<std::uint8_t, kBufferSize>;

// Identifier, group, direction, length and the address: the shared head of
// read and write requests. Returns the offset after the address.
std::size_t putRequestHead(FrameBuffer& buf, std::uint8_t direction, std::uint8_t length,
                           std::uint16_t address) {
    // Bytes 0..9 are the identifier, 10 the group, 11 the direction, 12 the length and 13..14 the
    // address, high byte first: 0x1234 gives 0x12, 0x34.
    std::copy(kIdentifier.begin(), kIdentifier.end(), buf.begin());
    buf[10] = kGroupMemory;
    buf[11] = direction;
    buf[12] = length;
    buf[13] = static_cast<std::uint8_t>(address >> 8);
    buf[14] = static_cast<std::uint8_t>(address & 0xFF);
    return 15;
}

// Appends the checksum of buf[10 .. end - 1]; returns the frame's size.
std::size_t putChecksum(FrameBuffer& buf, std::size_t end) {
    // Example: a read request has its count at 15, so end is 16, the sum of bytes 10..15 goes to
    // 16..17 and the frame is 18 bytes; a 128-byte write ends at 143 and is 145 bytes.
    const std::uint16_t sum = checksum(std::span(buf).subspan(kGroupOffset, end - kGroupOffset));
    buf[end] = static_cast<std::uint8_t>(sum >> 8);
    buf[end + 1] = static_cast<std::uint8_t>(sum & 0xFF);
    return end + kChecksumSize;
}

bool blockFits(std::size_t memorySize, std::uint16_t address, int count) {
    // The sum is taken in size_t so a high address does not wrap: 0xFF80 + 128 = 65536 fits a
    // 65536-byte memory, 0xFF81 + 128 does not.
    return count >= 1 && count <= kMaxDataBytes && std::size_t{address} + count <= memorySize;
}

}  // namespace

void PagerLink::DelayMicroseconds(std::int64_t us) {
    // Zero or negative returns at once, without entering the event wait.
    if (us <= 0) return;
    waitUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(us));
}

bool PagerLink::SendFrame(const std::uint8_t* bytes, int count) {
    if (!port_.IsOpen()) return false;
    port_.Write(bytes, count);
    return true;
}

void PagerLink::discardStaleReplies() {
    if (port_.IsOpen()) port_.DiscardInput();
}

bool PagerLink::waitForReply(std::int64_t pollUs) {
    // One check comes before each wait and none after the last: at 1000 us per wait a block reply
    // is given up after about 101 ms, a probe at 5000 us after about 505 ms.
    for (int waits = 0; port_.BytesWaiting() < kMinReplyBytes;) {
        DelayMicroseconds(pollUs);
        if (++waits == kMaxWaits) return false;
    }
    return true;
}

void PagerLink::readBody(std::uint8_t* out, unsigned count, unsigned required) {
    using Clock = std::chrono::steady_clock;
    unsigned queued = port_.BytesWaiting();
    // Example: 142 required and 100 queued leaves 42 missing, 42 x 1.041667 ms + 40 ms = 83.75 ms
    // allowed.
    if (queued < required) {
        const auto allowed = std::chrono::nanoseconds((required - queued) * kByteWireTimeNs) +
                             std::chrono::microseconds(kAdapterLatencyUs);
        const auto deadline = Clock::now() + allowed;
        // The waits asked for are counted too, so that a wait which returns at
        // once (an installed wait that only runs events) still ends the loop.
        std::int64_t budgetUs = std::chrono::ceil<std::chrono::microseconds>(allowed).count();
        // The loop ends on enough bytes, on the deadline, or when the requested waits add up to
        // the allowance; each wait is at most 1 ms and never past either limit.
        for (auto left = deadline - Clock::now();
             (queued = port_.BytesWaiting()) < required && left > Clock::duration::zero() &&
             budgetUs > 0;
             left = deadline - Clock::now()) {
            const auto us = std::min<std::int64_t>(
                {kBodyPollUs, budgetUs, std::chrono::ceil<std::chrono::microseconds>(left).count()});
            DelayMicroseconds(us);
            budgetUs -= us;
        }
    }
    // Only bytes already queued are read, so the read itself never waits.
    const unsigned take = std::min(queued, count);
    // take is the queue length last seen, so the optional byte beyond `required` is read only when
    // it is already there.
    if (take > 0) port_.Read(out, take);
}

bool PagerLink::ReceiveFrame(std::span<std::uint8_t> buffer, int n, int pollUnit) {
    if (!port_.IsOpen()) return false;
    // buffer[0] takes the sync character and buffer[1..n] the rest, so n + 1 bytes are needed.
    if (n < 0 || buffer.size() < std::size_t(n) + 1) return false;
    if (!waitForReply(std::int64_t{pollUnit} * 500)) return false;
    // Stray bytes before the reply are consumed up to its sync character.
    for (unsigned k = port_.BytesWaiting(); k > 0; --k) {
        if (port_.ReadByte() != kSync) continue;
        buffer[0] = kSync;
        const auto count = static_cast<unsigned>(n);
        readBody(buffer.data() + 1, count, count > 0 ? count - 1 : 0);
        return true;
    }
    return false;
}

bool PagerLink::ReadBlock(std::span<std::uint8_t> destination, std::uint16_t address, int count) {
    if (!blockFits(destination.size(), address, count)) return false;
    FrameBuffer buf{};
    // Length 3 covers the two address bytes and the count byte.
    const std::size_t end = putRequestHead(buf, kDirectionRead, 3, address);
    buf[end] = static_cast<std::uint8_t>(count);
    const std::size_t size = putChecksum(buf, end + 1);
    discardStaleReplies();
    SendFrame(buf.data(), static_cast<int>(size));
    DelayMicroseconds(kReadReplyDelayUs);

    // The reply is count + 15 bytes; one more is asked for, the byte some
    // boards send after the checksum.
    buf.fill(0);
    // The buffer was zeroed just above, so a short reply leaves zeros, not request bytes, under
    // the checksum test.
    if (!ReceiveFrame(buf, count + 15, kPollUnitBlocks)) return false;
    // The reply's data follow the length byte at 13, with no address: for 128 bytes the sum covers
    // 10..140 and sits at 141..142.
    const std::size_t dataAt = kHeaderSize;
    const std::size_t sumAt = dataAt + std::size_t(count);
    const unsigned stored = unsigned{buf[sumAt]} * 256 + buf[sumAt + 1];
    if (stored != checksum(std::span(buf).subspan(kGroupOffset, sumAt - kGroupOffset)))
        return false;
    std::copy_n(buf.begin() + dataAt, count, destination.begin() + address);
    return true;
}

bool PagerLink::WriteBlock(std::span<const std::uint8_t> source, std::uint16_t address, int count) {
    if (!blockFits(source.size(), address, count)) return false;
    FrameBuffer buf{};
    const std::size_t dataAt =
        putRequestHead(buf, kDirectionStore, static_cast<std::uint8_t>(count + 2), address);
    std::copy_n(source.begin() + address, count, buf.begin() + dataAt);
    const std::size_t size = putChecksum(buf, dataAt + std::size_t(count));
    discardStaleReplies();
    SendFrame(buf.data(), static_cast<int>(size));
    DelayMicroseconds(kWriteReplyDelayUs);

    buf.fill(0);
    // n = 16 takes the 16-byte acknowledgement after its sync and the optional byte, so 15 are
    // waited for; identifier and tail must both match.
    if (!ReceiveFrame(buf, static_cast<int>(kAckSize), kPollUnitBlocks)) return false;
    return std::equal(kIdentifier.begin(), kIdentifier.end(), buf.begin()) &&
           std::equal(kAckTail.begin(), kAckTail.end(), buf.begin() + kGroupOffset);
}

bool PagerLink::ProbeBoard() {
    std::array<std::uint8_t, kProbeRequestSize> request{};
    std::copy(kIdentifier.begin(), kIdentifier.end(), request.begin());
    std::copy(kProbeTail.begin(), kProbeTail.end(), request.begin() + kGroupOffset);
    // The port is used without an open check, hence the open-port precondition.
    port_.DiscardInput();
    port_.Write(request.data(), static_cast<int>(request.size()));

    if (!waitForReply(kProbePollUs)) return false;
    for (unsigned k = port_.BytesWaiting(); k > 0; --k) {
        if (port_.ReadByte() != kSync) continue;
        std::array<std::uint8_t, kProbeReplySize> reply{};
        reply[0] = kSync;
        // All 16 bytes after the sync are waited for, none optional; only the identifier and bytes
        // 10..12 are compared.
        readBody(reply.data() + 1, kProbeReplySize - 1, kProbeReplySize - 1);
        return std::equal(kIdentifier.begin(), kIdentifier.end(), reply.begin()) &&
               std::equal(kProbeReplyHead.begin(), kProbeReplyHead.end(),
                          reply.begin() + kGroupOffset);
    }
    return false;
}

}  // namespace kv350
