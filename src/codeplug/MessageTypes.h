// Alert length, history and memory of the pager's message types: personal and
// group messages together (PG) and the fourteen mail drops. The pager shares
// 70 history entries and 27 KB of message memory among them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codeplug/CodePlug.h"

namespace kv350 {

inline constexpr int kHistoryLimit = 70;  // sum of the fourteen stored history bytes
inline constexpr int kMemoryLimit = 432;  // 27 KB in 1/16 KB, PG and the mail drops
inline constexpr int kMaxHistoryCount = 9;
inline constexpr char kHistoryLimitMessage[] = "The total amount of history can not exceed 70!";
inline constexpr char kMemoryLimitMessage[] = "The total amount of memory can not exceed 27KB!";

// Items "2 sec" .. "continuos" of the PG alert length.
inline constexpr std::array<std::uint8_t, 5> kPgAlertLenCodes = {2, 8, 16, 32, 255};
inline constexpr std::array<std::string_view, 5> kPgAlertLenItemTexts = {"2 sec", "8 sec", "16 sec",
                                                                         "32 sec", "continuos"};
// Items "Beep", "1 sec", "16 sec" (items 1..3 of a mail drop's alert; item 0 is off).
inline constexpr std::array<std::uint8_t, 3> kMdAlertLenCodes = {0, 1, 16};
inline constexpr std::array<std::string_view, 4> kMdAlertLenItemTexts = {"Disable", "Beep", "1 sec",
                                                                         "16 sec"};
inline constexpr std::array<std::string_view, 13> kPgMemoryItemTexts = {
    "3KB",  "4KB",  "5KB",  "6KB",  "7KB",  "8KB", "9KB",
    "10KB", "11KB", "12KB", "13KB", "14KB", "15KB"};
inline constexpr std::array<std::string_view, 6> kMdMemoryItemTexts = {"0.5KB", "1.0KB", "1.5KB",
                                                                       "2.0KB", "2.5KB", "3.0KB"};

// Memory in 1/16 KB: PG items "3KB" .. "15KB", mail-drop items "0.5KB" .. "3.0KB".
constexpr std::uint8_t pgMemoryCode(int item) {
    return std::uint8_t(48 + 16 * item);
}
constexpr int pgMemoryItem(std::uint8_t code) {
    return (int(code) - 48) / 16;
}
constexpr std::uint8_t mdMemoryCode(int item) {
    return std::uint8_t(8 * (item + 1));
}
constexpr int mdMemoryItem(std::uint8_t code) {
    return code / 8 - 1;
}

// Sum of the fourteen history bytes (each count + 1), without mail drop `except`.
int historyTotal(const CodePlug& plug, int except = -1);
// PG memory plus the fourteen mail-drop memories, without mail drop `except`.
int memoryTotal(const CodePlug& plug, int except = -1);

// The alert item of mail drop k: 0 when its alert is off, 1..3 for its length,
// nothing for a length the combo does not offer.
std::optional<int> mdAlertItem(const CodePlug& plug, int k);
// Item 0 turns the alert off and keeps the length; items 1..3 turn it on.
void storeMdAlertItem(CodePlug& plug, int k, int item);

// Each refuses (returns false, stores nothing) a value that would take the
// total above its limit.
bool storeMdHistory(CodePlug& plug, int k, int count);
bool storePgMemoryItem(CodePlug& plug, int item);
bool storeMdMemoryItem(CodePlug& plug, int k, int item);

// Texts of the main window's status grid; nothing where a cell keeps what it shows.
std::optional<std::string> pgAlertCellText(std::uint8_t pgAlertLen);
std::string pgMemoryCellText(std::uint8_t pgMemory);
std::optional<std::string> mdAlertCellText(bool alertOn, std::uint8_t mdAlertLen);
std::string mdHistoryCellText(std::uint8_t mdHistory);
std::string mdMemoryCellText(std::uint8_t mdMemory);

}  // namespace kv350
