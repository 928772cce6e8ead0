// The programming board with a pager on it, as a fuzz input plays it: every
// request the program sends gets the reply the script picks for it. That is
// the board's right answer from its memory, or that answer cut short, with one
// byte changed, with noise before it or a byte after it, a refused write, raw
// bytes, silence, or the adapter going away. Once the script has run out,
// every request gets the right answer.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "ScriptedLine.h"

namespace kv350::fuzz {

class ScriptedBoard {
public:
    static constexpr std::size_t kMemorySize = 1536;
    using Memory = std::array<std::uint8_t, kMemorySize>;

    // Answers on `line` from now on.
    ScriptedBoard(FuzzedDataProvider& script, ScriptedLine& line, const Memory& memory);

    const Memory& memory() const { return memory_; }
    // True while every reply since the last call of markRight() was the right
    // answer, whole and alone (a byte after it counts as right: the program
    // reads past the checksum, and the pager may send one).
    bool allRightSinceMark() const { return allRight_; }
    void markRight() { allRight_ = true; }

    // The request frames of the program are checked here: a frame the board
    // does not understand stops the target.
    void answer(std::span<const std::uint8_t> request, std::deque<std::uint8_t>& reply);

private:
    std::vector<std::uint8_t> rightAnswer(std::span<const std::uint8_t> request, bool store);

    FuzzedDataProvider& script_;
    ScriptedLine& line_;
    Memory memory_;
    bool allRight_ = true;
};

// A frame as the board sends it: identifier, group, direction, the payload's
// length, the payload and the checksum.
std::vector<std::uint8_t> boardFrame(std::uint8_t group, std::uint8_t direction,
                                     std::span<const std::uint8_t> payload);

}  // namespace kv350::fuzz
