// The built-in tables byte for byte where the pager depends on them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "codeplug/CodePlug.h"
#include "codeplug/DefaultTables.h"
#include "codeplug/Records.h"

namespace kv350 {
namespace {

// Copies count bytes of the default image starting at from. The casts to long feed the iterator
// arithmetic.
std::vector<std::uint8_t> slice(std::size_t from, std::size_t count) {
    const auto& image = DefaultImage();
    return {image.begin() + long(from), image.begin() + long(from + count)};
}

// Only the listed spans are compared byte for byte; bytes between them are not checked here.
TEST(DefaultImage, RegionsHoldTheirDefaults) {
    struct Region {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const Region regions[] = {
        {0, {0x55, 0xAA, 0xAA, 0x55, 0x00, 0x01, 0x42, 0x04, 0x00, 0x00, 0x30}},
        {15, {0x0A, 0x0A, 0x0A, 0x01}},
        {28, {0x01, 0x00, 0x30, 0x30, 0x30, 0x08}},
        {43, {0x08, 0x5A, 0x96, 0xF2, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}},
        {53, {0x22, 0x26, 0x00, 0x00, 0x65, 0x40, 0x4E, 0x40, 0x04, 0x70, 0x00}},
        {64, {0x01, 0x80, 0x03, 0x88, 0x02}},
        {188, {0x83, 0xFF, 0xFF, 0xFF, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}},
        {200, {0x86, 0x00, 0x80, 0x01, 0x87, 0x00, 0x80, 0x01, 0x08, 0x00}},
        {222, {0x00, 0x00, 0x13, 0x0D, 0x0F, 0x11, 0x13, 0x15, 0x17, 0x19, 0x1B, 0x04}},
        {234, {0xA3, 0x20, 0xFF, 0x0F, 0x22, 0x22, 0x00, 0x2A, 0x92, 0xED, 0x00, 0x2A, 0x92,
               0x01, 0xFF}},
        {846, {0x00, 0x00, 0x18, 0x18, 0x00}},
        {855, {0x00, 0xFF, 0xFF, 0x20, 0xF0, 0x00, 0x00, 0x00, 0x00}},
        {864, {0x92, 0xD6, 0x87, 0x12, 0xD6, 0x80, 0x12, 0xD6, 0x81, 0x12, 0xD6, 0x82, 0x12,
               0xD6, 0x83, 0x12, 0xD6, 0x84, 0x02, 0x11, 0x40, 0x3C, 0x18, 0x08, 0x3A, 0x0C,
               0x00, 0x00}},
        {896, {0x77, 0x77, 0x81, 0x8B, 0x64, 0x70, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F,
               0x0F, 0x0F, 0x00}},
        {912, {0x01, 0x05, 0x03, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x82, 0xF1, 0x03, 0x36,
               0x80, 0xFF, 0xFF, 0x00}},
        {939, {0x00, 0x00, 0x00, 0x00, 0x00}},
        {984, {0x12, 0xD6, 0x85, 0x12, 0xD6, 0x86, 0x22, 0xFF, 0x01, 'K', 'V', '3', '5', '0',
               0x00, 0x00, 0x00, 0x00, 'V', '1', '.', '0', '0', 0xFF, 'R', 'M', '-', '5', '1',
               '7', 'O', 'K', 0xFF}},
    };
    for (const Region& region : regions)
        EXPECT_EQ(slice(region.offset, region.bytes.size()), region.bytes) << "at " << region.offset;

    const auto& image = DefaultImage();
    // Everything from byte 1016 to the end of the plug must be erased to 0xFF.
    for (std::size_t i = 1016; i < kCodePlugSize; ++i) EXPECT_EQ(image[i], 0xFF) << i;
    EXPECT_EQ(image[248], 0xFF);
    // Byte 248 is 0xFF, and the seven bytes after it must all be uppercase ASCII letters.
    for (std::size_t i = 249; i < 256; ++i) EXPECT_TRUE(image[i] >= 'A' && image[i] <= 'Z');
    for (std::size_t i = 892; i < 896; ++i) EXPECT_LE(image[i], 9);  // password digit values
}

TEST(DefaultImage, CarriedEntriesCarryTheirIdentifiers) {
    const std::uint8_t ids[32] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0F, 0x10, 0x11, 0x12, 0x13,
                                  0x14, 0x78, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x20, 0x02,
                                  0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x80, 0x81, 0x82, 0x83};
    // Entries are 4 bytes each from offset 64, and only their first byte is checked. Identifier
    // 0x02 appears twice, in entries 1 and 21.
    for (std::size_t e = 0; e < 32; ++e) EXPECT_EQ(DefaultImage()[64 + 4 * e], ids[e]) << e;
}

TEST(DefaultImage, PromptRegionsAreTheEnglishSet) {
    const auto& english = PromptSet(PromptLanguageItem::English);
    // The English set fills records 0–28 at 256, which is 29 × 20 = 580 bytes, and its last 40
    // bytes, records 29 and 30, sit at 944.
    EXPECT_EQ(slice(256, 580), std::vector<std::uint8_t>(english.begin(), english.begin() + 580));
    EXPECT_EQ(slice(944, 40), std::vector<std::uint8_t>(english.begin() + 580, english.end()));
    CodePlug plug;
    // Prompt 0 has indent 5, so the logo shows behind five spaces.
    EXPECT_EQ(shownPromptBytes(plug, 0), "     VESTRA");
    EXPECT_EQ(shownPromptBytes(plug, 30), "      CHIRP OFF");
}

// Every record of every set: the counted text fits the record and is followed
// only by filler spaces; the logo is "VESTRA" everywhere.
TEST(PromptSets, RecordsAreWellFormed) {
    for (int item = 0; item < kPromptLanguageCount; ++item) {
        const auto& set = PromptSet(PromptLanguageItem(item));
        for (int k = 0; k < kPromptCount; ++k) {
            // Record k of a set begins k × kPromptRecordSize bytes into the set's data.
            const std::uint8_t* record = set.data() + k * kPromptRecordSize;
            ASSERT_LE(record[1], kPromptTextSize) << item << "/" << k;
            // The indent nibble plus the count may not exceed 21; for the logo, 5 + 6 = 11.
            EXPECT_LE((record[0] & 0x0F) + record[1], 21) << item << "/" << k;
            for (int i = record[1]; i < kPromptTextSize; ++i)
                EXPECT_EQ(record[2 + i], ' ') << item << "/" << k;
            // Counted text may hold no zero byte, but spaces count, as the German logo "VESTRA  "
            // shows.
            for (int i = 0; i < record[1]; ++i) EXPECT_NE(record[2 + i], 0) << item << "/" << k;
        }
        EXPECT_EQ(std::memcmp(set.data() + 2, "VESTRA", 6), 0);
        EXPECT_EQ(set[0], 0x05);
    }
}

TEST(PromptSets, TextsThatCount) {
    struct Case {
        PromptLanguageItem set;
        int k;
        std::uint8_t attribute;
        std::string text;
    };
    const Case cases[] = {
        {PromptLanguageItem::English, 2, 0x44, "UP OR ESCAPE"},
        {PromptLanguageItem::English, 23, 0x04, "START  END"},
        {PromptLanguageItem::Spanish, 18, 0x44, "BORRAR TODOS"},
        {PromptLanguageItem::French, 25, 0x41, "ZONE BOITE LETTRES"},
        {PromptLanguageItem::German, 0, 0x05, "VESTRA  "},
        {PromptLanguageItem::German, 2, 0x45, "Men\xFC/zur\xFC" "ck"},
        {PromptLanguageItem::German, 25, 0x43, "\xD6" "ffentl. Nachr."},
        {PromptLanguageItem::German, 27, 0x45, "Vergr\xF6\xDF" "ern"},
        {PromptLanguageItem::German, 11, 0x43, "Alarmart w\xE4hlen"},
    };
    for (const Case& c : cases) {
        const std::uint8_t* record = PromptSet(c.set).data() + c.k * kPromptRecordSize;
        EXPECT_EQ(record[0], c.attribute) << c.text;
        // The counted text is compared as raw bytes, so bytes above 0x7F must match exactly as
        // single bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 2), record[1]), c.text);
    }
}

TEST(PromptSets, LanguageCodesFollowTheComboItems) {
    // The codes do not follow the order of the items.
    EXPECT_EQ(languageCode(PromptLanguageItem::English), 0);
    EXPECT_EQ(languageCode(PromptLanguageItem::Spanish), 5);
    EXPECT_EQ(languageCode(PromptLanguageItem::French), 6);
    EXPECT_EQ(languageCode(PromptLanguageItem::German), 8);
    EXPECT_EQ(languageCode(PromptLanguageItem::Russian), 3);
}

TEST(ScVariantTables, VariantByteChoosesTable) {
    // Tables B and C repeat A with every entry but the last lowered by 4 and by 8: 0x13 becomes
    // 0x0F in B and 0x0B in C, and the final 0x04 stays the same.
    const ScVariantBytes tableA = {0x13, 0x0D, 0x0F, 0x11, 0x13, 0x15, 0x17, 0x19, 0x1B, 0x04};
    const ScVariantBytes tableB = {0x0F, 0x09, 0x0B, 0x0D, 0x0F, 0x11, 0x13, 0x15, 0x17, 0x04};
    const ScVariantBytes tableC = {0x0B, 0x05, 0x07, 0x09, 0x0B, 0x0D, 0x0F, 0x11, 0x13, 0x04};
    // Variant bytes 0, 4 and 255 all fall back to table A.
    EXPECT_EQ(ScVariantTable(0), tableA);
    EXPECT_EQ(ScVariantTable(255), tableA);
    EXPECT_EQ(ScVariantTable(4), tableA);
    EXPECT_EQ(ScVariantTable(1), tableC);
    EXPECT_EQ(ScVariantTable(2), tableB);
    EXPECT_EQ(ScVariantTable(3), tableB);

    CodePlug plug;
    plug[1066] = 1;
    // Byte 1066 set to 1 selects table C. Setting byte 233 to 8 beforehand shows that the write
    // covers the table's last byte as well.
    plug[233] = 8;
    applyScVariantTable(plug);
    EXPECT_EQ(std::vector<std::uint8_t>(&plug[224], &plug[234]),
              std::vector<std::uint8_t>(tableC.begin(), tableC.end()));
}

TEST(BatteryTable, ThirteenVoltagesDescending) {
    // The thirteen bytes must fall strictly from 0x9E to 0x64.
    EXPECT_EQ(BatteryTable, (std::array<std::uint8_t, 13>{0x9E, 0x99, 0x94, 0x8F, 0x8B, 0x86, 0x81,
                                                          0x7C, 0x77, 0x72, 0x6D, 0x69, 0x64}));
}

}  // namespace
}  // namespace kv350
