// The pager's alert, status, menu and manual-write options as the "Alert & Status"
// page edits them: how each combo item maps onto its bits, the battery gauge
// order, the contrast preview, and the manual-programming password text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "codeplug/CodePlug.h"

namespace kv350 {

// The item whose code is `code`, if any.
std::optional<int> itemOfCode(std::span<const std::uint8_t> codes, std::uint8_t code);

// The items of the page's combo boxes, in item order.
inline constexpr std::array<std::string_view, 6> kSeqLockItemTexts = {
    "Disable", "30 sec.", "60 sec.", "120 sec.", "175 sec.", "240 sec."};
inline constexpr std::array<std::string_view, 4> kReminderGapItemTexts = {"Disable", "2 min.",
                                                                          "10 min.", "60 min."};
inline constexpr std::array<std::string_view, 5> kOutOfRangeItemTexts = {
    "Disable", "1 min.", "2 min.", "5 min.", "10 min."};
inline constexpr std::array<std::string_view, 4> kReadTimeoutItemTexts = {"8 sec", "12 sec",
                                                                          "20 sec", "30 sec"};
inline constexpr std::array<std::string_view, 2> kPagingDisplayItemTexts = {"Page Count", "Direct"};
inline constexpr std::array<std::string_view, 2> kPolarityItemTexts = {"Normal", "Invert"};
inline constexpr std::array<std::string_view, 13> kBatteryItemTexts = {
    "1.58V", "1.53V", "1.48V", "1.43V", "1.39V", "1.34V", "1.29V",
    "1.24V", "1.19V", "1.14V", "1.09V", "1.05V", "1.00V"};
inline constexpr std::array<std::string_view, 5> kMenuAlertToneItemTexts = {
    "Tone 1", "Tone 2", "Tone 3", "Tone 4", "Vibration"};
// The SC boxes "SC2", "SC3", "SC5" stand for ScVariant 1, 2, 3.
inline constexpr std::array<std::string_view, 3> kScVariantTexts = {"SC2", "SC3", "SC5"};
// The seven pager-menu boxes; a checked box disables its menu item.
inline constexpr std::array<std::string_view, 7> kMenuItemCaptions = {
    "Set Alert Disable", "Pager Off Disable",  "Auto Sleep Disable", "Set Alarm Disable",
    "Set Time Disable",  "Set Scroll Disable", "Zoom In Disable"};

// Sequential lockout: item 0 "Disable", 1..4 "30 sec." .. "175 sec.", 5 "240 sec.".
// The 240-second flag leaves the time bits as they were, so a later refresh
// still shows "240 sec." whatever they hold.
void storeSeqLockItem(CodePlug& plug, int item);
int seqLockItem(const CodePlug& plug);

// Out of range: item 0 "Disable" clears only the on bit; 1..4 set it and the time.
void storeOutOfRangeItem(CodePlug& plug, int item);
int outOfRangeItem(const CodePlug& plug);

// Battery gauge levels (0 Low, 1 Med, 2 High): stores the table entry of the item
// and the copy of the Low level. Returns whether Low < Med < High still holds;
// the value is stored either way.
bool storeBatteryLevel(CodePlug& plug, int level, int item);
bool batteryLevelsAscend(const CodePlug& plug);
inline constexpr char kBatteryOrderMessage[] =
    "Waring ! You must let ( Level-High > Level-Med > Level-Low ).";
// The combo item of a level, if its byte is one of the table's codes.
std::optional<int> batteryItem(const CodePlug& plug, int level);

// The fixed alert used while the pager's alert menu is disabled.
inline constexpr std::array<std::uint8_t, 5> kMenuAlertToneCodes = {1, 5, 6, 7, 32};

// Text colour of the contrast preview: a grey that darkens as the level rises,
// (142 - 13 x level) modulo 256 in each component.
std::uint8_t contrastPreviewGrey(int level);

// The manual-programming password as typed: a decimal number 0..9999, or
// nothing when the text is not one.
std::optional<int> parseManualPassword(std::string_view text);

}  // namespace kv350
