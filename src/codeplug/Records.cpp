/*
 * Reads and writes the code plug's fixed records: three-byte capcode words with an ON bit, prompt
 * records, the frequency digits, the PLL divider words, the contrast block, the packed menu list,
 * the 16-byte serial record with its checksums, and the four password digits. Each function finds
 * its bytes through an offset helper or a field descriptor and changes no other bytes, so the
 * functions can be called in any order on one plug.
 */
#include "codeplug/Records.h"

#include <algorithm>
#include <cstring>

#include "codeplug/DefaultTables.h"

namespace kv350 {

CapcodeWord readCapcode(const CodePlug& plug, int index) {
    // The 21-bit address is bits 0..6 of the first byte followed by the next two bytes; e.g. bytes
    // 0x9F 0xFF 0xFF read as ON with value 0x1FFFFF = 2097151.
    const std::size_t o = CapcodeOffset(index);
    return {(plug[o] & 0x80) != 0,
            std::uint32_t(plug[o] & 0x7F) << 16 | std::uint32_t(plug[o + 1]) << 8 | plug[o + 2]};
}

void writeCapcodeValue(CodePlug& plug, int index, std::uint32_t value) {
    const std::size_t o = CapcodeOffset(index);
    // Keeping plug[o] & 0x80 preserves the ON bit, and & 0x1F clears bits 21..22; e.g. 2097151
    // (0x1FFFFF) stores 0x1F, 0xFF, 0xFF below the ON bit.
    plug[o] = std::uint8_t((plug[o] & 0x80) | ((value >> 16) & 0x1F));
    plug[o + 1] = std::uint8_t(value >> 8);
    plug[o + 2] = std::uint8_t(value);
}

void writeCapcodeOn(CodePlug& plug, int index, bool on) {
    // Sets or clears bit 7 of the first byte, the same bit that readCapcode reports as on.
    plug.WriteBits(CapcodeOffset(index), 7, on ? 1 : 0, 1);
}

std::string shownPromptBytes(const CodePlug& plug, int k) {
    const std::size_t o = PromptOffset(k);
    // E.g. attribute 0x23 and length 4 give three spaces, then the four bytes after the length
    // byte.
    const int indent = plug[o] & 0x0F;
    const int length = std::min<int>(plug[o + 1], kPromptTextSize);
    std::string shown(std::size_t(indent), ' ');
    for (int i = 0; i < length; ++i) shown.push_back(char(plug[o + 2 + i]));
    return shown;
}

void storePrompt(CodePlug& plug, int k, std::uint8_t indent, const std::string& text) {
    const std::size_t o = PromptOffset(k);
    const std::size_t n = std::min<std::size_t>(text.size(), kPromptTextSize);
    // A longer text is cut to 18 bytes, and the length byte records exactly what was copied.
    plug.WriteBits(o, 0, std::uint8_t(indent & 0x0F), 4);
    plug[o + 1] = std::uint8_t(n);
    std::memcpy(&plug[o + 2], text.data(), n);
}

std::optional<std::int32_t> stepHzForCode(std::uint8_t code) {
    // Indexed by the step code; e.g. code 3 gives 12500 Hz and code 7 gives 1250 Hz.
    static constexpr std::int32_t kSteps[8] = {5000, 6250, 10000, 12500, 20000, 25000, 2500, 1250};
    if (code > 7) return std::nullopt;
    return kSteps[code];
}

void writeFreqDigits(CodePlug& plug, std::int64_t tensOfHertz) {
    // Each decimal character becomes its digit value 0..9; e.g. 14612500 stores 1,4,6,1,2,5,0 in a
    // seven-byte field, and a shorter number leaves the trailing bytes 0.
    const std::string digits = std::to_string(tensOfHertz);
    for (std::size_t i = 0; i < field::FreqDigits.length; ++i)
        plug[field::FreqDigits.offset + i] =
            i < digits.size() ? std::uint8_t(digits[i] - '0') : std::uint8_t(0);
}

void writePllRWord(CodePlug& plug, std::uint32_t referenceDivider) {
    // E.g. R = 1000 stores 2001 = 0x07D1 as 00 07 D1; the first byte is always 0, and only the low
    // 16 bits of 2R + 1 are kept.
    const std::uint32_t v = 2 * referenceDivider + 1;
    const std::size_t o = field::PllRWord.offset;
    plug[o] = 0;
    plug[o + 1] = std::uint8_t(v >> 8);
    plug[o + 2] = std::uint8_t(v);
}

void writePllNWord(CodePlug& plug, std::uint32_t mainDivider) {
    // E.g. N = 20000 stores 40000 = 0x009C40 as 00 9C 40, big-endian over three bytes.
    const std::uint32_t w = 2 * mainDivider;
    const std::size_t o = field::PllNWord.offset;
    plug[o] = std::uint8_t(w >> 16);
    plug[o + 1] = std::uint8_t(w >> 8);
    plug[o + 2] = std::uint8_t(w);
}

std::uint16_t readPllRWord(const CodePlug& plug) {
    const std::size_t o = field::PllRWord.offset;
    // The first byte is skipped, matching the constant 0 that writePllRWord stores there.
    return std::uint16_t(plug[o + 1] << 8 | plug[o + 2]);
}

std::uint32_t readPllNWord(const CodePlug& plug) {
    const std::size_t o = field::PllNWord.offset;
    return std::uint32_t(plug[o]) << 16 | std::uint32_t(plug[o + 1]) << 8 | plug[o + 2];
}

void applyScVariantTable(CodePlug& plug) {
    // The stored ScVariant value picks the table, which is copied over the block starting at its
    // first byte.
    const auto& table = ScVariantTable(plug.get(field::ScVariant));
    std::copy(table.begin(), table.end(), plug.range(field::ContrastBlock).begin());
}

std::array<std::uint8_t, 7> packMenuList(const std::array<bool, 7>& disabled) {
    std::array<std::uint8_t, 7> list{};
    // Walking j downwards fills from the last byte, so the enabled codes end up ascending; e.g.
    // items 1 and 4 disabled give 255, 255, 16, 18, 19, 21, 22.
    int position = 6;
    for (int j = 6; j >= 0; --j)
        if (!disabled[j]) list[position--] = std::uint8_t(16 + j);
    for (; position >= 0; --position) list[position] = 255;
    return list;
}

std::array<bool, 7> unpackMenuList(std::span<const std::uint8_t> list) {
    std::array<bool, 7> disabled;
    // Everything starts disabled, so an item missing from the list stays disabled; a repeated code
    // or a 255 filler changes nothing.
    disabled.fill(true);
    for (std::uint8_t code : list)
        if (code >= 16 && code <= 22) disabled[code - 16] = false;
    return disabled;
}

SerialRecordBytes readSerialRecord(const CodePlug& plug) {
    SerialRecordBytes record;
    const auto source = plug.range(field::SerialRecord);
    std::copy(source.begin(), source.end(), record.begin());
    return record;
}

bool isErasedSerial(std::span<const std::uint8_t, 16> record) {
    return std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0xFF; });
}

bool startsWithPlaceholder(std::span<const std::uint8_t, 16> record) {
    // Only the first 11 bytes are compared: the placeholder's characters without its terminating
    // zero.
    return std::memcmp(record.data(), kSerialPlaceholder, 11) == 0;
}

std::uint16_t serialChecksumUnsigned(std::span<const std::uint8_t, 16> record) {
    unsigned sum = 0;
    // Sums bytes 0..13 as values 0..255 and keeps the low 16 bits.
    for (int i = 0; i < kSerialTextSize; ++i) sum += record[i];
    return std::uint16_t(sum);
}

std::uint16_t serialChecksumSigned(std::span<const std::uint8_t, 16> record) {
    int sum = 0;
    // A byte of 0x80 or more counts as negative, e.g. 0xC3 adds -61 rather than 195; the int sum
    // is then cast to 16 bits, so a negative total wraps.
    for (int i = 0; i < kSerialTextSize; ++i) sum += std::int8_t(record[i]);
    return std::uint16_t(sum);
}

std::uint16_t storedSerialChecksum(std::span<const std::uint8_t, 16> record) {
    return std::uint16_t(record[14] << 8 | record[15]);
}

SerialRecordBytes buildSerialRecord(const std::string& text) {
    // Starting from zeros supplies the padding after the text and keeps bytes 14..15 out of the
    // sum computed next.
    SerialRecordBytes record{};
    std::memcpy(record.data(), text.data(), std::min<std::size_t>(text.size(), kSerialTextSize));
    const std::uint16_t sum = serialChecksumUnsigned(record);
    record[14] = std::uint8_t(sum >> 8);
    record[15] = std::uint8_t(sum);
    return record;
}

std::string serialDisplayText(std::span<const std::uint8_t, 16> record) {
    if (isErasedSerial(record)) return kSerialPlaceholder;
    std::string text;
    // Stops at the first zero byte or after 14 bytes, so the checksum bytes are never shown.
    for (int i = 0; i < kSerialTextSize && record[i] != 0; ++i) text.push_back(char(record[i]));
    const auto first = text.find_first_not_of(' ');
    // A text of spaces only, or an empty one, shows as empty.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void storeManualPassword(CodePlug& plug, int value) {
    const std::size_t o = field::ManualPassword.offset;
    // One digit per byte, thousands first; e.g. 1234 stores 1, 2, 3, 4, and 12345 keeps only 2, 3,
    // 4, 5.
    plug[o] = std::uint8_t(value / 1000 % 10);
    plug[o + 1] = std::uint8_t(value / 100 % 10);
    plug[o + 2] = std::uint8_t(value / 10 % 10);
    plug[o + 3] = std::uint8_t(value % 10);
}

std::string manualPasswordText(const CodePlug& plug) {
    std::string text;
    for (std::uint8_t digit : plug.range(field::ManualPassword)) text += std::to_string(digit);
    return text;
}

}  // namespace kv350
