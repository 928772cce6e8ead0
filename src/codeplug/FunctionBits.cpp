/*
 * Maps message-type combo items to their stored codes and back, and builds the four one-letter
 * strings that summarize a capcode's function bits. functionBitSummary reads the enable, priority,
 * display and type fields of each bit and turns codes into letters through helpers that use the
 * same code mapping as the combo items.
 */
#include "codeplug/FunctionBits.h"

namespace kv350 {
namespace {

constexpr std::uint8_t kPersonal = 0;
constexpr std::uint8_t kGroup = 255;
// Group is the last item, 15.
constexpr int kGroupItem = kMessageTypeItemCount - 1;
// Mail drop n (1..14) is stored as n + 2.
constexpr int kMailDropCodeOffset = 2;

char displayLetter(std::uint8_t code) {
    static constexpr char kLetters[kFunDisplayItemCount] = {'N', 'P', 'A', 'I', 'T'};
    // The order follows the display items; code 5 ("Disable") and above show '-'.
    return code < kFunDisplayItemCount ? kLetters[code] : '-';
}

char messageTypeLetter(std::uint8_t code) {
    if (code == kPersonal) return 'P';
    if (code == kGroup) return 'G';
    if (!messageTypeItem(code)) return '?';
    // messageTypeItem has just confirmed a mail-drop code 3..16, so the index is 1..14: code 3
    // gives '1', code 16 gives 'E'.
    return "0123456789ABCDEF"[code - kMailDropCodeOffset];
}

}  // namespace

std::uint8_t messageTypeCode(int item) {
    if (item == 0) return kPersonal;
    if (item == kGroupItem) return kGroup;
    // Items 1..14 become codes 3..16; the item's range is not checked here.
    return std::uint8_t(item + kMailDropCodeOffset);
}

std::optional<int> messageTypeItem(std::uint8_t code) {
    if (code == kPersonal) return 0;
    if (code == kGroup) return kGroupItem;
    // This accepts codes 3..16, exactly those messageTypeCode writes for mail drops.
    if (code >= 1 + kMailDropCodeOffset && code < kGroupItem + kMailDropCodeOffset)
        return code - kMailDropCodeOffset;
    return std::nullopt;
}

FunctionBitSummary functionBitSummary(const CodePlug& plug, int capcode) {
    FunctionBitSummary summary;
    // Each bit adds one character to each string, so all four strings end up the same length.
    for (int i = 0; i < kFunctionBitCount; ++i) {
        summary.enable += plug.get(field::funEnableBit(capcode, i)) ? 'V' : '-';
        summary.priority += plug.get(field::funPriorityBit(capcode, i)) ? 'V' : '-';
        summary.display += displayLetter(plug.get(field::funDispNibble(capcode, i)));
        summary.type += messageTypeLetter(plug.get(field::funMsgTypeByte(capcode, i)));
    }
    return summary;
}

}  // namespace kv350
