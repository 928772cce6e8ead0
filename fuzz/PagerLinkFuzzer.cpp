// Replies of the programming board, as scripted by the fuzz input, through the
// block protocol: ReadBlock, WriteBlock and ProbeBoard over the real port
// class, in any order, at any address and count.
//
// Properties: ReadBlock changes its destination only inside the block, and
// only when it succeeds, and then with the data the board sent; the frames
// sent carry exactly the block asked for; a success has the reply the
// protocol demands behind it; port failures leave as ECommError only.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>

#include "FuzzCheck.h"
#include "ScriptedBoard.h"
#include "ScriptedLine.h"
#include "link/CommPort.h"
#include "link/PagerLink.h"
#include "platform/EventPump.h"

namespace kv350::fuzz {
namespace {

// A pattern the link never writes by itself: any change shows.
std::uint8_t canary(std::size_t i) {
    return std::uint8_t(i * 37 + 11);
}

ScriptedBoard::Memory boardMemory() {
    ScriptedBoard::Memory memory{};
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = std::uint8_t(i * 7 + 3);
    return memory;
}

bool fits(std::size_t size, std::uint16_t address, int count) {
    return count >= 1 && count <= frame::kMaxDataBytes && std::size_t{address} + count <= size;
}

std::vector<std::uint8_t> expectedReadRequest(std::uint16_t address, int count) {
    const std::uint8_t payload[] = {std::uint8_t(address >> 8), std::uint8_t(address & 0xFF),
                                    std::uint8_t(count)};
    return boardFrame(frame::kGroupMemory, frame::kDirectionRead, payload);
}

void readBlock(FuzzedDataProvider& input, PagerLink& link, ScriptedBoard& board,
               ScriptedLine& line) {
    const std::size_t address = input.ConsumeIntegral<std::uint16_t>() % 1600;
    const int count = input.ConsumeIntegralInRange(0, 130);
    const std::size_t size = input.ConsumeBool() ? 1536 : 1152;
    std::vector<std::uint8_t> destination(size);
    for (std::size_t i = 0; i < size; ++i) destination[i] = canary(i);
    const bool quietBefore = line.received.empty();
    const std::size_t requestsBefore = line.requests.size();
    board.markRight();

    const bool ok = link.ReadBlock(destination, std::uint16_t(address), count);

    const bool fitting = fits(size, std::uint16_t(address), count);
    FUZZ_CHECK(fitting || !ok);
    // A block that does not fit its destination is not even asked for.
    FUZZ_CHECK(line.requests.size() == requestsBefore + (fitting ? 1 : 0));
    if (fitting)
        FUZZ_CHECK(line.requests.back() == expectedReadRequest(std::uint16_t(address), count));
    for (std::size_t i = 0; i < size; ++i) {
        const bool inBlock = ok && i >= address && i < address + std::size_t(count);
        if (!inBlock) FUZZ_CHECK(destination[i] == canary(i));
    }
    // The right reply, with nothing queued before it, is the board's data.
    if (quietBefore && board.allRightSinceMark() && fitting) {
        FUZZ_CHECK(ok);
        for (int i = 0; i < count; ++i)
            FUZZ_CHECK(destination[address + std::size_t(i)] ==
                       board.memory()[address + std::size_t(i)]);
    }
}

void writeBlock(FuzzedDataProvider& input, PagerLink& link, ScriptedBoard& board,
                ScriptedLine& line) {
    const std::size_t address = input.ConsumeIntegral<std::uint16_t>() % 1600;
    const int count = input.ConsumeIntegralInRange(0, 130);
    std::array<std::uint8_t, 1536> source;
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = canary(i);
    const bool quietBefore = line.received.empty();
    const std::size_t requestsBefore = line.requests.size();
    board.markRight();

    const bool ok = link.WriteBlock(source, std::uint16_t(address), count);

    const bool fitting = fits(source.size(), std::uint16_t(address), count);
    FUZZ_CHECK(fitting || !ok);
    FUZZ_CHECK(line.requests.size() == requestsBefore + (fitting ? 1 : 0));
    if (!fitting) return;
    // The frame carries the block and nothing else.
    std::vector<std::uint8_t> payload = {std::uint8_t(address >> 8), std::uint8_t(address & 0xFF)};
    payload.insert(payload.end(), source.begin() + address, source.begin() + address + count);
    FUZZ_CHECK(line.requests.back() ==
               boardFrame(frame::kGroupMemory, frame::kDirectionStore, payload));
    if (quietBefore && board.allRightSinceMark()) FUZZ_CHECK(ok);
}

void probeBoard(PagerLink& link, ScriptedBoard& board, ScriptedLine& line) {
    const bool quietBefore = line.received.empty();
    board.markRight();
    const bool ok = link.ProbeBoard();
    const std::uint8_t payload[] = {0x00, 0x00, 0x00};
    FUZZ_CHECK(line.requests.back() ==
               boardFrame(frame::kGroupProbe, frame::kDirectionRead, payload));
    if (quietBefore && board.allRightSinceMark()) FUZZ_CHECK(ok);
}

}  // namespace
}  // namespace kv350::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv350;
    using namespace kv350::fuzz;
    // The protocol's waits pass at once: the scripted line has all its bytes.
    setWaitUntil([](WaitDeadline) {});
    FuzzedDataProvider input(data, size);
    ScriptedLine& line = scriptedLine();
    line.reset();
    ScriptedBoard board(input, line, boardMemory());
    TCommPort port("/nonexistent");
    port.SetPortName("COM33");
    port.Open();
    PagerLink link(port);

    const int steps = input.ConsumeIntegralInRange(1, 6);
    for (int step = 0; step < steps; ++step) {
        try {
            switch (input.ConsumeIntegralInRange(0, 2)) {
                case 0:
                    readBlock(input, link, board, line);
                    break;
                case 1:
                    writeBlock(input, link, board, line);
                    break;
                default:
                    probeBoard(link, board, line);
                    break;
            }
        } catch (const ECommError& error) {
            // Only a device that went away fails the port here.
            FUZZ_CHECK(line.lost);
            FUZZ_CHECK(error.kind() == CommErrorCode::Write ||
                       error.kind() == CommErrorCode::Read ||
                       error.kind() == CommErrorCode::Status);
            return 0;
        }
    }
    return 0;
}
