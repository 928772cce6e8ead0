/*
 * Translates the items of the alert and battery choices to and from the code plug fields that
 * store them. Each store has a reader that gives the item back, and some items are spread over
 * several fields, so each pair has to stay the inverse of the other.
 */
#include "codeplug/AlertOptions.h"

#include <algorithm>
#include <charconv>

#include "codeplug/DefaultTables.h"
#include "codeplug/Records.h"

namespace kv350 {

// Gives the index of the first matching code, or nothing when the code is not in the table.
std::optional<int> itemOfCode(std::span<const std::uint8_t> codes, std::uint8_t code) {
    const auto found = std::find(codes.begin(), codes.end(), code);
    if (found == codes.end()) return std::nullopt;
    return int(found - codes.begin());
}

void storeSeqLockItem(CodePlug& plug, int item) {
    // Item 5 sets the max flag and leaves the time as it was. Item 0 switches off and zeroes the
    // time. Items 1 to 4 store time item - 1, e.g. item 3 stores 2.
    if (item == 5) {
        plug.set(field::SeqLockMax, 1);
        plug.set(field::SeqLockOn, 1);
    } else if (item == 0) {
        plug.set(field::SeqLockMax, 0);
        plug.set(field::SeqLockOn, 0);
        plug.set(field::SeqLockTime, 0);
    } else {
        plug.set(field::SeqLockMax, 0);
        plug.set(field::SeqLockOn, 1);
        plug.set(field::SeqLockTime, std::uint8_t(item - 1));
    }
}

int seqLockItem(const CodePlug& plug) {
    // The max flag is checked first, so item 5 reads back whatever the time field holds.
    if (plug.get(field::SeqLockMax) == 1) return 5;
    if (plug.get(field::SeqLockOn) == 1) return plug.get(field::SeqLockTime) + 1;
    return 0;
}

void storeOutOfRangeItem(CodePlug& plug, int item) {
    // Item 0 clears only the on flag; the stored time stays.
    if (item == 0) {
        plug.set(field::OutOfRangeOn, 0);
        return;
    }
    plug.set(field::OutOfRangeOn, 1);
    plug.set(field::OutOfRangeTime, std::uint8_t(item - 1));
}

int outOfRangeItem(const CodePlug& plug) {
    return plug.get(field::OutOfRangeOn) == 1 ? plug.get(field::OutOfRangeTime) + 1 : 0;
}

bool storeBatteryLevel(CodePlug& plug, int level, int item) {
    plug.set(field::BatteryLevel[std::size_t(level)], BatteryTable[std::size_t(item)]);
    // The copy always mirrors level 0, whichever level was stored.
    plug.set(field::BatteryLevelCopy, plug.get(field::BatteryLevel[0]));
    // The value is stored even when the levels end up out of order; the result only reports it.
    return batteryLevelsAscend(plug);
}

bool batteryLevelsAscend(const CodePlug& plug) {
    return plug.get(field::BatteryLevel[0]) < plug.get(field::BatteryLevel[1]) &&
           plug.get(field::BatteryLevel[1]) < plug.get(field::BatteryLevel[2]);
}

std::optional<int> batteryItem(const CodePlug& plug, int level) {
    return itemOfCode(BatteryTable, plug.get(field::BatteryLevel[std::size_t(level)]));
}

std::uint8_t contrastPreviewGrey(int level) {
    // The result is wrapped into 0..255, e.g. level 0 gives 142, and level 11 gives -1, which
    // wraps to 255.
    return std::uint8_t(((142 - 13 * level) % 256 + 256) % 256);
}

std::optional<int> parseManualPassword(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading '+' or space, so " 7" and "+7" fail. "7a" fails because stop is
    // before end, and so does a number too big for int.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (value < 0 || value > kManualPasswordMax) return std::nullopt;
    return value;
}

}  // namespace kv350
