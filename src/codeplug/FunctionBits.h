// Message types and display types of the first four capcodes and of their
// function bits A..D: the codes behind the combo items and the one-letter
// summary the main window shows per capcode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codeplug/CodePlug.h"

namespace kv350 {

// Message type items "Personal", "Mail Drop 1" .. "Mail Drop E", "Group".
inline constexpr int kMessageTypeItemCount = 16;
inline constexpr std::array<std::string_view, kMessageTypeItemCount> kMessageTypeItemTexts = {
    "Personal",    "Mail Drop 1", "Mail Drop 2", "Mail Drop 3", "Mail Drop 4", "Mail Drop 5",
    "Mail Drop 6", "Mail Drop 7", "Mail Drop 8", "Mail Drop 9", "Mail Drop A", "Mail Drop B",
    "Mail Drop C", "Mail Drop D", "Mail Drop E", "Group"};
std::uint8_t messageTypeCode(int item);  // 0, 3..16, 255
// The item of a stored type; nullopt for the codes no item writes (1, 2, 17..254).
std::optional<int> messageTypeItem(std::uint8_t code);

// Display items: "STD Numeric", "PRC Numeric", "Alpha", "Ideo", "Tone Only" and,
// for a capcode but not for a function bit, "Disable". Item = code.
inline constexpr int kCapDisplayItemCount = 6;
inline constexpr int kFunDisplayItemCount = 5;
inline constexpr std::array<std::string_view, kCapDisplayItemCount> kDisplayItemTexts = {
    "STD Numeric", "PRC Numeric", "Alpha", "Ideo", "Tone Only", "Disable"};

// One character per function bit A, B, C, D.
struct FunctionBitSummary {
    std::string enable;    // "V" enabled, "-" not
    std::string priority;  // "V" priority alert, "-" not
    std::string display;   // N, P, A, I, T; "-" for any other code
    std::string type;      // P, 1..E, G; "?" for a code no item writes
};
FunctionBitSummary functionBitSummary(const CodePlug& plug, int capcode);

}  // namespace kv350
