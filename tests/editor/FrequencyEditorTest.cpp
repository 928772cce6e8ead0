// The group "Frequency" and the synthesizer panel: band, baud and channel picks,
// the frequency entry with its band and raster checks, the words it stores,
// and the display rebuilt from a loaded image.
#include <algorithm>

#include "editor/FreqCapFixture.h"

namespace kv350 {
namespace {
using test::FreqCapFixture;

using Bytes = std::vector<std::uint8_t>;

struct WorkedExample {
    const char* name;
    int band;
    int channel;  // item of cboChannel, band 0 only
    const char* entry;
    Bytes digits, rWord, nWord;
    std::uint8_t stepCode;
    const char *pllR, *pllN, *mutl, *channelText;
};
void PrintTo(const WorkedExample& e, std::ostream* os) {
    *os << e.name;
}

class FrequencyWorkedExamples : public FreqCapFixture,
                                public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(FrequencyWorkedExamples, TypedEntryStoresDigitsAndWordsByteForByte) {
    const WorkedExample& e = GetParam();
    pick(ui().cboFreqRange, e.band);
    if (e.band == 0) pick(ui().cboChannel, e.channel);
    // Wipe what the picks computed, so that only the typed entry can fill it.
    std::fill_n(plug.data() + 912, 14, std::uint8_t{0});
    const Image before = plug.image();

    typeAndEnter(ui().edtFreq, e.entry);

    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(ui().edtNull->hasFocus());
    EXPECT_EQ(bytesAt(912, 7), e.digits);
    EXPECT_EQ(plug[919], e.stepCode);
    EXPECT_EQ(bytesAt(920, 3), e.rWord);
    EXPECT_EQ(bytesAt(923, 3), e.nWord);
    for (int offset : changedSince(before)) {
        EXPECT_TRUE(offset >= 912 && offset <= 925) << "byte " << offset;
    }
    EXPECT_EQ(ui().lblPLLR->text(), e.pllR);
    EXPECT_EQ(ui().lblPLLN->text(), e.pllN);
    EXPECT_EQ(ui().lblMUTL->text(), e.mutl);
    EXPECT_EQ(ui().lblChannel->text(), e.channelText);
    EXPECT_EQ(ui().edtFreq->text(), e.entry);  // derived back from the N word
}

// clang-format off
const WorkedExample kWorkedExamples[] = {
    // name, band, channel item, entry, digits, R word, N word, step code, PLL-R, PLL-N, MUTL, channel
    {"LowBandAt6250Hz", 0, 0, "15300000", {1, 5, 3, 0, 0, 0, 0}, {0x00, 0x1A, 0x31},
     {0x00, 0xA4, 0x80}, 1, "1A31", "A480", "1", "6.25KHz"},
    {"LowBandAuto", 0, 1, "15300000", {1, 5, 3, 0, 0, 0, 0}, {0x00, 0x82, 0xF1},
     {0x03, 0x36, 0x80}, 7, "82F1", "33680", "1", "1.25KHz"},
    {"MidBand", 1, 0, "46000000", {4, 6, 0, 0, 0, 0, 0}, {0x00, 0x4E, 0x91},
     {0x02, 0x24, 0x40}, 1, "4E91", "22440", "3", "6.25KHz"},
    {"HighBand", 2, 0, "93101250", {9, 3, 1, 0, 1, 2, 5}, {0x00, 0x28, 0x01},
     {0x02, 0x38, 0x82}, 3, "2801", "23882", "5", "12.50KHz"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Bands, FrequencyWorkedExamples, ::testing::ValuesIn(kWorkedExamples),
                         [](const auto& info) { return std::string(info.param.name); });

using FrequencyEntry = FreqCapFixture;

TEST_F(FrequencyEntry, BandLimitsAreInclusiveAndRefusalsChangeNothing) {
    struct Case {
        int band;
        QString text;
        bool paste;
        QString refusal;  // empty: accepted
    };
    const QString low = "Frequency setting error(130000000 < = Frequency < =180000000 )";
    const QString mid = "Frequency setting error(400000000 < = Frequency < =499000000 )";
    const Case cases[] = {
        {0, "13000000", false, {}},
        {0, "18000000", false, {}},
        {0, "18000001", false, low},  // 180 MHz plus 10 Hz
        {0, "12999999", false, low},
        {1, "49900001", false, mid},
        {1, "39999999", false, mid},
        {0, "15.3", true, low},  // no decimal number: refused like a range error
        {0, "1530000x", true, low},
        {0, "-1530000", true, low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        pick(ui().cboFreqRange, c.band);
        pick(ui().cboChannel, 0);
        messages.clear();
        const Image before = plug.image();
        if (c.paste)
            pasteAndLeave(ui().edtFreq, c.text);
        else
            typeAndEnter(ui().edtFreq, c.text);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_EQ(ui().edtFreq->text(), c.text);
            EXPECT_NE(plug.image(), before);
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, c.refusal);
        EXPECT_EQ(messages.shown()[0].caption, "RM-C38");
        EXPECT_EQ(messages.shown()[0].icon, toolkit::MessageIcon::Warning);
        EXPECT_TRUE(ui().edtFreq->hasFocus());
        EXPECT_EQ(ui().edtFreq->text(), c.text);
        EXPECT_EQ(plug.image(), before);
    }
}

TEST_F(FrequencyEntry, EntriesOffTheRasterAreRefusedAndStoreNothing) {
    struct Case {
        int channel;  // 0 "6.25KHz", 1 "Auto"
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {1, "15300125", true},  // 153.00125 MHz on the 1.25 kHz raster
        {0, "15300125", false},
        {1, "15300100", false},  // 153.001 MHz: on neither raster
        {0, "15300100", false},
    };
    pick(ui().cboFreqRange, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        typeAndEnter(ui().edtFreq, "15300000");  // on both rasters
        pick(ui().cboChannel, c.channel);
        messages.clear();
        const Image before = plug.image();
        typeAndEnter(ui().edtFreq, c.text);
        if (c.accepted) {
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_EQ(plug[919], 7);
            EXPECT_EQ(bytesAt(923, 3), (Bytes{0x03, 0x36, 0x82}));
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "Channel Spacing Error!");
        EXPECT_EQ(messages.shown()[0].caption, "KV350");
        EXPECT_TRUE(ui().edtFreq->hasFocus());
        EXPECT_EQ(plug.image(), before);  // the step code included
    }
}

// A channel pick checks the entry again with the new raster. Refused, it keeps
// the stored step code, so the code still matches the divider words and the
// next load shows the same frequency.
TEST_F(FrequencyEntry, RefusedChannelPickKeepsTheStoredRaster) {
    pick(ui().cboFreqRange, 0);
    pick(ui().cboChannel, 1);
    typeAndEnter(ui().edtFreq, "15300125");
    ASSERT_EQ(plug[919], 7);
    const Image before = plug.image();

    pick(ui().cboChannel, 0);

    EXPECT_EQ(messages.texts(), std::vector<QString>{"Channel Spacing Error!"});
    EXPECT_EQ(plug.image(), before);
    EXPECT_EQ(ui().cboChannel->currentIndex(), 1);
    EXPECT_EQ(frequency().StepHz, 1250);
    EXPECT_TRUE(ui().edtFreq->hasFocus());
    window->RefreshEditors();
    EXPECT_EQ(ui().edtFreq->text(), "15300125");
    EXPECT_EQ(ui().lblChannel->text(), "1.25KHz");

    // An accepted switch stores the new raster and its words.
    typeAndEnter(ui().edtFreq, "15300000");
    pick(ui().cboChannel, 0);
    EXPECT_EQ(plug[919], 1);
    EXPECT_EQ(bytesAt(923, 3), (Bytes{0x00, 0xA4, 0x80}));
}

TEST_F(FrequencyEntry, LeavingTheEditEmptyShowsTheStoredFrequencyAgain) {
    const Image before = plug.image();
    focusIn(ui().edtFreq);
    EXPECT_TRUE(ui().edtFreq->text().isEmpty());  // entering clears it
    QTest::keyClick(ui().edtFreq, Qt::Key_Return);
    EXPECT_EQ(ui().edtFreq->text(), "15300000");
    pasteAndLeave(ui().edtFreq, "   ");
    EXPECT_EQ(ui().edtFreq->text(), "15300000");
    EXPECT_EQ(plug.image(), before);
    EXPECT_TRUE(messages.shown().empty());
}

using FrequencyPicks = FreqCapFixture;

TEST_F(FrequencyPicks, BandPickSetsBaudChannelControlAndTheBandFrequency) {
    struct Case {
        int band;
        int baudItem;
        std::uint8_t baudCode, paramA, paramB, bandCode;
        const char* entry;
        Bytes nWord;
    };
    const Case cases[] = {
        {2, 2, 1, 5, 31, 0x60, "93101250", {0x02, 0x38, 0x82}},
        {1, 1, 3, 2, 17, 0x60, "46000000", {0x02, 0x24, 0x40}},
        {0, 1, 3, 2, 17, 0x80, "15300000", {0x00, 0xA4, 0x80}},
    };
    pick(ui().cboChannel, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        pick(ui().cboFreqRange, c.band);
        EXPECT_EQ(ui().cboBaudRate->currentIndex(), c.baudItem);
        EXPECT_EQ(plug.get(field::BaudRate), c.baudCode);
        EXPECT_EQ(plug[882], c.paramA);
        EXPECT_EQ(plug[883], c.paramB);
        EXPECT_EQ(plug[65], c.bandCode);
        EXPECT_EQ(ui().edtFreq->text(), c.entry);
        EXPECT_EQ(bytesAt(923, 3), c.nWord);
        EXPECT_EQ(ui().cboChannel->isVisible(), c.band == 0);
        EXPECT_EQ(ui().lblChannel->isVisible(), c.band != 0);
    }
    EXPECT_TRUE(messages.shown().empty());
}

// A band pick stores the band's own step; back in the low band, its raster is
// the one the channel combo was set to, not the other band's.
TEST_F(FrequencyPicks, TheLowBandsRasterSurvivesATripThroughTheOtherBands) {
    struct Case {
        int channel;
        std::uint8_t stepCode;
        Bytes rWord, nWord;
        const char* channelText;
    };
    const Case cases[] = {
        {1, 7, {0x00, 0x82, 0xF1}, {0x03, 0x36, 0x80}, "1.25KHz"},
        {0, 1, {0x00, 0x1A, 0x31}, {0x00, 0xA4, 0x80}, "6.25KHz"},
    };
    for (const Case& c : cases) {
        for (int other : {1, 2, 1}) {
            SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", band " << other);
            pick(ui().cboFreqRange, 0);
            pick(ui().cboChannel, c.channel);
            ASSERT_EQ(plug[919], c.stepCode);
            pick(ui().cboFreqRange, other);
            EXPECT_EQ(plug[919], other == 1 ? 1 : 3);
            pick(ui().cboFreqRange, 0);
            EXPECT_EQ(ui().cboChannel->currentIndex(), c.channel);
            EXPECT_EQ(plug[919], c.stepCode);
            EXPECT_EQ(bytesAt(920, 3), c.rWord);
            EXPECT_EQ(bytesAt(923, 3), c.nWord);
            EXPECT_EQ(ui().lblChannel->text(), c.channelText);
        }
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FrequencyPicks, BaudAndBandwidthPicksWriteOnlyTheirBits) {
    plug[885] = 0xCF;  // carried bits around the baud code
    plug[57] = 0xFB;   // every option bit but the bandwidth
    struct Case {
        int item;
        std::uint8_t byte885, paramA, paramB;
    };
    for (const Case& c : {Case{0, 0xEF, 1, 7}, Case{1, 0xFF, 2, 17}, Case{2, 0xDF, 5, 31}}) {
        pick(ui().cboBaudRate, c.item);
        EXPECT_EQ(plug[885], c.byte885) << c.item;
        EXPECT_EQ(plug[882], c.paramA);
        EXPECT_EQ(plug[883], c.paramB);
    }
    pick(ui().cboBandwidth, 1);
    EXPECT_EQ(plug[57], 0xFF);
    pick(ui().cboBandwidth, 0);
    EXPECT_EQ(plug[57], 0xFB);
}

using FrequencyLoad = FreqCapFixture;

// Open selects the band from the first frequency digit before the refresh, so
// the multiplier shown is the loaded band's; other digits keep the band.
TEST_F(FrequencyLoad, FirstDigitSelectsTheBandAndMultiplier) {
    struct Case {
        std::uint8_t digit;
        int band;
        const char* mutl;
    };
    const Case sequence[] = {{4, 1, "3"}, {2, 1, "3"}, {9, 2, "5"}, {1, 0, "1"},
                             {3, 1, "3"}, {5, 1, "3"}, {0, 1, "3"}};
    for (const Case& c : sequence) {
        SCOPED_TRACE(int(c.digit));
        openImage(imageWith({{912, c.digit}}));
        EXPECT_EQ(ui().cboFreqRange->currentIndex(), c.band);
        EXPECT_EQ(frequency().PllMultiplier, c.mutl[0] - '0');
        EXPECT_EQ(ui().lblMUTL->text(), c.mutl);
    }
}

TEST_F(FrequencyLoad, CombosShowTheStoredCodesAndForeignOnesBlank) {
    struct Case {
        std::uint8_t byte885, byte57;
        int baudItem, bandwidthItem;
    };
    for (const Case& c : {Case{0x10, 0x04, 2, 1}, Case{0x20, 0x00, 0, 0}, Case{0x3F, 0xFF, 1, 1},
                          Case{0xCF, 0xFB, -1, 0}}) {
        openImage(imageWith({{885, c.byte885}, {57, c.byte57}}));  // asserts the image stays
        EXPECT_EQ(ui().cboBaudRate->currentIndex(), c.baudItem) << int(c.byte885);
        EXPECT_EQ(ui().cboBandwidth->currentIndex(), c.bandwidthItem);
    }
}

TEST_F(FrequencyLoad, DisplayComesFromTheDividerWordAndTheStepCode) {
    // Digits that disagree with the words: the words win.
    openImage(imageWith({{912, 4},
                         {913, 9},
                         {919, 1},
                         {920, 0},
                         {921, 0x4E},
                         {922, 0x91},
                         {923, 0x02},
                         {924, 0x24},
                         {925, 0x40}}));
    EXPECT_EQ(ui().edtFreq->text(), "46000000");
    EXPECT_EQ(ui().lblChannel->text(), "6.25KHz");
    EXPECT_EQ(ui().cboChannel->currentIndex(), 0);
    EXPECT_EQ(ui().lblPLLR->text(), "4E91");

    // A corrupt word times the step needs more than 32 bits: shown in full.
    openImage(imageWith({{919, 5}, {923, 0xFF}, {924, 0xFF}, {925, 0xFF}}));
    EXPECT_EQ(ui().edtFreq->text(), "20973657500");
    EXPECT_EQ(ui().lblPLLN->text(), "FFFFFF");
    EXPECT_EQ(ui().lblChannel->text(), "25.00KHz");
    // Entering the edit gives back the entry's own length.
    focusIn(ui().edtFreq);
    QTest::keyClicks(ui().edtFreq, "1530000000");
    EXPECT_EQ(ui().edtFreq->text(), "15300000");
}

using FrequencyStart = test::MainWindowFixture;

TEST_F(FrequencyStart, DefaultFileSelectsItsBandBeforeTheRefresh) {
    Image image = test::stampedDefaultImage();
    image[912] = 9;
    ASSERT_TRUE(writeTableFile(dir / "default.tbl", image));
    start();
    EXPECT_EQ(ui().cboFreqRange->currentIndex(), 2);
    EXPECT_EQ(ui().lblMUTL->text(), "5");
    EXPECT_EQ(plug.image(), image);
}

TEST_F(FrequencyStart, WithoutDefaultFileTheBuiltInImageIsShown) {
    start();
    EXPECT_EQ(ui().cboFreqRange->currentIndex(), 0);
    EXPECT_EQ(ui().edtFreq->text(), "15300000");
    EXPECT_EQ(ui().cboChannel->currentIndex(), 1);  // step code 7: "Auto"
    EXPECT_EQ(ui().lblMUTL->text(), "1");
    EXPECT_EQ(ui().lblPLLN->text(), "33680");
    // Until a band is picked both channel controls are shown, the combo on top.
    EXPECT_TRUE(ui().cboChannel->isVisible());
    EXPECT_TRUE(ui().lblChannel->isVisible());
}

}  // namespace
}  // namespace kv350
