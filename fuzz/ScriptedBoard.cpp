/*
 * Plays the board's side of the block protocol for the fuzz targets. The constructor hooks
 * answer() into the ScriptedLine, so each request the program writes reaches answer(). answer()
 * draws a reply kind from the script and builds the right reply with rightAnswer(), which also
 * checks the request frame and applies stored blocks to the board's memory. It then spoils or
 * replaces that reply as the kind says and queues it. allRight_ drops to false on any kind not
 * counted as right, and stays false until markRight() sets it again.
 */
#include "ScriptedBoard.h"

#include <algorithm>

#include "FuzzCheck.h"
#include "link/PagerLink.h"

namespace kv350::fuzz {
namespace {

enum class Reply : int {
    Right,
    Silence,
    CutShort,
    ByteChanged,
    NoiseBefore,
    ByteAfter,
    RefusedWrite,
    RawBytes,
    AdapterGone,
    kLast = AdapterGone,
};

// The byte a refused write answers with in place of frame::kAck.
constexpr std::uint8_t kNak = 0x15;

}  // namespace

// The checksum covers the frame from frame::kGroupOffset on and is sent high byte first; the
// length byte is the payload size cut to eight bits.
std::vector<std::uint8_t> boardFrame(std::uint8_t group, std::uint8_t direction,
                                     std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> frame(frame::kIdentifier.begin(), frame::kIdentifier.end());
    frame.push_back(group);
    frame.push_back(direction);
    frame.push_back(std::uint8_t(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    const std::uint16_t sum = frame::checksum(std::span(frame).subspan(frame::kGroupOffset));
    frame.push_back(std::uint8_t(sum >> 8));
    frame.push_back(std::uint8_t(sum & 0xFF));
    return frame;
}

ScriptedBoard::ScriptedBoard(FuzzedDataProvider& script, ScriptedLine& line, const Memory& memory)
    : script_(script), line_(line), memory_(memory) {
    // The line keeps a pointer to this board, so the board must stay alive and in place while the
    // line can still get requests, unless the line is reset first.
    line_.answer = [this](std::span<const std::uint8_t> request, std::deque<std::uint8_t>& reply) {
        answer(request, reply);
    };
}

// Every frame the program sends is well formed: the identifier, a length that
// matches the frame's size, and the right checksum.
std::vector<std::uint8_t> ScriptedBoard::rightAnswer(std::span<const std::uint8_t> request,
                                                     bool store) {
    FUZZ_CHECK(request.size() >= frame::kHeaderSize + frame::kChecksumSize);
    FUZZ_CHECK(std::equal(frame::kIdentifier.begin(), frame::kIdentifier.end(), request.begin()));
    const std::size_t length = request[12];
    FUZZ_CHECK(request.size() == frame::kHeaderSize + length + frame::kChecksumSize);
    const std::size_t sumAt = frame::kHeaderSize + length;
    // The checksum sits big-endian right after the payload.
    const unsigned sum = unsigned{request[sumAt]} * 256 + request[sumAt + 1];
    FUZZ_CHECK(sum ==
               frame::checksum(request.subspan(frame::kGroupOffset, sumAt - frame::kGroupOffset)));

    const std::uint8_t group = request[10], direction = request[11];
    const auto payload = request.subspan(frame::kHeaderSize, length);
    if (group == frame::kGroupProbe) {
        FUZZ_CHECK(direction == frame::kDirectionRead && length == 3);
        const std::uint8_t reply[] = {0x00, 0x00};
        return boardFrame(frame::kGroupProbe, frame::kDirectionRead, reply);
    }
    FUZZ_CHECK(group == frame::kGroupMemory && length >= 3);
    const std::size_t address = std::size_t{payload[0]} * 256 + payload[1];
    if (direction == frame::kDirectionRead) {
        FUZZ_CHECK(length == 3);
        const std::size_t count = payload[2];
        std::vector<std::uint8_t> data(count, 0xFF);
        // Bytes past the end of memory read as 0xFF: address 1530 with count 10 gives six memory
        // bytes, then four 0xFF.
        for (std::size_t i = 0; i < count && address + i < kMemorySize; ++i)
            data[i] = memory_[address + i];
        return boardFrame(frame::kGroupMemory, frame::kDirectionRead, data);
    }
    FUZZ_CHECK(direction == frame::kDirectionStore);
    // Payload bytes from index 2 on are the data and bytes past the memory's end are dropped; a
    // refused write leaves memory as it was.
    if (store) {
        for (std::size_t i = 2; i < length && address + i - 2 < kMemorySize; ++i)
            memory_[address + i - 2] = payload[i];
    }
    const std::uint8_t ack[] = {store ? frame::kAck : kNak};
    return boardFrame(frame::kGroupMemory, frame::kDirectionStore, ack);
}

void ScriptedBoard::answer(std::span<const std::uint8_t> request, std::deque<std::uint8_t>& out) {
    // With the script used up, the integral reads give their minimum: Right.
    const auto kind = Reply(script_.ConsumeIntegralInRange<int>(0, int(Reply::kLast)));
    // The size test keeps the two index reads inside a short request; rightAnswer still checks the
    // whole frame.
    const bool isWrite = request.size() > 11 && request[10] == frame::kGroupMemory &&
                         request[11] == frame::kDirectionStore;
    std::vector<std::uint8_t> reply =
        rightAnswer(request, !(isWrite && kind == Reply::RefusedWrite));
    switch (kind) {
        case Reply::Right:
            break;
        case Reply::Silence:
            reply.clear();
            break;
        case Reply::CutShort:
            // Keeps 0 to size - 1 bytes, so at least the last checksum byte is missing; a board
            // frame always holds group, direction, length and checksum, so size - 1 cannot wrap.
            reply.resize(script_.ConsumeIntegralInRange<std::size_t>(0, reply.size() - 1));
            break;
        case Reply::ByteChanged: {
            const auto at = script_.ConsumeIntegralInRange<std::size_t>(0, reply.size() - 1);
            const auto value = script_.ConsumeIntegral<std::uint8_t>();
            // A drawn value equal to the byte leaves the reply intact, yet this kind still clears
            // allRight_ below.
            if (reply[at] == value) break;
            reply[at] = value;
            break;
        }
        case Reply::NoiseBefore: {
            std::vector<std::uint8_t> noise =
                script_.ConsumeBytes<std::uint8_t>(script_.ConsumeIntegralInRange(1, 24));
            reply.insert(reply.begin(), noise.begin(), noise.end());
            break;
        }
        case Reply::ByteAfter:
            reply.push_back(script_.ConsumeIntegral<std::uint8_t>());
            break;
        case Reply::RefusedWrite:
            break;
        case Reply::RawBytes:
            reply = script_.ConsumeBytes<std::uint8_t>(script_.ConsumeIntegralInRange(0, 160));
            break;
        case Reply::AdapterGone:
            // The reply is still queued; ScriptedLine::gone() then lets 0 to 4 more device calls
            // through before every call fails with EIO.
            line_.callsBeforeLoss = script_.ConsumeIntegralInRange(0, 4);
            break;
    }
    // ByteAfter counts as right because the program reads past the checksum; a RefusedWrite kind
    // on a read or a probe changes nothing, so it counts too.
    const bool right = kind == Reply::Right || kind == Reply::ByteAfter ||
                       (kind == Reply::RefusedWrite && !isWrite);
    if (!right) allRight_ = false;
    out.insert(out.end(), reply.begin(), reply.end());
}

}  // namespace kv350::fuzz
