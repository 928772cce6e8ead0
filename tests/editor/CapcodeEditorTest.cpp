// The capcode group: address entry with its key filter and range check, the
// ON, priority, display and type controls of each capcode, the function-bit
// summaries rebuilt from a loaded image, and the auto-increase flags.
#include <algorithm>
#include <cctype>

#include "codeplug/Records.h"
#include "editor/FreqCapFixture.h"

namespace kv350 {
namespace {
using test::FreqCapFixture;

using Bytes = std::vector<std::uint8_t>;

using CapcodeEntry = FreqCapFixture;

// Each case types an address into one capcode edit and checks the three stored bytes. For example,
// 1234560 is 0x12D680, and with the ON bit 0x80 set in the first byte it is stored as 92 D6 80.
TEST_F(CapcodeEntry, AddressesGoToTheirOwnOffsetsAndKeepTheOnBit) {
    struct Case {
        int k;
        bool on;
        const char* typed;
        Bytes stored;
        const char* shown;
    };
    const Case cases[] = {
        {0, true, "1234560", {0x92, 0xD6, 0x80}, "1234560"},
        {0, false, "8", {0x00, 0x00, 0x08}, "0000008"},
        {1, true, "8", {0x80, 0x00, 0x08}, "0000008"},
        {2, false, "2097151", {0x1F, 0xFF, 0xFF}, "2097151"},
        {5, true, "0000012", {0x80, 0x00, 0x0C}, "0000012"},
        {6, false, "5000", {0x00, 0x13, 0x88}, "0005000"},  // capcode 7: 984..986
        {7, true, "5000", {0x80, 0x13, 0x88}, "0005000"},   // capcode 8: 987..989
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        // Capcodes 7 and 8 sit at 984 and 987, away from capcode 1 at 864, so the offset comes
        // from CapcodeOffset rather than from a fixed stride.
        const int o = CapcodeOffset(c.k);
        plug[std::size_t(o)] = c.on ? 0xE0 : 0x60;  // bits 5 and 6 set: cleared by a store
        const Image before = plug.image();
        typeAndEnter(window->edtCap[c.k], c.typed);
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(bytesAt(o, 3), c.stored);
        // Every changed byte must fall inside this capcode's three bytes. A store that spills into
        // a neighbour fails here.
        for (int offset : changedSince(before)) {
            EXPECT_TRUE(offset >= o && offset < o + 3) << "byte " << offset;
        }
        // The edit shows the stored value padded to seven digits, so "8" comes back as "0000008".
        EXPECT_EQ(window->edtCap[c.k]->text(), c.shown);
        EXPECT_TRUE(ui().edtNull->hasFocus());
    }
}

// Typed cases commit with Return, and pasted cases commit by leaving the edit. The text field
// shows the edit's content after the refusal, which is not always what was entered.
TEST_F(CapcodeEntry, OutOfRangeOrNoNumberIsRefusedWithFocusBackAndNothingStored) {
    struct Case {
        const char* text;
        bool paste;
        const char* shown;  // what the edit shows after the refusal
    };
    const Case cases[] = {
        {"7", false, "0000007"},
        {"0", false, "0000000"},
        {"2097152", false, "2097152"},
        {"12345678", false, "12345678"},  // no length limit: the range check refuses it
        {"99999999999999999999999", false, "99999999999999999999999"},
        {"12a4", true, "12a4"},
        {"-5", true, "-000005"},
        {"1 234", true, "1 234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        const Image before = plug.image();
        if (c.paste)
            pasteAndLeave(ui().edtCap3, c.text);
        else
            typeAndEnter(ui().edtCap3, c.text);
        // Exactly one message per refusal, with the caption "KV350", and the image must be
        // unchanged.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.lastText(), "Please insert a number between 8 to 2097151!");
        EXPECT_EQ(messages.shown()[0].caption, "KV350");
        // The focus returns to the refused edit instead of moving to edtNull.
        EXPECT_TRUE(ui().edtCap3->hasFocus());
        EXPECT_EQ(ui().edtCap3->text(), c.shown);
        EXPECT_EQ(plug.image(), before);
    }
}

TEST_F(CapcodeEntry, KeyFilterOfCapcodeAndFrequencyEditsPassesDigitsAndControlKeys) {
    struct Case {
        QLineEdit* edit;
        const char* keys;
        const char* kept;
    };
    const Case cases[] = {{ui().edtCap2, "12a3.9\b", "123"},
                          {ui().edtFreq, "1530x00\b000", "15300000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        messages.clear();
        focusIn(c.edit);
        // Printable non-digits are refused with one message each, while "\b" is let through and
        // erases. For example, "12a3.9\b" refuses 'a' and '.', giving two messages, and keeps
        // "123".
        QTest::keyClicks(c.edit, c.keys);
        EXPECT_EQ(c.edit->text(), c.kept);
        EXPECT_TRUE(c.edit->hasFocus());
        const std::string keys = c.keys;
        const auto refused = std::count_if(keys.begin(), keys.end(),
                                           [](char k) { return k >= ' ' && !std::isdigit(k); });
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>(std::size_t(refused), "Please insert a numeric!"));
        // Delete (as X11 sends it, with the DEL character as its text) edits,
        // like Backspace and the arrow keys: it types nothing.
        messages.clear();
        QTest::keyClick(c.edit, Qt::Key_Home);
        QTest::sendKeyEvent(QTest::Click, c.edit, Qt::Key_Delete, char(0x7F), Qt::NoModifier);
        EXPECT_EQ(c.edit->text(), QString(c.kept).mid(1));
        EXPECT_TRUE(messages.shown().empty());
        // The first digit removed by Delete is typed back, so the committed value equals kept.
        QTest::keyClick(c.edit, c.kept[0]);
        QTest::keyClick(c.edit, Qt::Key_Return);  // commits through edtNull
        EXPECT_TRUE(ui().edtNull->hasFocus());
        // The values are compared as numbers because the capcode edit is reformatted to "0000123"
        // after the commit.
        EXPECT_EQ(c.edit->text().toLongLong(), QString(c.kept).toLongLong());
    }
    // Capcode index 2 received 123 through edtCap2, which lies inside the range of 8 to 2097151.
    EXPECT_EQ(readCapcode(plug, 2).value, 123u);
}

TEST_F(CapcodeEntry, LeavingAnEditEmptyShowsEveryStoredAddressAgain) {
    const Image before = plug.image();
    // edtCap5 is filled from code with text it never stored. The refresh must overwrite it too.
    ui().edtCap5->setText("junk");
    focusIn(ui().edtCap0);
    EXPECT_TRUE(ui().edtCap0->text().isEmpty());  // entering clears it
    // An empty commit stores nothing. Instead it rewrites all eight edits from the image, as seven
    // zero-padded digits.
    QTest::keyClick(ui().edtCap0, Qt::Key_Return);
    for (int k = 0; k < kCapcodeCount; ++k) {
        EXPECT_EQ(
            window->edtCap[k]->text().toStdString(),
            QStringLiteral("%1").arg(readCapcode(plug, k).value, 7, 10, QChar('0')).toStdString());
    }
    EXPECT_EQ(plug.image(), before);
    EXPECT_TRUE(messages.shown().empty());
}

// The write operation puts "capcode + 1" into edtCap0 or edtCap1 and runs the
// exit handler for it.
TEST_F(CapcodeEntry, ExitHandlerRunFromCodeStoresOrRefusesTheGivenEdit) {
    ui().edtCap1->setText("1234561");
    // The handler acts on the edit passed to it, so edtCap1's text lands in capcode 1 even though
    // the handler's name refers to edtCap0.
    capcodes().edtCap0Exit(ui().edtCap1);
    EXPECT_EQ(readCapcode(plug, 1).value, 1234561u);
    EXPECT_EQ(ui().edtCap1->text(), "1234561");

    ui().edtCap0->setText("2097152");
    const Image before = plug.image();
    capcodes().edtCap0Exit(ui().edtCap0);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{"Please insert a number between 8 to 2097151!"});
    EXPECT_EQ(plug.image(), before);
}

// Bits 5 and 6 of a foreign first byte count in the display, so the address
// shown lies above the range and committing it unchanged is refused.
TEST_F(CapcodeEntry, ForeignHighBitsShowAboveTheRangeAndAreRefused) {
    openImage(imageWith({{864, 0x72}, {865, 0xD6}, {866, 0x80}}));
    // 72 D6 80 is shown as 0x72D680 = 7526016, with bit 7 left out of the number. Because bit 7 is
    // clear, the ON box is unchecked.
    EXPECT_EQ(ui().edtCap0->text(), "7526016");
    EXPECT_FALSE(ui().chkCapON0->isChecked());
    const Image before = plug.image();
    typeAndEnter(ui().edtCap0, "7526016");
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{"Please insert a number between 8 to 2097151!"});
    EXPECT_EQ(plug.image(), before);
}

using CapcodeOptions = FreqCapFixture;

TEST_F(CapcodeOptions, EachControlWritesOnlyItsOwnBits) {
    // Shared bytes with every neighbouring field set, so that a write into the
    // wrong bits shows.
    const Image base = imageWith(
        {{53, 0x21}, {990, 0x35}, {911, 0xA0}, {941, 7}, {943, 7}, {864, 0x12}, {987, 0x12}});
    struct Case {
        const char* what;
        std::function<void()> act;
        int offset;
        std::uint8_t value;
    };
    // The item index and the stored code differ for the type combos: item 3 stores 5, item 14
    // stores 16, and item 15 stores 255.
    const Case cases[] = {
        {"Mail Drop 3 for capcode 2", [&] { pick(ui().cboCapMsgType1, 3); }, 941, 5},
        {"Group for capcode 2", [&] { pick(ui().cboCapMsgType1, 15); }, 941, 255},
        {"Personal for capcode 2", [&] { pick(ui().cboCapMsgType1, 0); }, 941, 0},
        {"Mail Drop E for capcode 4", [&] { pick(ui().cboCapMsgType3, 14); }, 943, 16},
        {"Tone Only for capcode 1", [&] { pick(ui().cboCapMsgDisp0, 4); }, 53, 0x41},
        {"STD Numeric for capcode 2", [&] { pick(ui().cboCapMsgDisp1, 0); }, 53, 0x20},
        {"Disable for capcode 3", [&] { pick(ui().cboCapMsgDisp2, 5); }, 990, 0x55},
        {"Tone Only for capcode 4", [&] { pick(ui().cboCapMsgDisp3, 4); }, 990, 0x34},
        {"priority of capcode 1", [&] { QTest::mouseClick(ui().chkCapPri0, Qt::LeftButton); }, 911,
         0xA1},
        {"priority of capcode 3", [&] { QTest::mouseClick(ui().chkCapPri2, Qt::LeftButton); }, 911,
         0xA4},
        {"ON of capcode 1", [&] { QTest::mouseClick(ui().chkCapON0, Qt::LeftButton); }, 864, 0x92},
        {"ON of capcode 8", [&] { QTest::mouseClick(ui().chkCapON7, Qt::LeftButton); }, 987, 0x92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from base, so only that case's own byte may differ from base.
        openImage(base);
        c.act();
        EXPECT_EQ(changedSince(base), std::vector<int>{c.offset});
        EXPECT_EQ(plug[std::size_t(c.offset)], c.value);
    }
    // A second click on an ON box clears the bit again.
    QTest::mouseClick(ui().chkCapON7, Qt::LeftButton);
    // After the loop the image still holds the ON8 case, so this click takes 0x92 back to the base
    // value 0x12.
    EXPECT_EQ(plug[987], 0x12);
}

TEST_F(CapcodeOptions, RefreshShowsSummariesAndOptionsFromTheImage) {
    const Image image = imageWith({
        {237, 0xF5}, {911, 0x86}, {238, 0x22}, {239, 0x40},  // capcode 1
        {860, 0},    {861, 5},    {862, 13},   {863, 255},   //
        {908, 0xFF}, {47, 0x57},  {48, 0x01},                // capcode 2
        {928, 1},    {929, 2},    {930, 17},   {931, 254},   //
        {909, 0x00}, {49, 0x34},  {50, 0x12},                // capcode 3
        {932, 3},    {933, 16},   {934, 14},   {935, 0},     //
        {940, 14},   {941, 0},    {942, 255},  {943, 1},     // capcode types
        {53, 0x27},  {990, 0x50},                            // capcode displays
    });
    openImage(image);  // also checks that the refresh changed no byte

    const std::vector<std::vector<QString>> summaries = {
        {"V-V-", "V---", "AATN", "P3BG"},
        {"VVVV", "VVVV", "--NP", "????"},
        {"----", "----", "ITPA", "1ECP"},
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(window->lblCapFBEn[k]->text(), summaries[k][0]);
        EXPECT_EQ(window->lblCapFBPri[k]->text(), summaries[k][1]);
        EXPECT_EQ(window->lblFBMsgDisp[k]->text(), summaries[k][2]);
        EXPECT_EQ(window->lblFBMsgType[k]->text(), summaries[k][3]);
    }
    // Byte 911 = 0x86 has bits 1 and 2 set and bits 0 and 3 clear, which gives this priority
    // pattern.
    const std::vector<bool> priority = {false, true, true, false};
    // An index of -1 marks a code the combo does not offer. Type code 1 at 943 and display nibble
    // 7 (low in 53 = 0x27) have no item.
    const std::vector<int> typeItems = {12, 0, 15, -1}, displayItems = {2, -1, 5, 0};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(window->chkCapPri[k]->isChecked(), priority[std::size_t(k)]);
        EXPECT_EQ(window->cboCapMsgType[k]->currentIndex(), typeItems[std::size_t(k)]);
        EXPECT_EQ(window->cboCapMsgDisp[k]->currentIndex(), displayItems[std::size_t(k)]);
    }
    EXPECT_EQ(ui().cboCapMsgType0->currentText(), "Mail Drop C");
}

TEST_F(CapcodeOptions, AutoIncreaseBoxesSetTheFlagsOnlyAndStartCleared) {
    EXPECT_FALSE(capcodes().AutoIncCap1);
    EXPECT_FALSE(capcodes().AutoIncCap2);
    const Image before = plug.image();
    QTest::mouseClick(ui().chkAutoIncCap1, Qt::LeftButton);
    EXPECT_TRUE(capcodes().AutoIncCap1);
    EXPECT_FALSE(capcodes().AutoIncCap2);
    QTest::mouseClick(ui().chkAutoIncCap2, Qt::LeftButton);
    EXPECT_TRUE(capcodes().AutoIncCap2);
    QTest::mouseClick(ui().chkAutoIncCap1, Qt::LeftButton);
    EXPECT_FALSE(capcodes().AutoIncCap1);
    // The auto-increase boxes only toggle the two flags on the capcode group; the image stays byte
    // for byte the same.
    EXPECT_EQ(plug.image(), before);
}

TEST_F(CapcodeOptions, CapLabelsCarryTheirHints) {
    const char* ordinals[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
    for (int k = 0; k < kCapcodeCount; ++k) {
        auto* label = window->findChild<QLabel*>(QStringLiteral("lblCap%1").arg(k));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Cap #%1").arg(k + 1));
        // Each label's tooltip uses the ordinal of its capcode, matched by index from "1st" for
        // lblCap0 to "8th" for lblCap7.
        EXPECT_EQ(label->toolTip(),
                  QStringLiteral("Please input %1 Capcode( 7 Dec digits between 8 "
                                 "and 2097151 )")
                      .arg(ordinals[k]));
    }
}

}  // namespace
}  // namespace kv350
