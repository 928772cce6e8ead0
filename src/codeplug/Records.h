// Record and word layouts of the code plug: capcode words, prompt records, the
// frequency block, the contrast block, the menu list, the serial-number record
// and the manual password digits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "codeplug/CodePlug.h"

namespace kv350 {

// ---- Capcode word: 3 bytes big-endian; bit 23 = ON, bits 0..20 = the address.
inline constexpr std::uint32_t kCapcodeMin = 8;
inline constexpr std::uint32_t kCapcodeMax = 2097151;
inline constexpr char kCapcodeRangeMessage[] = "Please insert a number between 8 to 2097151!";
constexpr bool capcodeInRange(std::int64_t value) {
    return value >= kCapcodeMin && value <= kCapcodeMax;
}

struct CapcodeWord {
    bool on = false;
    std::uint32_t value = 0;  // bits 0..6 of the first byte count, so a foreign image may exceed kCapcodeMax
};
CapcodeWord readCapcode(const CodePlug& plug, int index);
// Stores a new address; the ON bit survives, bits 21..22 become 0.
void writeCapcodeValue(CodePlug& plug, int index, std::uint32_t value);
void writeCapcodeOn(CodePlug& plug, int index, bool on);

// ---- Prompt record: attribute (bits 0..3 leading spaces, bits 4..7 display
// attribute), length, 18 text bytes of which the first `length` count.
inline constexpr int kPromptRecordSize = 20;
inline constexpr int kPromptTextSize = 18;
inline constexpr int kPromptMaxIndent = 15;

// The prompt's shown bytes: the leading spaces and then the counted text bytes.
// A length above 18 (an erased pager) shows the record's own 18 text bytes only.
std::string shownPromptBytes(const CodePlug& plug, int k);
// Rewrites the indent nibble, the length and the first text.size() text bytes;
// keeps the high nibble of the attribute and the bytes after the text.
// `text` holds at most 18 bytes.
void storePrompt(CodePlug& plug, int k, std::uint8_t indent, const std::string& text);

// ---- Frequency block, bytes 912..925.
inline constexpr std::int64_t kPllOffsetHz = 21400000;
// Channel step code (byte 919) to step in hertz; nullopt above code 7.
std::optional<std::int32_t> stepHzForCode(std::uint8_t code);
// The first seven decimal digits of the frequency in units of 10 Hz.
void writeFreqDigits(CodePlug& plug, std::int64_t tensOfHertz);
void writePllRWord(CodePlug& plug, std::uint32_t referenceDivider);  // stores 2R + 1
void writePllNWord(CodePlug& plug, std::uint32_t mainDivider);       // stores 2N
std::uint16_t readPllRWord(const CodePlug& plug);  // the stored 2R + 1
std::uint32_t readPllNWord(const CodePlug& plug);  // the stored 2N

// ---- Contrast block, bytes 224..233: replaced before every write by the
// variant table that ScVariant selects.
void applyScVariantTable(CodePlug& plug);

// ---- Menu list, bytes 192..198: codes 16 + j of the items not disabled,
// ascending, packed against byte 198, the front filled with 255.
inline constexpr int kMenuItemCount = 7;
std::array<std::uint8_t, 7> packMenuList(const std::array<bool, 7>& disabled);
// Items named by list bytes 16..22 are enabled; every other byte enables nothing.
std::array<bool, 7> unpackMenuList(std::span<const std::uint8_t> list);

// ---- Serial-number record, bytes 1040..1055: up to 14 ASCII characters padded
// with zeros, then the 16-bit sum of bytes 0..13, high byte first.
using SerialRecordBytes = std::array<std::uint8_t, 16>;
inline constexpr char kSerialPlaceholder[] = "Tarn0000000";  // 11 characters
inline constexpr int kSerialTextSize = 14;
// A scanned serial number has at least this many characters.
inline constexpr int kSerialMinTextSize = 12;

SerialRecordBytes readSerialRecord(const CodePlug& plug);
bool isErasedSerial(std::span<const std::uint8_t, 16> record);
bool startsWithPlaceholder(std::span<const std::uint8_t, 16> record);
std::uint16_t serialChecksumUnsigned(std::span<const std::uint8_t, 16> record);
// The sum with every byte taken as a signed 8-bit value, as older pagers were stamped.
std::uint16_t serialChecksumSigned(std::span<const std::uint8_t, 16> record);
std::uint16_t storedSerialChecksum(std::span<const std::uint8_t, 16> record);
// The record for a typed serial number (at most 14 characters take part).
SerialRecordBytes buildSerialRecord(const std::string& text);
// The text a record shows: the placeholder when erased, else bytes 0..13 up to
// the first 0 byte with spaces trimmed at both ends.
std::string serialDisplayText(std::span<const std::uint8_t, 16> record);

// ---- Manual password: four digit values 0..9, most significant first.
inline constexpr int kManualPasswordMax = 9999;
inline constexpr char kManualPasswordRangeMessage[] = "Please insert a number between 0000 to 9999";
void storeManualPassword(CodePlug& plug, int value);
// The four bytes written one after another in decimal.
std::string manualPasswordText(const CodePlug& plug);

}  // namespace kv350
