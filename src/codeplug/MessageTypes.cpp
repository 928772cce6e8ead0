/*
 * Reads and writes the alert, history and memory fields of PG and the mail drops, and formats the
 * status grid's cells. The two total functions can leave out the mail drop being edited, so a
 * store checks the value that would replace the old one rather than add to it. Each store checks
 * its limit first and writes only when the check passes.
 */
#include "codeplug/MessageTypes.h"

#include <cstdio>

#include "codeplug/AlertOptions.h"

namespace kv350 {
namespace {

// For example, 5 gives " 05 ".
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, " %02d ", value);
    return text;
}

}  // namespace

// The default of -1 leaves out no mail drop.
int historyTotal(const CodePlug& plug, int except) {
    int total = 0;
    for (int k = 0; k < kMailDropCount; ++k)
        if (k != except) total += plug.get(field::MdHistory[std::size_t(k)]);
    return total;
}

int memoryTotal(const CodePlug& plug, int except) {
    // PG memory is always counted; only a mail drop can be left out.
    int total = plug.get(field::PgMemory);
    for (int k = 0; k < kMailDropCount; ++k)
        if (k != except) total += plug.get(field::MdMemory[std::size_t(k)]);
    return total;
}

std::optional<int> mdAlertItem(const CodePlug& plug, int k) {
    // An alert that is off shows item 0 whatever length is stored.
    if (plug.get(field::MdAlertOn[std::size_t(k)]) == 0) return 0;
    const auto item = itemOfCode(kMdAlertLenCodes, plug.get(field::MdAlertLen[std::size_t(k)]));
    if (!item) return std::nullopt;
    // Shifted by one for the "Disable" item: length code 16 is index 2, so item 3 ("16 sec").
    return *item + 1;
}

void storeMdAlertItem(CodePlug& plug, int k, int item) {
    if (item == 0) {
        plug.set(field::MdAlertOn[std::size_t(k)], 0);
        return;
    }
    plug.set(field::MdAlertOn[std::size_t(k)], 1);
    // Items 1..3 index the codes at item - 1, without a range check.
    plug.set(field::MdAlertLen[std::size_t(k)], kMdAlertLenCodes[std::size_t(item - 1)]);
}

bool storeMdHistory(CodePlug& plug, int k, int count) {
    // The byte holds count + 1. Count 4 stores 5; if the other drops hold 66, then 5 + 66 = 71 >
    // 70 and nothing is stored.
    if (count + 1 + historyTotal(plug, k) > kHistoryLimit) return false;
    plug.set(field::MdHistory[std::size_t(k)], std::uint8_t(count + 1));
    return true;
}

bool storePgMemoryItem(CodePlug& plug, int item) {
    // memoryTotal with no exception includes PG, so subtracting PG leaves the mail drops alone.
    // Item 0 (48) with drops totalling 390 gives 438 > 432, which is refused.
    const int mailDrops = memoryTotal(plug) - plug.get(field::PgMemory);
    if (pgMemoryCode(item) + mailDrops > kMemoryLimit) return false;
    plug.set(field::PgMemory, pgMemoryCode(item));
    return true;
}

bool storeMdMemoryItem(CodePlug& plug, int k, int item) {
    // Item 5 is code 48 (3 KB), added to PG and the other drops.
    if (mdMemoryCode(item) + memoryTotal(plug, k) > kMemoryLimit) return false;
    plug.set(field::MdMemory[std::size_t(k)], mdMemoryCode(item));
    return true;
}

std::optional<std::string> pgAlertCellText(std::uint8_t pgAlertLen) {
    static const char* const kTexts[] = {" 02 ", " 08 ", " 16 ", " 32 ", " CT "};
    const auto item = itemOfCode(kPgAlertLenCodes, pgAlertLen);
    if (!item) return std::nullopt;
    return kTexts[*item];
}

std::string pgMemoryCellText(std::uint8_t pgMemory) {
    // Shifting by 4 divides the 1/16 KB units into whole KB: 48 shows " 03 ".
    return twoDigits(pgMemory >> 4);
}

std::optional<std::string> mdAlertCellText(bool alertOn, std::uint8_t mdAlertLen) {
    static const char* const kTexts[] = {" BP ", " 01 ", " 16 "};
    // When the alert is off, the length is not looked at.
    if (!alertOn) return " -- ";
    const auto item = itemOfCode(kMdAlertLenCodes, mdAlertLen);
    if (!item) return std::nullopt;
    return kTexts[*item];
}

std::string mdHistoryCellText(std::uint8_t mdHistory) {
    // Subtracts the +1 the byte carries, so byte 5 shows " 04 ".
    return twoDigits(mdHistory - 1);
}

// Kilobytes with one decimal, the last digit rounded half up (units of 1/16 KB
// can fall on a half tenth).
std::string mdMemoryCellText(std::uint8_t mdMemory) {
    // One unit is 0.625 tenths of a KB. Byte 8 gives (5000 + 500) / 1000 = 5, shown " 0.5 "; byte
    // 12 gives 8000 / 1000 = 8, so 0.75 shows as " 0.8 ".
    const int tenths = (mdMemory * 625 + 500) / 1000;
    std::string text = " ";
    text += std::to_string(tenths / 10);
    text += '.';
    text += char('0' + tenths % 10);
    text += ' ';
    return text;
}

}  // namespace kv350
