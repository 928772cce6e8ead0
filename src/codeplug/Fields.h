// Layout of the KV350 code plug: every field of the pager's 1152 configuration
// bytes, declared once, in address order. Editors and operations name fields
// from here; nobody else writes a bare byte number or mask.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv350 {

inline constexpr std::size_t kCodePlugSize = 1152;

// A field is a run of whole bytes (shift 0, width 8) or a run of bits inside one
// byte (length 1). Bits count from bit 0, the least significant.
struct Field {
    std::uint16_t offset;
    std::uint16_t length;
    std::uint8_t shift;
    std::uint8_t width;

    constexpr bool isBits() const { return width < 8; }
    constexpr std::size_t end() const { return std::size_t{offset} + length; }
    constexpr Field byteAt(std::uint16_t i) const { return {std::uint16_t(offset + i), 1, 0, 8}; }
};

constexpr Field bytes(std::uint16_t offset, std::uint16_t length = 1) {
    return {offset, length, 0, 8};
}
constexpr Field bits(std::uint16_t offset, std::uint8_t shift, std::uint8_t width) {
    return {offset, 1, shift, width};
}

// N consecutive one-byte fields starting at `first`.
template <std::size_t N>
constexpr std::array<Field, N> byteRow(std::uint16_t first) {
    std::array<Field, N> row{};
    for (std::size_t i = 0; i < N; ++i) row[i] = bytes(std::uint16_t(first + i));
    return row;
}

namespace field {

// 0..63: message-type status values, display codes, option bits.
inline constexpr Field Opaque0 = bytes(0, 4);
inline constexpr Field Opaque4 = bytes(4, 6);
inline constexpr Field PgMemory = bytes(10);  // 1/16 KB units: 48 + 16 x item, 3..15 KB
inline constexpr Field Opaque11 = bytes(11, 4);
inline constexpr auto MdHistory = byteRow<14>(15);  // history count + 1 per mail drop
inline constexpr Field Opaque29 = bytes(29);
inline constexpr auto MdMemory = byteRow<14>(30);  // 1/16 KB units: 8 x (item + 1)
inline constexpr Field Opaque44 = bytes(44, 3);
// Function-bit display codes of capcodes #2..#4, two bytes each:
// A = high nibble of the first byte, B its low nibble, C and D likewise in the second.
inline constexpr Field FunDisp1 = bytes(47, 2);
inline constexpr Field FunDisp2 = bytes(49, 2);
inline constexpr Field FunDisp3 = bytes(51, 2);
inline constexpr Field CapDisp0 = bits(53, 4, 4);
inline constexpr Field CapDisp1 = bits(53, 0, 4);
inline constexpr Field ManualFreqModifOff = bits(54, 0, 1);
inline constexpr Field ManualPwdRequired = bits(54, 1, 1);
inline constexpr Field DirectShowLampOn = bits(54, 3, 1);
inline constexpr Field PushKeyLampOn = bits(54, 6, 1);
// Alert on/off of mail drop r + 1: byte 55 + r / 8, bit 7 - r % 8.
inline constexpr auto MdAlertOn = [] {
    std::array<Field, 14> row{};
    for (std::size_t r = 0; r < 14; ++r)
        row[r] = bits(std::uint16_t(55 + r / 8), std::uint8_t(7 - r % 8), 1);
    return row;
}();
inline constexpr Field ReadTimeout = bits(57, 0, 2);
inline constexpr Field Bandwidth = bits(57, 2, 1);
inline constexpr Field DuplicateMsgOff = bits(57, 3, 1);
inline constexpr Field MsgCountOff = bits(57, 4, 1);
inline constexpr Field DiscardErrMsgOff = bits(57, 5, 1);
inline constexpr Field LowBatteryAlert = bits(57, 6, 1);
inline constexpr Field DispSourceAddrOff = bits(57, 7, 1);
inline constexpr Field PromptLanguage = bits(58, 0, 4);
inline constexpr Field AlertVibrate = bits(58, 5, 1);
inline constexpr Field LogoMode = bits(59, 0, 2);
inline constexpr Field LongMsgControl = bits(59, 2, 1);
inline constexpr Field DateFormat = bits(59, 3, 1);
inline constexpr Field PagingDisplayMode = bits(59, 4, 1);
inline constexpr Field AirProgram = bits(59, 5, 1);
inline constexpr Field ManualPwdModif = bits(59, 6, 1);
inline constexpr Field SeqLockTime = bits(60, 0, 2);
inline constexpr Field SeqLockMax = bits(60, 2, 1);
inline constexpr Field SeqLockOn = bits(60, 3, 1);
inline constexpr Field ReadKeyPagerOff = bits(60, 4, 1);
inline constexpr Field ReadKeyDelete = bits(60, 5, 1);
inline constexpr Field ReminderGap = bits(60, 6, 2);
inline constexpr Field OutOfRangeTime = bits(61, 1, 2);
inline constexpr Field OutOfRangeOn = bits(61, 3, 1);
inline constexpr Field ManualWriteOff = bits(61, 4, 1);
inline constexpr Field PromptLanguageCopy = bits(62, 0, 4);
inline constexpr Field LogoFont = bits(63, 0, 4);

// 64..191: pager data, carried but for the band code and the firmware version.
inline constexpr Field Opaque64 = bytes(64);
inline constexpr Field BandCode = bytes(65);         // 0x80 for 130-180 MHz, else 0x60
inline constexpr Field FirmwareVersion = bytes(66);  // tenths
inline constexpr Field Opaque67 = bytes(67, 125);

// 192..255: menu list, alert lengths, contrast block, capcode #1 function bits.
inline constexpr auto MenuEnabled = byteRow<7>(192);
inline constexpr Field Opaque199 = bytes(199, 9);
inline constexpr Field PgAlertLen = bytes(208);
inline constexpr auto MdAlertLen = byteRow<14>(209);
inline constexpr Field Opaque223 = bytes(223);
inline constexpr Field ContrastValue = bytes(224);
inline constexpr auto ContrastTable = byteRow<8>(225);
inline constexpr Field ContrastLevel = bytes(233);
inline constexpr Field ContrastBlock = bytes(224, 10);  // value, table, level together
inline constexpr Field Opaque234 = bytes(234, 3);
inline constexpr Field FunEnable0 = bits(237, 0, 4);  // bit i = function bit i enabled
inline constexpr Field FunDisp0 = bytes(238, 2);
inline constexpr Field Opaque240 = bytes(240, 7);
inline constexpr Field MenuAlertTone = bytes(247);
inline constexpr Field Opaque248 = bytes(248, 8);

// 256..835: prompt records 0 (power-up logo) to 28, 20 bytes each.
inline constexpr Field Prompt0to28 = bytes(256, 580);

// 836..943
inline constexpr Field Opaque836 = bytes(836, 24);
inline constexpr Field FunMsgType0 = bytes(860, 4);  // capcode #1, one byte per function bit
inline constexpr Field Capcode0to5 = bytes(864, 18);
inline constexpr Field BaudParamA = bytes(882);
inline constexpr Field BaudParamB = bytes(883);
inline constexpr Field Polarity = bits(884, 7, 1);
inline constexpr Field BaudRate = bits(885, 4, 2);
inline constexpr Field Opaque886 = bytes(886, 6);
inline constexpr Field ManualPassword = bytes(892, 4);  // one digit value 0..9 per byte
inline constexpr Field BatteryLevelCopy = bytes(896);
inline constexpr auto BatteryLevel = byteRow<3>(897);  // Low, Med, High: volts x 100
inline constexpr Field Opaque900 = bytes(900, 8);
inline constexpr Field FunEnable1 = bits(908, 0, 4);
inline constexpr Field FunPriority1 = bits(908, 4, 4);  // bit 7 - i = function bit i
inline constexpr Field FunEnable2 = bits(909, 0, 4);
inline constexpr Field FunPriority2 = bits(909, 4, 4);
inline constexpr Field FunEnable3 = bits(910, 0, 4);
inline constexpr Field FunPriority3 = bits(910, 4, 4);
inline constexpr Field CapPriorityBits = bits(911, 0, 4);  // bit k = capcode #k+1
inline constexpr Field FunPriority0 = bits(911, 4, 4);
inline constexpr Field FreqDigits = bytes(912, 7);  // frequency in 100 Hz, one digit per byte
inline constexpr Field ChannelStep = bytes(919);    // step code 0..7
inline constexpr Field PllRWord = bytes(920, 3);    // 0, then 2R + 1 big-endian
inline constexpr Field PllNWord = bytes(923, 3);    // 2N big-endian
inline constexpr Field Opaque926 = bytes(926, 2);
inline constexpr Field FunMsgType1 = bytes(928, 4);
inline constexpr Field FunMsgType2 = bytes(932, 4);
inline constexpr Field FunMsgType3 = bytes(936, 4);
inline constexpr auto CapMsgType = byteRow<4>(940);

// 944..983: prompt records 29 and 30.
inline constexpr Field Prompt29to30 = bytes(944, 40);

// 984..1066
inline constexpr Field Capcode6to7 = bytes(984, 6);
inline constexpr Field CapDisp2 = bits(990, 4, 4);
inline constexpr Field CapDisp3 = bits(990, 0, 4);
inline constexpr Field Opaque991 = bytes(991);
inline constexpr Field ProgrammedFlag = bytes(992);
inline constexpr Field ModelStamp = bytes(993, 8);  // "KV350" in 993..997, 998..1000 carried
inline constexpr Field VersionStamp = bytes(1001, 6);
inline constexpr Field Opaque1007 = bytes(1007, 33);
inline constexpr Field SerialRecord = bytes(1040, 16);
inline constexpr Field ModelName = bytes(1056, 5);
inline constexpr Field Opaque1061 = bytes(1061, 5);
inline constexpr Field ScVariant = bytes(1066);  // 0 none, 1 SC2, 2 SC3, 3 SC5 (255 none)
inline constexpr Field Opaque1067 = bytes(1067, 85);

// Fields the table spreads over the image, gathered per capcode (index 0 = capcode #1).
inline constexpr std::array<Field, 4> CapDisp{CapDisp0, CapDisp1, CapDisp2, CapDisp3};
inline constexpr std::array<Field, 4> FunEnable{FunEnable0, FunEnable1, FunEnable2, FunEnable3};
inline constexpr std::array<Field, 4> FunPriority{FunPriority0, FunPriority1, FunPriority2,
                                                  FunPriority3};
inline constexpr std::array<Field, 4> FunDisp{FunDisp0, FunDisp1, FunDisp2, FunDisp3};
inline constexpr std::array<Field, 4> FunMsgType{FunMsgType0, FunMsgType1, FunMsgType2,
                                                 FunMsgType3};
// Priority bit of capcode #k+1 (k = 0..3).
inline constexpr auto CapPriority = [] {
    std::array<Field, 4> row{};
    for (std::size_t k = 0; k < 4; ++k) row[k] = bits(CapPriorityBits.offset, std::uint8_t(k), 1);
    return row;
}();

// Function bit i (A = 0 .. D = 3) of capcode #c+1 (c = 0..3). The pager keeps the
// enables in bits 0..3 (A = bit 0) and the priority alerts in bits 7..4 (A = bit 7);
// the display codes are nibbles, A the high nibble of the first byte.
constexpr Field funEnableBit(int c, int i) {
    return bits(FunEnable[std::size_t(c)].offset, std::uint8_t(i), 1);
}
constexpr Field funPriorityBit(int c, int i) {
    return bits(FunPriority[std::size_t(c)].offset, std::uint8_t(7 - i), 1);
}
constexpr Field funDispNibble(int c, int i) {
    return bits(std::uint16_t(FunDisp[std::size_t(c)].offset + i / 2),
                std::uint8_t(4 - 4 * (i % 2)), 4);
}
constexpr Field funMsgTypeByte(int c, int i) {
    return FunMsgType[std::size_t(c)].byteAt(std::uint16_t(i));
}

}  // namespace field

// Every declaration above, in image order, for the layout check below.
inline constexpr Field kLayout[] = {
    field::Opaque0, field::Opaque4, field::PgMemory, field::Opaque11,
    bytes(15, 14) /* MdHistory */, field::Opaque29, bytes(30, 14) /* MdMemory */,
    field::Opaque44, field::FunDisp1, field::FunDisp2, field::FunDisp3,
    field::CapDisp1, field::CapDisp0,
    field::ManualFreqModifOff, field::ManualPwdRequired, field::DirectShowLampOn,
    field::PushKeyLampOn, bits(55, 0, 8) /* MdAlertOn M1..M8 */,
    bits(56, 2, 6) /* MdAlertOn M9..ME */,
    field::ReadTimeout, field::Bandwidth, field::DuplicateMsgOff, field::MsgCountOff,
    field::DiscardErrMsgOff, field::LowBatteryAlert, field::DispSourceAddrOff,
    field::PromptLanguage, field::AlertVibrate,
    field::LogoMode, field::LongMsgControl, field::DateFormat, field::PagingDisplayMode,
    field::AirProgram, field::ManualPwdModif,
    field::SeqLockTime, field::SeqLockMax, field::SeqLockOn, field::ReadKeyPagerOff,
    field::ReadKeyDelete, field::ReminderGap,
    field::OutOfRangeTime, field::OutOfRangeOn, field::ManualWriteOff,
    field::PromptLanguageCopy, field::LogoFont,
    field::Opaque64, field::BandCode, field::FirmwareVersion, field::Opaque67,
    bytes(192, 7) /* MenuEnabled */, field::Opaque199, field::PgAlertLen,
    bytes(209, 14) /* MdAlertLen */, field::Opaque223, field::ContrastValue,
    bytes(225, 8) /* ContrastTable */, field::ContrastLevel, field::Opaque234,
    field::FunEnable0, field::FunDisp0, field::Opaque240, field::MenuAlertTone, field::Opaque248,
    field::Prompt0to28, field::Opaque836, field::FunMsgType0, field::Capcode0to5,
    field::BaudParamA, field::BaudParamB, field::Polarity, field::BaudRate, field::Opaque886,
    field::ManualPassword, field::BatteryLevelCopy, bytes(897, 3) /* BatteryLevel */,
    field::Opaque900,
    field::FunEnable1, field::FunPriority1, field::FunEnable2, field::FunPriority2,
    field::FunEnable3, field::FunPriority3, field::CapPriorityBits, field::FunPriority0,
    field::FreqDigits, field::ChannelStep, field::PllRWord, field::PllNWord, field::Opaque926,
    field::FunMsgType1, field::FunMsgType2, field::FunMsgType3, bytes(940, 4) /* CapMsgType */,
    field::Prompt29to30, field::Capcode6to7, field::CapDisp3, field::CapDisp2,
    field::Opaque991, field::ProgrammedFlag, field::ModelStamp, field::VersionStamp,
    field::Opaque1007, field::SerialRecord, field::ModelName, field::Opaque1061,
    field::ScVariant, field::Opaque1067,
};

// The declarations ascend through the image, stay inside it, never overlap, and
// leave no byte undeclared (a byte of bit fields may keep carried bits).
constexpr bool layoutIsSound() {
    std::size_t nextByte = 0;
    int bitsUsed = 0;  // bits of byte nextByte - 1 taken by bit fields
    for (const Field& f : kLayout) {
        if (f.end() > kCodePlugSize) return false;
        if (!f.isBits()) {
            if (f.offset != nextByte) return false;
            nextByte = f.end();
            bitsUsed = 0;
            continue;
        }
        if (f.shift + f.width > 8) return false;
        const int mask = ((1 << f.width) - 1) << f.shift;
        if (f.offset == nextByte) {
            bitsUsed = 0;
            nextByte = f.offset + 1;
        } else if (std::size_t{f.offset} + 1 != nextByte) {
            return false;
        }
        if (bitsUsed & mask) return false;
        bitsUsed |= mask;
    }
    return nextByte == kCodePlugSize;
}
static_assert(layoutIsSound(), "the code-plug layout must tile 0..1151 in address order");

// Offsets of the records that are spread over the image.
constexpr std::uint16_t CapcodeOffset(int i) {
    return i < 6 ? std::uint16_t(864 + 3 * i) : (i == 6 ? std::uint16_t(984) : std::uint16_t(987));
}
constexpr std::uint16_t PromptOffset(int k) {
    return k <= 28 ? std::uint16_t(256 + 20 * k) : (k == 29 ? std::uint16_t(944) : std::uint16_t(964));
}
inline constexpr int kCapcodeCount = 8;
inline constexpr int kPromptCount = 31;
inline constexpr int kMailDropCount = 14;
inline constexpr int kFunctionBitCapcodes = 4;  // capcodes #1..#4 carry function bits
inline constexpr int kFunctionBitCount = 4;     // A..D

}  // namespace kv350
