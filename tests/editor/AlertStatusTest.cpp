// The page "Alert & Status": combos that share bits, the battery order warning,
// the option boxes and what they show or hide, the pager menu list, the manual
// password, the contrast preview, the SC boxes, and a refresh that writes
// nothing back.
#include <QLabel>

#include "editor/OptionPagesFixture.h"
#include "toolkit/SpinEdit.h"

namespace kv350 {
namespace {

class AlertStatusPage : public test::OptionPagesFixture {
protected:
    void SetUp() override {
        OptionPagesFixture::SetUp();
        showPage(ui().TabSheet2);
    }
    std::uint8_t lowNibble(int offset) const { return plug[std::size_t(offset)] & 0x0F; }
};

TEST_F(AlertStatusPage, LockoutAndOutOfRangeShareTheirBitsAsThePagerReadsThem) {
    pick(ui().cboSeqLock, 3);  // "120 sec.": on, time 2
    EXPECT_EQ(lowNibble(60), 0b1010);
    pick(ui().cboSeqLock, 5);  // "240 sec." keeps the time
    EXPECT_EQ(lowNibble(60), 0b1110);
    load(plug.image());
    EXPECT_EQ(ui().cboSeqLock->currentIndex(), 5);
    pick(ui().cboSeqLock, 0);
    EXPECT_EQ(lowNibble(60), 0);
    EXPECT_EQ(plug[60] & 0xF0, 0x40);  // reminder gap and READ-key bits untouched

    pick(ui().cboOutOfRange, 4);  // "10 min.": on, time 3
    EXPECT_EQ(plug[61] & 0x0E, 0b1110);
    pick(ui().cboOutOfRange, 0);  // only the on bit goes
    EXPECT_EQ(plug[61] & 0x0E, 0b0110);
    load(plug.image());
    EXPECT_EQ(ui().cboOutOfRange->currentIndex(), 0);
    load(imageWith({{60, 0x0B}, {61, 0x0C}}));  // on with times 3 and 2
    EXPECT_EQ(ui().cboSeqLock->currentIndex(), 4);
    EXPECT_EQ(ui().cboOutOfRange->currentIndex(), 3);
}

TEST_F(AlertStatusPage, BatteryLevelsOutOfOrderAreWarnedAboutButKept) {
    ASSERT_EQ(ui().cboBatLev0->currentText(), "1.19V");
    ASSERT_EQ(ui().cboBatLev1->currentText(), "1.29V");
    pick(ui().cboBatLev0, 6);  // Low "1.29V" = Med
    EXPECT_EQ(
        messages.texts(),
        std::vector<QString>{"Waring ! You must let ( Level-High > Level-Med > Level-Low )."});
    EXPECT_EQ(plug[897], 129);
    EXPECT_EQ(plug[896], 129);
    EXPECT_EQ(ui().cboBatLev0->currentText(), "1.29V");

    messages.clear();
    pick(ui().cboBatLev2, 0);  // High "1.58V": Low = Med still
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(plug[899], 158);
    EXPECT_EQ(plug[896], 129);  // the copy follows Low on every change
    messages.clear();
    pick(ui().cboBatLev0, 12);  // "1.00V": in order again
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(plug[896], 100);

    load(imageWith({{897, 120}, {898, 0x8B}}));  // 120 is no table entry
    EXPECT_EQ(ui().cboBatLev0->currentText(), "1.00V");
    EXPECT_EQ(ui().cboBatLev1->currentText(), "1.39V");
}

struct OptionCase {
    QCheckBox* Ui::TfmMain::*box;
    int offset;
    int bit;
    bool inverted;
};

TEST_F(AlertStatusPage, EveryOptionBoxWritesItsOwnBitAndShowsItBack) {
    const OptionCase cases[] = {
        {&Ui::TfmMain::chkAlertVibrate, 58, 5, false},
        {&Ui::TfmMain::chkDispAddr, 57, 7, true},
        {&Ui::TfmMain::chkLongMsg, 59, 2, false},
        {&Ui::TfmMain::chkPushKeyLampOn, 54, 6, false},
        {&Ui::TfmMain::chkLowcellAlert, 57, 6, false},
        {&Ui::TfmMain::chkDuplicateMsg, 57, 3, true},
        {&Ui::TfmMain::chkMsgCount, 57, 4, true},
        {&Ui::TfmMain::chkDiscradErrMsg, 57, 5, true},
        {&Ui::TfmMain::chkAirProg, 59, 5, false},
        {&Ui::TfmMain::chkManualWrite, 61, 4, true},
        {&Ui::TfmMain::chkManualPwdReq, 54, 1, false},
        {&Ui::TfmMain::chkManualFreqModif, 54, 0, true},
        {&Ui::TfmMain::chkManualPwdModif, 59, 6, false},
    };
    for (const OptionCase& c : cases) {
        QCheckBox* box = ui().*c.box;
        SCOPED_TRACE(box->objectName().toStdString());
        const Image before = plug.image();
        const bool wasChecked = box->isChecked();
        EXPECT_EQ(wasChecked, ((plug[std::size_t(c.offset)] >> c.bit & 1) == 1) != c.inverted);
        click(box);
        EXPECT_EQ(changedSince(before), std::vector<int>{c.offset});
        EXPECT_EQ(plug[std::size_t(c.offset)] ^ before[std::size_t(c.offset)], 1 << c.bit);
        box->setChecked(wasChecked);  // from code: no handler, the image stays
        EXPECT_EQ(changedSince(before), std::vector<int>{c.offset});
        load(plug.image());
        EXPECT_EQ(box->isChecked(), !wasChecked);
    }
}

TEST_F(AlertStatusPage, LampAndDisplayChoicesShowTheirDependentOptions) {
    // The READ-key boxes are shown with the key lamp; their bits stay as they are.
    ASSERT_FALSE(ui().chkPushKeyLampOn->isChecked());
    EXPECT_TRUE(ui().chkRDKeyDel->isHidden());
    click(ui().chkPushKeyLampOn);
    EXPECT_FALSE(ui().chkRDKeyDel->isHidden());
    EXPECT_FALSE(ui().chkRDKeyPagerOff->isHidden());
    click(ui().chkRDKeyDel);
    click(ui().chkRDKeyPagerOff);
    EXPECT_EQ(plug[60] & 0x30, 0x30);
    click(ui().chkPushKeyLampOn);
    EXPECT_TRUE(ui().chkRDKeyPagerOff->isHidden());
    EXPECT_EQ(plug[60] & 0x30, 0x30);

    EXPECT_TRUE(ui().chkDirectShowLampOn->isHidden());  // "Page Count"
    pick(ui().cboPagDisp, 1);
    EXPECT_EQ(plug[59] >> 4 & 1, 1);
    EXPECT_FALSE(ui().chkDirectShowLampOn->isHidden());
    click(ui().chkDirectShowLampOn);
    EXPECT_EQ(plug[54] >> 3 & 1, 1);
    load(imageWith({{59, 0x4E}, {54, 0x2E}}));
    EXPECT_TRUE(ui().chkDirectShowLampOn->isHidden());
    EXPECT_TRUE(ui().chkDirectShowLampOn->isChecked());
}

TEST_F(AlertStatusPage, PlainCombosStoreTheirItems) {
    pick(ui().cboRemCapTM, 3);
    EXPECT_EQ(plug[60] >> 6, 3);
    pick(ui().cboReadTimeout, 2);
    EXPECT_EQ(plug[57] & 0x03, 2);
    pick(ui().cboPolarity, 1);
    EXPECT_EQ(plug[884], 0xC0);  // bit 6 is carried
    pick(ui().cboMenuAlert, 4);
    EXPECT_EQ(plug[247], 32);
    pick(ui().cboMenuAlert, 1);
    EXPECT_EQ(plug[247], 5);
}

TEST_F(AlertStatusPage, MenuBoxesPackTheListAndTheListSetsTheBoxes) {
    const auto list = [this] { return std::vector<int>(plug.data() + 192, plug.data() + 199); };
    EXPECT_EQ(list(), (std::vector<int>{16, 17, 18, 19, 20, 21, 22}));
    EXPECT_TRUE(ui().cboMenuAlert->isHidden());
    click(window->chkMenu[0]);
    click(window->chkMenu[3]);
    EXPECT_EQ(list(), (std::vector<int>{255, 255, 17, 18, 20, 21, 22}));
    EXPECT_FALSE(ui().cboMenuAlert->isHidden());
    for (int j : {1, 2, 4, 5, 6}) click(window->chkMenu[j]);
    EXPECT_EQ(list(), std::vector<int>(7, 255));
    EXPECT_EQ(plug[199], 0x17);  // the byte after the list is carried

    // Bytes that name no menu item (an erased pager) enable nothing; the tone
    // combo keeps its item for a code it does not offer.
    pick(ui().cboMenuAlert, 2);
    load(imageWith(
        {{192, 7}, {193, 200}, {194, 255}, {195, 17}, {196, 19}, {197, 0}, {198, 22}, {247, 2}}));
    std::vector<bool> checked;
    for (QCheckBox* box : window->chkMenu) checked.push_back(box->isChecked());
    EXPECT_EQ(checked, (std::vector<bool>{true, false, true, false, true, true, false}));
    EXPECT_FALSE(ui().cboMenuAlert->isHidden());
    EXPECT_EQ(ui().cboMenuAlert->currentIndex(), 2);
    EXPECT_EQ(plug.image()[192], 7);
}

TEST_F(AlertStatusPage, PasswordKeysAreFilteredAndTheNumberStoredAsDigitValues) {
    QLineEdit* edit = ui().edtManualPwd;
    const auto digits = [this] { return std::vector<int>(plug.data() + 892, plug.data() + 896); };
    focusIn(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "7x");
    EXPECT_EQ(messages.texts(), std::vector<QString>{"Please insert a numeric !"});
    EXPECT_EQ(edit->text(), "7");
    QTest::keyClick(edit, Qt::Key_Left);
    // Delete as X11 sends it, with the DEL character as its text: it edits,
    // like Backspace, and shows no message.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, char(0x7F), Qt::NoModifier);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(messages.shown().size(), 1u);
    QTest::keyClick(edit, Qt::Key_7);
    QTest::keyClick(edit, Qt::Key_Return);  // commits through edtNull
    EXPECT_TRUE(ui().edtNull->hasFocus());
    EXPECT_EQ(digits(), (std::vector<int>{0, 0, 0, 7}));

    // A fifth digit with nothing selected commits the four instead.
    messages.clear();
    focusIn(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "4321");
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_TRUE(ui().edtNull->hasFocus());
    EXPECT_EQ(edit->text(), "4321");
    EXPECT_EQ(digits(), (std::vector<int>{4, 3, 2, 1}));
    focusIn(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_9);  // with a selection it replaces it
    EXPECT_EQ(edit->text(), "9");
    EXPECT_TRUE(messages.shown().empty());

    // Left empty, the stored digits come back.
    QTest::keyClick(edit, Qt::Key_Backspace);
    leave();
    EXPECT_EQ(edit->text(), "4321");
}

TEST_F(AlertStatusPage, APastedPasswordThatIsNoNumberInRangeIsRefused) {
    QLineEdit* edit = ui().edtManualPwd;
    for (const char* pasted : {"12345", "-1", "12a", " 12"}) {
        messages.clear();
        const Image before = plug.image();
        focusIn(edit);
        edit->selectAll();
        edit->insert(QString::fromLatin1(pasted));
        leave();
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{"Please insert a number between 0000 to 9999"})
            << pasted;
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), pasted);
        EXPECT_EQ(plug.image(), before);
        edit->clear();  // left empty, the stored password comes back
        leave();
    }
    EXPECT_EQ(edit->text(), "1234");
}

TEST_F(AlertStatusPage, ContrastPreviewDarkensWithTheLevel) {
    auto* spin = ui().cspinContr;
    const auto textGrey = [this] {
        return ui().lblScreen->palette().color(QPalette::WindowText).red();
    };
    EXPECT_EQ(ui().lblScreen->palette().color(QPalette::Window), QColor(205, 205, 205));
    EXPECT_EQ(spin->value(), 4);
    EXPECT_EQ(textGrey(), 90);
    focusIn(spin);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(plug[233], 5);
    EXPECT_EQ(textGrey(), 77);
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_8);
    EXPECT_EQ(plug[233], 8);
    EXPECT_EQ(textGrey(), 38);
    QTest::keyClick(spin, Qt::Key_Backspace);  // an empty text stores nothing
    leave();
    EXPECT_EQ(plug[233], 8);
    EXPECT_EQ(spin->text(), "8");

    // A level outside 1..8 (an erased pager) is shown as it is and not replaced.
    for (std::uint8_t level : {0, 255}) {
        load(imageWith({{233, level}}));
        EXPECT_EQ(spin->value(), level);
        EXPECT_EQ(plug[233], level);
    }
    EXPECT_EQ(textGrey(), (142 - 13 * 255) % 256 + 256);
    focusIn(spin);
    QTest::keyClick(spin, Qt::Key_Down);  // the user's range again: 1..8
    EXPECT_EQ(spin->maximum(), 8);
    EXPECT_EQ(plug[233], 8);
}

TEST_F(AlertStatusPage, ScBoxesExcludeEachOtherAlsoWhenSetFromCode) {
    click(window->chkSC[0]);  // "SC2"
    EXPECT_EQ(plug[1066], 1);
    click(window->chkSC[2]);  // "SC5"
    EXPECT_FALSE(window->chkSC[0]->isChecked());
    EXPECT_EQ(plug[1066], 3);
    click(window->chkSC[2]);
    EXPECT_EQ(plug[1066], 0);
    // The Read operation ticks the box of the variant it found.
    window->chkSC[1]->setChecked(true);
    EXPECT_EQ(plug[1066], 2);
    window->chkSC[0]->setChecked(true);
    EXPECT_FALSE(window->chkSC[1]->isChecked());
    EXPECT_EQ(plug[1066], 1);
    // No refresh touches the boxes.
    load(imageWith({{1066, 3}}));
    EXPECT_TRUE(window->chkSC[0]->isChecked());
    EXPECT_EQ(plug[1066], 3);
}

TEST_F(AlertStatusPage, ARefreshWritesNothingButTheLogoFontCode) {
    // Values the combos and boxes do not offer, as an erased pager or a
    // foreign file brings them.
    const Image foreign =
        imageWith({{54, 0xFF},  {57, 0xFF},  {58, 0xFF},  {59, 0xFF},  {60, 0xFF},  {61, 0xFF},
                   {62, 0xFF},  {63, 0xF1},  {192, 0xFF}, {193, 0x00}, {194, 0x30}, {195, 0x16},
                   {233, 0x00}, {247, 0x00}, {884, 0xFF}, {892, 0x0C}, {893, 0xFF}, {896, 0x00},
                   {897, 0xFF}, {898, 0x00}, {899, 0x78}, {1066, 0x07}});
    load(foreign);
    // Logo font 1 is no item: the item shown stays and its code is written back.
    EXPECT_EQ(ui().cboLogoFont->currentIndex(), 0);
    EXPECT_EQ(changedSince(foreign), std::vector<int>{63});
    EXPECT_EQ(plug[63], 0xF0);
    EXPECT_EQ(ui().edtManualPwd->text(), "1225534");  // bytes above 9 as their numbers
    const Image settled = plug.image();
    load(settled);
    EXPECT_EQ(plug.image(), settled);
}

}  // namespace
}  // namespace kv350
