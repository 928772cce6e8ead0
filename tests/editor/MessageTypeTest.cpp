// The message-type status grid and its dialog: the grid's texts, the dialog's
// totals and the two limits with their refusals, alert lengths, history counts
// the user could not pick, and the button that opens the dialog.
#include <QTimer>

#include "editor/Frmalertset.h"
#include "editor/MessageTypeStatus.h"
#include "editor/OptionPagesFixture.h"
#include "ui_Frmalertset.h"

namespace kv350 {
namespace {

class MessageTypes : public test::OptionPagesFixture {
protected:
    TfmAlertSet& dialog() { return window->alertSetDialog(); }
    Ui::TfmAlertSet& form() { return dialog().form(); }
    // The dialog as its button shows it, without the modal loop.
    void open() {
        dialog().show();
        QApplication::setActiveWindow(&dialog());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
    }
    std::vector<QString> column(int c) const {
        return {window->lblPGMDAlertLen[c]->text(), window->lblPGMDHistory[c]->text(),
                window->lblPGMDMemory[c]->text()};
    }
    // Moves the focus on within the dialog, the active window.
    void leaveControl() { form().btnOK->setFocus(Qt::TabFocusReason); }
    int historyTotal() const {
        int total = 0;
        for (int k = 0; k < 14; ++k) total += plug[std::size_t(15 + k)];
        return total;
    }
    int memoryTotal() const {
        int total = plug[10];
        for (int k = 0; k < 14; ++k) total += plug[std::size_t(30 + k)];
        return total;
    }
};

TEST_F(MessageTypes, TheBuiltInImageShowsItsGridAndTotals) {
    EXPECT_EQ(column(0), (std::vector<QString>{" 08 ", " 15", " 03 "}));
    for (int c : {1, 3}) EXPECT_EQ(column(c), (std::vector<QString>{" -- ", " 09 ", " 3.0 "}));
    for (int c : {4, 14}) EXPECT_EQ(column(c), (std::vector<QString>{" -- ", " 00 ", " 0.5 "}));

    open();
    EXPECT_EQ(form().cgHistory->value(), 41);
    EXPECT_EQ(form().cgHistory->text(), "58%");
    EXPECT_EQ(form().cgMemory->value(), 280);
    EXPECT_EQ(form().cgMemory->text(), "64%");
    EXPECT_EQ(form().cboPGAlertLen->currentText(), "8 sec");
    EXPECT_EQ(form().cboPGMemory->currentText(), "3KB");
    EXPECT_EQ(dialog().cboMDMemory[2]->currentText(), "3.0KB");
    EXPECT_EQ(dialog().cspinMDHistory[0]->value(), 9);
    EXPECT_EQ(dialog().cspinMDHistory[13]->value(), 0);
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());  // loading stores the same values
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MessageTypes, TheDialogIsABorderlessFormCentredOverTheWindow) {
    open();
    EXPECT_TRUE(dialog().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog().size(), QSize(530, 566));
    EXPECT_EQ(dialog().geometry().center(), window->frameGeometry().center());
    EXPECT_EQ(form().Panel1->geometry(), dialog().rect());
    EXPECT_EQ(form().Panel1->palette().color(QPalette::Window), QColor(245, 245, 245));
    EXPECT_EQ(form().cgMemory->maximum(), 432);
    EXPECT_EQ(form().cgHistory->maximum(), 70);
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(toolkit::tagOf(dialog().cspinMDHistory[k]), k);
        EXPECT_EQ(dialog().cboMDAlertLen[k]->count(), 4);
        EXPECT_EQ(dialog().cboMDMemory[k]->count(), 6);
    }
}

TEST_F(MessageTypes, MemoryStaysWithin27KB) {
    // PG 15 KB and mail drops of 2.5, 3.0 and twelve times 0.5 KB: 424 units.
    Image image = imageWith({{10, 240}, {30, 40}, {31, 48}});
    for (int k = 2; k < 14; ++k) image[std::size_t(30 + k)] = 8;
    load(image);
    open();
    EXPECT_EQ(form().cgMemory->value(), 424);

    pick(dialog().cboMDMemory[0], 5);  // 2.5 -> 3.0 KB: exactly 432
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(plug[30], 48);
    EXPECT_EQ(form().cgMemory->value(), 432);

    pick(dialog().cboMDMemory[2], 1);  // one step more is refused
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{"The total amount of memory can not exceed 27KB!"});
    EXPECT_EQ(plug[32], 8);
    EXPECT_EQ(dialog().cboMDMemory[2]->currentIndex(), 0);

    messages.clear();
    pick(form().cboPGMemory, 11);      // 14 KB frees 16 units
    pick(dialog().cboMDMemory[2], 2);  // and 1.5 KB takes them
    EXPECT_EQ(memoryTotal(), 432);
    pick(form().cboPGMemory, 12);  // 15 KB no longer fits
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{"The total amount of memory can not exceed 27KB!"});
    EXPECT_EQ(plug[10], 224);
    EXPECT_EQ(form().cboPGMemory->currentText(), "14KB");
    EXPECT_EQ(form().cgMemory->value(), 432);
}

TEST_F(MessageTypes, HistoryStaysWithin70) {
    // Counts 9 x 5, 4, 6 and seven times 0: stored total 69.
    Image image = test::stampedDefaultImage();
    const std::uint8_t stored[14] = {10, 10, 10, 10, 10, 5, 7, 1, 1, 1, 1, 1, 1, 1};
    std::copy(std::begin(stored), std::end(stored), image.begin() + 15);
    load(image);
    open();
    EXPECT_EQ(form().cgHistory->value(), 69);

    toolkit::SpinEdit* five = dialog().cspinMDHistory[5];
    focusIn(five);
    QTest::keyClick(five, Qt::Key_Up);  // 4 -> 5: total 70
    EXPECT_EQ(plug[20], 6);
    EXPECT_EQ(form().cgHistory->value(), 70);
    EXPECT_TRUE(messages.shown().empty());

    toolkit::SpinEdit* eight = dialog().cspinMDHistory[7];
    focusIn(eight);
    QTest::keyClick(eight, Qt::Key_Up);  // any further raise is refused
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{"The total amount of history can not exceed 70!"});
    EXPECT_EQ(eight->value(), 0);
    EXPECT_EQ(plug[22], 1);
    EXPECT_EQ(historyTotal(), 70);

    messages.clear();
    eight->selectAll();
    QTest::keyClick(eight, Qt::Key_Backspace);  // an empty text stores nothing
    leaveControl();
    EXPECT_EQ(eight->text(), "0");
    EXPECT_EQ(plug[22], 1);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MessageTypes, AStoredHistoryOfZeroShowsMinusOneAndIsKept) {
    load(imageWith({{19, 0}}));  // mail drop 5
    EXPECT_EQ(window->lblPGMDHistory[5]->text(), " -1 ");
    open();
    toolkit::SpinEdit* spin = dialog().cspinMDHistory[4];
    EXPECT_EQ(spin->value(), -1);
    EXPECT_EQ(spin->text(), "-1");
    EXPECT_EQ(plug[19], 0);
    focusIn(spin);
    QTest::keyClick(spin, Qt::Key_Up);  // the user's own range: 0..9
    EXPECT_EQ(plug[19], 1);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(plug[19], 1);

    // A count above 9 is shown too; a step from it lands in the range.
    dialog().hide();
    load(imageWith({{19, 13}}));
    open();
    EXPECT_EQ(spin->value(), 12);
    EXPECT_EQ(plug[19], 13);
    focusIn(spin);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), 9);
    EXPECT_EQ(plug[19], 10);
}

TEST_F(MessageTypes, OpeningOverTheLimitWarnsOncePerCountThatMoves) {
    // Shown before: 9, 9, 9 and 0s. Now seven mail drops hold 9 (total 70 + 7).
    Image image = test::stampedDefaultImage();
    for (int k = 0; k < 14; ++k) image[std::size_t(15 + k)] = k < 7 ? 10 : 1;
    open();
    dialog().hide();
    load(image);
    open();
    // Mail drops 4 to 7 change their shown count; each change is refused.
    EXPECT_EQ(messages.texts(),
              std::vector<QString>(4, "The total amount of history can not exceed 70!"));
    EXPECT_EQ(plug.image(), image);
    EXPECT_EQ(dialog().cspinMDHistory[5]->value(), 9);
    EXPECT_EQ(form().cgHistory->value(), 70);  // the gauge is full
}

TEST_F(MessageTypes, AlertLengthsKeepTheirCodeWhileOff) {
    open();
    pick(dialog().cboMDAlertLen[0], 3);  // "16 sec"
    EXPECT_EQ(plug[55] >> 7, 1);
    EXPECT_EQ(plug[209], 16);
    pick(dialog().cboMDAlertLen[0], 0);  // "Disable" keeps the length
    EXPECT_EQ(plug[55] >> 7, 0);
    EXPECT_EQ(plug[209], 16);
    pick(dialog().cboMDAlertLen[13], 1);  // "Beep" on ME: byte 56, bit 2
    EXPECT_EQ(plug[56], 0x04);
    EXPECT_EQ(plug[222], 0);
    pick(form().cboPGAlertLen, 4);
    EXPECT_EQ(plug[208], 255);
    dialog().hide();
    window->messageTypeStatus().RefreshMessageTypeStatus();
    EXPECT_EQ(window->lblPGMDAlertLen[1]->text(), " -- ");
    EXPECT_EQ(window->lblPGMDAlertLen[14]->text(), " BP ");
    EXPECT_EQ(window->lblPGMDAlertLen[0]->text(), " CT ");

    // Codes the combos do not offer leave the cells and the combos as they were.
    load(imageWith({{208, 0}, {55, 0x80}, {209, 5}}));
    EXPECT_EQ(window->lblPGMDAlertLen[0]->text(), " CT ");
    EXPECT_EQ(window->lblPGMDAlertLen[1]->text(), " -- ");
    open();
    EXPECT_EQ(form().cboPGAlertLen->currentText(), "continuos");
    EXPECT_EQ(dialog().cboMDAlertLen[0]->currentText(), "Disable");
}

TEST_F(MessageTypes, TheButtonOpensTheDialogModallyAndTheGridFollows) {
    bool sawModal = false;
    QTimer::singleShot(50, [&] {
        sawModal = QApplication::activeModalWidget() == &dialog();
        pick(dialog().cboMDAlertLen[1], 2);
        pick(dialog().cboMDMemory[1], 0);
        QTest::mouseClick(form().btnOK, Qt::LeftButton);
    });
    click(ui().btnMsgStatusSet);
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(column(2), (std::vector<QString>{" 01 ", " 09 ", " 0.5 "}));
}

}  // namespace
}  // namespace kv350
