// The pager's characters, prompt entries that could spill out of their record,
// and the status grid's texts for values no combo offers.
#include <gtest/gtest.h>

#include "codeplug/MessageTypes.h"
#include "codeplug/PromptText.h"
#include "codeplug/Records.h"

namespace kv350 {
namespace {

TEST(PagerCharacters, EveryByteHasACharacterAndBack) {
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t character = pagerCharOfByte(std::uint8_t(byte));
        EXPECT_EQ(pagerByteOfChar(character), std::uint8_t(byte)) << byte;
    }
    EXPECT_EQ(pagerCharOfByte(0x80), u'€');
    EXPECT_EQ(pagerCharOfByte(0xFC), u'ü');
    EXPECT_EQ(pagerCharOfByte(0x9F), u'Ÿ');
    EXPECT_EQ(pagerCharOfByte(0x81), char16_t(0x81));  // undefined in the code page
    // Characters with no byte: a C1 control the code page replaced, Cyrillic,
    // Latin Extended, a symbol.
    for (char16_t character : {char16_t(0x80), u'Ж', u'ā', u'☃'})
        EXPECT_FALSE(pagerByteOfChar(character)) << int(character);
    EXPECT_FALSE(pagerBytesOfText(u"Menü Ж"));
    EXPECT_EQ(pagerBytesOfText(u"Menü/zurück"), std::string("Men\xFC/zur\xFC"
                                                            "ck"));
}

TEST(PromptEntries, AnEntryThatWouldNotFitItsRecordIsRefusedWhole) {
    CodePlug plug;
    const Image before = plug.image();
    // 40 leading spaces leave 25 beyond the indent of 15: more than 18 text bytes.
    EXPECT_EQ(storePromptEntry(plug, 30, std::string(40, ' ') + "A"), PromptStoreResult::TooLong);
    EXPECT_EQ(storePromptEntry(plug, 29, std::string(19, 'B')), PromptStoreResult::TooLong);
    EXPECT_EQ(plug.image(), before);

    EXPECT_EQ(storePromptEntry(plug, 30, std::string(33, ' ')), PromptStoreResult::Stored);
    EXPECT_EQ(plug[964] & 0x0F, 15);
    EXPECT_EQ(plug[965], 18);
    EXPECT_EQ(storePromptEntry(plug, 29, "  CHIRP"), PromptStoreResult::Stored);
    EXPECT_EQ(plug[944], 0x42);
    EXPECT_EQ(plug[945], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&plug.image()[946]), 5), "CHIRP");
    EXPECT_EQ(plug[59] & 0x03, 2);  // only the logo's entry sets the logo mode
}

TEST(StatusGridTexts, ValuesNoComboOffers) {
    EXPECT_EQ(mdHistoryCellText(0), " -1 ");
    EXPECT_EQ(mdHistoryCellText(255), " 254 ");
    EXPECT_EQ(mdMemoryCellText(48), " 3.0 ");
    EXPECT_EQ(mdMemoryCellText(4), " 0.3 ");  // 0.25 KB, half up
    EXPECT_EQ(mdMemoryCellText(1), " 0.1 ");
    EXPECT_EQ(mdMemoryCellText(255), " 15.9 ");
    EXPECT_EQ(pgMemoryCellText(255), " 15 ");
    EXPECT_EQ(pgMemoryCellText(0), " 00 ");
    EXPECT_EQ(pgAlertCellText(0), std::nullopt);
    EXPECT_EQ(mdAlertCellText(true, 2), std::nullopt);
    EXPECT_EQ(mdAlertCellText(false, 2), " -- ");
}

}  // namespace
}  // namespace kv350
