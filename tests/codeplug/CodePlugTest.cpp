// The bit-field primitives, the record layouts and the stamps.
#include <gtest/gtest.h>

#include <cstring>

#include "codeplug/CodePlug.h"
#include "codeplug/Records.h"

namespace kv350 {
namespace {

// One WriteBits case: the byte at offset starts as before, value is written into width bits
// starting at bit shift, and the whole byte must then equal after.
struct BitCase {
    std::size_t offset;
    unsigned shift, width;
    std::uint8_t before, value, after;
};

// For the baud case, 0x3C is 0011 1100; bits 4–5 go from 11 to 01, which gives 0001 1100 = 0x1C,
// while bits 2 and 3 stay set.
TEST(CodePlugBits, WriteBitsChangesOnlyItsBits) {
    const BitCase cases[] = {
        {60, 2, 1, 0x40, 1, 0x44},  // one bit next to a set one
        {53, 4, 4, 0x22, 2, 0x22},  // same nibble value: unchanged
        {53, 0, 4, 0x22, 5, 0x25},  // low nibble, high nibble kept
        {57, 0, 8, 0x65, 0x9A, 0x9A},
        {885, 4, 2, 0x3C, 1, 0x1C},  // baud bits keep the carried bits 2 and 3
        {0, 7, 1, 0x00, 1, 0x80},
    };
    for (const BitCase& c : cases) {
        // Each case gets a fresh plug, so one case's write cannot change the byte that another
        // case starts from.
        CodePlug plug;
        plug[c.offset] = c.before;
        plug.WriteBits(c.offset, c.shift, c.value, c.width);
        EXPECT_EQ(plug[c.offset], c.after) << "offset " << c.offset << " shift " << c.shift;
        // Every case's value fits its width, so reading the field back must give exactly the value
        // that was written.
        EXPECT_EQ(plug.ReadBits(c.offset, c.shift, c.width), c.value);
    }
}

TEST(CodePlugBits, ReadBitsTakesTheFieldOnly) {
    CodePlug plug;
    plug[58] = 0x40;
    // Byte 0x40 has only bit 6 set, so the low nibble reads 0 and the full byte reads 0x40.
    EXPECT_EQ(plug.ReadBits(58, 0, 4), 0);
    EXPECT_EQ(plug.ReadBits(58, 0, 8), 0x40);
    plug[911] = 0xA5;
    // Writing 0xA5 to byte 911 shows that these two fields share that byte: CapPriorityBits reads
    // the low nibble (5) and FunPriority0 reads the high nibble (A).
    EXPECT_EQ(plug.get(field::CapPriorityBits), 0x5);
    EXPECT_EQ(plug.get(field::FunPriority0), 0xA);
    plug[55] = 0x80;
    // With only bit 7 of byte 55 set, MdAlertOn[0] must see it and MdAlertOn[1] must not.
    EXPECT_EQ(plug.get(field::MdAlertOn[0]), 1);
    EXPECT_EQ(plug.get(field::MdAlertOn[1]), 0);
}

TEST(CodePlugLayout, SpreadRecordsSitAtTheirOwnOffsets) {
    // The first six capcodes are 3 bytes apart: 864 + 5×3 = 879.
    EXPECT_EQ(CapcodeOffset(0), 864);
    EXPECT_EQ(CapcodeOffset(5), 879);
    EXPECT_EQ(CapcodeOffset(6), 984);  // not 882, where the step of the first six would put it
    EXPECT_EQ(CapcodeOffset(7), 987);
    // Prompt records are 20 bytes apart: 256 + 28×20 = 816. Record 29 starts a second run at 944,
    // and record 30 follows at 964.
    EXPECT_EQ(PromptOffset(0), 256);
    EXPECT_EQ(PromptOffset(28), 816);
    EXPECT_EQ(PromptOffset(29), 944);
    EXPECT_EQ(PromptOffset(30), 964);
    // The message-type fields are one byte apart: entry 1 is at 941 and entry 3 at 943.
    EXPECT_EQ(field::CapMsgType[1].offset, 941);
    EXPECT_EQ(field::CapMsgType[3].offset, 943);
    EXPECT_EQ(field::MdAlertOn[8].offset, 56);  // M9: byte 56 bit 7
    EXPECT_EQ(field::MdAlertOn[8].shift, 7);
    EXPECT_EQ(field::MdAlertOn[13].shift, 2);  // ME: byte 56 bit 2
}

// Each capcode is a 3-byte big-endian word. Bit 7 of the first byte is ON, and the address sits
// below it; 2097151 is 0x1FFFFF, so the first byte is 0x80 | 0x1F = 0x9F.
TEST(CapcodeWord, EncodesAddressAndKeepsOnBit) {
    CodePlug plug;
    writeCapcodeOn(plug, 0, true);
    writeCapcodeValue(plug, 0, 2097151);
    EXPECT_EQ((std::array{plug[864], plug[865], plug[866]}), (std::array<std::uint8_t, 3>{0x9F, 0xFF, 0xFF}));
    writeCapcodeOn(plug, 7, false);
    writeCapcodeValue(plug, 7, 8);
    EXPECT_EQ((std::array{plug[987], plug[988], plug[989]}), (std::array<std::uint8_t, 3>{0x00, 0x00, 0x08}));
    // 1234560 is 0x12D680, so the first byte becomes 0x12 | 0x80 = 0x92, with ON still set.
    writeCapcodeValue(plug, 0, 1234560);  // a new address keeps the ON bit
    EXPECT_EQ(plug[864], 0x92);
    EXPECT_TRUE(readCapcode(plug, 0).on);
    EXPECT_EQ(readCapcode(plug, 0).value, 1234560u);
}

TEST(CapcodeWord, ForeignBitsFiveAndSixReadAsPartOfTheAddress) {
    CodePlug plug;
    plug[864] = 0xE0;  // ON plus bits 5 and 6
    plug[865] = 0;
    plug[866] = 0;
    // The read takes bits 5 and 6 of the first byte into the address, so 0xE0 without ON gives
    // 0x60 << 16.
    EXPECT_EQ(readCapcode(plug, 0).value, 0x60u << 16);
    writeCapcodeValue(plug, 0, 100);  // a stored address clears them
    // Storing 100 clears bits 5 and 6 but keeps bit 7, so the first byte reads 0x80.
    EXPECT_EQ(plug[864], 0x80);
}

TEST(PromptRecord, ShowsIndentAndCountedBytes) {
    CodePlug plug;
    const std::size_t o = PromptOffset(2);
    // The low nibble of the attribute byte, 4 here, is the indent shown as spaces. The next byte
    // counts the text bytes that follow.
    plug[o] = 0x44;
    plug[o + 1] = 12;
    std::memcpy(&plug[o + 2], "UP OR ESCAPE", 12);
    EXPECT_EQ(shownPromptBytes(plug, 2), "    UP OR ESCAPE");
    plug[o + 1] = 8;
    // A count of 8 shows only the first 8 of the 12 copied bytes.
    EXPECT_EQ(shownPromptBytes(plug, 2), "    UP OR ES");
    plug[o + 1] = 0xFF;  // an erased length shows the record's own 18 bytes only
    EXPECT_EQ(shownPromptBytes(plug, 2).size(), 4u + 18u);
}

TEST(PromptRecord, StoreKeepsHighNibbleAndLeftovers) {
    CodePlug plug;
    const std::size_t o = PromptOffset(29);
    // The high nibble 4 of 0x46 must survive, and only the low nibble takes the new indent, which
    // gives 0x42.
    plug[o] = 0x46;
    storePrompt(plug, 29, 2, "ABC");
    EXPECT_EQ(plug[o], 0x42);
    EXPECT_EQ(plug[o + 1], 3);
    // Only the 3 counted bytes are written, so the default record's text after them stays in
    // place.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&plug[o + 2]), 8), "ABCRP ON");
}

TEST(MenuList, PacksEnabledItemsAgainstTheEnd) {
    std::array<bool, 7> disabled{};
    disabled[0] = disabled[3] = true;
    // Each enabled item i is stored as code 16 + i. Enabled items are packed toward the end in
    // item order, and 255 fills the front; here items 1, 2, 4, 5 and 6 remain.
    EXPECT_EQ(packMenuList(disabled), (std::array<std::uint8_t, 7>{255, 255, 17, 18, 20, 21, 22}));
    EXPECT_EQ(packMenuList({}), (std::array<std::uint8_t, 7>{16, 17, 18, 19, 20, 21, 22}));
    disabled.fill(true);
    EXPECT_EQ(packMenuList(disabled), (std::array<std::uint8_t, 7>{255, 255, 255, 255, 255, 255, 255}));

    const std::uint8_t list[7] = {7, 200, 17, 18, 20, 21, 22};  // 7 and 200 enable nothing
    const auto unpacked = unpackMenuList(list);
    // Codes outside 16–22 enable no item, so items 0 and 3 read back as disabled.
    EXPECT_EQ(unpacked, (std::array<bool, 7>{true, false, false, true, false, false, false}));
}

TEST(ManualPassword, StoresDigitValuesNeverCharacters) {
    CodePlug plug;
    storeManualPassword(plug, 7);
    // The four bytes hold digit values 0–9, most significant first, so 7 is padded to 0,0,0,7.
    EXPECT_EQ((std::array{plug[892], plug[893], plug[894], plug[895]}), (std::array<std::uint8_t, 4>{0, 0, 0, 7}));
    EXPECT_EQ(manualPasswordText(plug), "0007");
    storeManualPassword(plug, 9876);
    EXPECT_EQ(manualPasswordText(plug), "9876");
    plug[892] = 12;  // a foreign byte shows as its number
    EXPECT_EQ(manualPasswordText(plug), "12876");
}

TEST(SerialRecord, ChecksumsAndDisplay) {
    const SerialRecordBytes record = buildSerialRecord("AB12345678901");
    EXPECT_EQ(serialDisplayText(record), "AB12345678901");
    EXPECT_EQ(storedSerialChecksum(record), serialChecksumUnsigned(record));
    // A 13-character serial leaves byte 13 as 0.
    EXPECT_EQ(record[13], 0);

    SerialRecordBytes high = buildSerialRecord(std::string("SN\x80", 3) + "0000000001");
    EXPECT_EQ(serialChecksumUnsigned(high), storedSerialChecksum(high));
    // Byte 0x80 counts as -128 in the signed sum and as 128 in the unsigned one, so the two sums
    // differ by 256.
    EXPECT_EQ(std::uint16_t(serialChecksumSigned(high) + 256), serialChecksumUnsigned(high));

    SerialRecordBytes erased;
    erased.fill(0xFF);
    EXPECT_TRUE(isErasedSerial(erased));
    // An all-0xFF record is treated as erased and shows the placeholder text instead of its bytes.
    EXPECT_EQ(serialDisplayText(erased), "Tarn0000000");
    EXPECT_TRUE(startsWithPlaceholder(buildSerialRecord("Tarn0000000XYZ")));
    // The display trims leading and trailing spaces but keeps the inner one.
    EXPECT_EQ(serialDisplayText(buildSerialRecord("  AB 12  ")), "AB 12");
}

TEST(Stamps, StampIdentityWritesOnlyTheThreeWords) {
    CodePlug plug;
    Image before = plug.image();
    plug.StampIdentity();
    // Every byte outside the three stamped ranges is compared with the snapshot taken before the
    // stamp.
    for (std::size_t i = 0; i < kCodePlugSize; ++i) {
        const bool stamped = (i >= 993 && i <= 997) || (i >= 1001 && i <= 1006) || (i >= 1056 && i <= 1060);
        if (!stamped) {
            EXPECT_EQ(plug[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(std::memcmp(&plug[993], "KV350", 5), 0);
    EXPECT_EQ(std::memcmp(&plug[1001], "V1.1.0", 6), 0);
    EXPECT_EQ(std::memcmp(&plug[1056], "KV350", 5), 0);
}

TEST(FrequencyBlock, WordsAndDigits) {
    CodePlug plug;
    writeFreqDigits(plug, 93101250);
    EXPECT_EQ((std::array{plug[912], plug[913], plug[914], plug[915], plug[916], plug[917], plug[918]}),
              (std::array<std::uint8_t, 7>{9, 3, 1, 0, 1, 2, 5}));
    writePllNWord(plug, 72769);
    // The stored word 0x023882 is 2 × 72769, and readPllNWord returns that raw word.
    EXPECT_EQ((std::array{plug[923], plug[924], plug[925]}), (std::array<std::uint8_t, 3>{0x02, 0x38, 0x82}));
    writePllRWord(plug, 5120);
    // The stored word 0x002801 is 2 × 5120 + 1.
    EXPECT_EQ((std::array{plug[920], plug[921], plug[922]}), (std::array<std::uint8_t, 3>{0x00, 0x28, 0x01}));
    EXPECT_EQ(readPllRWord(plug), 0x2801);
    EXPECT_EQ(readPllNWord(plug), 0x023882u);
    EXPECT_EQ(stepHzForCode(7), 1250);
    // Code 8 yields an empty result, where code 7 gives 1250 Hz.
    EXPECT_FALSE(stepHzForCode(8));
}

}  // namespace
}  // namespace kv350
