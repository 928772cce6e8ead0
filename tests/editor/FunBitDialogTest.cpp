// The function-bit dialog, opened modally by the buttons of the capcode group:
// what it loads for each capcode, the bits each control writes, and the
// summary of the main window after "OK".
#include <QApplication>
#include <QTimer>
#include <functional>

#include "editor/FreqCapFixture.h"
#include "editor/Frmfunbitset.h"
#include "ui_Frmfunbitset.h"

namespace kv350 {
namespace {

class FunctionBitDialog : public test::FreqCapFixture {
protected:
    TfmFunBitSet& dialog() { return window->funBitDialog(); }

    // Clicks the "Function Bit" button of capcode c; once the dialog is up,
    // runs `act` on it and clicks "OK".
    void openFor(int c, const std::function<void(TfmFunBitSet&)>& act) {
        // The click on the capcode's button returns only once the modal dialog has closed, so all
        // work on the dialog runs from a 5 ms timer inside the dialog's own event loop; acted
        // records that this happened.
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Ticks that come before the dialog is up, or while another modal widget is active, do
            // nothing and wait for the next one.
            if (QApplication::activeModalWidget() != &dialog()) return;
            // Stopped before acting, so no later tick can run act a second time while the OK click
            // is being handled.
            poll.stop();
            act(dialog());
            acted = true;
            QTest::mouseClick(dialog().form().btnOK, Qt::LeftButton);
        });
        poll.start(5);
        QTest::mouseClick(window->btnFunBit[c], Qt::LeftButton);
        // Still false means the dialog never became the active modal widget and the OK click never
        // happened.
        EXPECT_TRUE(acted);
        EXPECT_FALSE(dialog().isVisible());
    }
    // A real mouse click toggles the box, so the dialog's own handlers run as they would for a
    // user.
    static void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton); }
};

TEST_F(FunctionBitDialog, OpensCentredForItsCapcodeAndChangesNothingByItself) {
    // Capcode 3 in bytes 909, 49..50 and 932..935; the neighbouring capcodes
    // hold other values so that a wrong position shows.
    const Image image = imageWith({{909, 0xA5},
                                   {49, 0x24},
                                   {50, 0x61},
                                   {932, 0},
                                   {933, 16},
                                   {934, 255},
                                   {935, 2},
                                   {908, 0x00},
                                   {910, 0xFF},
                                   {47, 0x00},
                                   {51, 0x33},
                                   {928, 9},
                                   {936, 9}});
    openImage(image);
    // Button index 2 belongs to capcode 3, which the dialog shows as "#03".
    openFor(2, [&](TfmFunBitSet& d) {
        EXPECT_EQ(d.form().lblCapNum->text(), "#03");
        EXPECT_EQ(d.size(), QSize(507, 237));
        EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(d.isModal());
        // Centred on the main window's frame, with up to 2 pixels allowed between the two centres
        // for rounding.
        const QPoint offset = d.geometry().center() - window->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2);
        const std::vector<bool> enabled = {true, false, true, false};
        const std::vector<bool> priority = {true, false, true, false};  // 0xA0: bits 7 and 5
        const std::vector<int> display = {2, 4, -1, 1};                 // code 6 has no item
        const std::vector<int> type = {0, 14, 15, -1};                  // type 2 has no item
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const std::size_t n = std::size_t(i);
            EXPECT_EQ(d.chkFunEn[i]->isChecked(), enabled[n]);
            EXPECT_EQ(d.chkFunPrior[i]->isChecked(), priority[n]);
            EXPECT_EQ(d.cboFunMsgDisp[i]->currentIndex(), display[n]);
            EXPECT_EQ(d.cboFunMsgType[i]->currentIndex(), type[n]);
        }
    });
    // Opening the dialog and confirming without touching a control writes no byte back.
    EXPECT_EQ(plug.image(), image);
    EXPECT_EQ(ui().lblFBMsgType2->text(), "PEG?");
}

TEST_F(FunctionBitDialog, EachControlWritesOnlyItsOwnBitsOfItsCapcode) {
    // Each case starts again from this image, so the bytes one case writes never carry into the
    // next.
    const Image base = imageWith(
        {{911, 0x0F}, {908, 0x00}, {237, 0xA0}, {238, 0x12}, {52, 0x30}, {937, 7}, {935, 0}});
    struct Case {
        const char* what;
        int capcode;
        std::function<void(TfmFunBitSet&)> act;
        int offset;
        std::uint8_t value;
    };
    // Worked example: the priority of A for capcode 1 turns byte 911 from 0x0F into 0x8F, setting
    // bit 7 alone, and the enable of D turns byte 237 from 0xA0 into 0xA8, bit 3 alone; every
    // other bit of each byte must stay as it was.
    const Case cases[] = {
        {"priority of A, capcode 1", 0, [](TfmFunBitSet& d) { click(d.chkFunPrior[0]); }, 911,
         0x8F},
        {"enable of D, capcode 1", 0, [](TfmFunBitSet& d) { click(d.chkFunEn[3]); }, 237, 0xA8},
        {"Ideo for A, capcode 1", 0, [](TfmFunBitSet& d) { pick(d.cboFunMsgDisp[0], 3); }, 238,
         0x32},
        {"enable of C, capcode 2", 1, [](TfmFunBitSet& d) { click(d.chkFunEn[2]); }, 908, 0x04},
        {"priority of C, capcode 2", 1, [](TfmFunBitSet& d) { click(d.chkFunPrior[2]); }, 908,
         0x20},
        {"Mail Drop 1 for D, capcode 3", 2, [](TfmFunBitSet& d) { pick(d.cboFunMsgType[3], 1); },
         935, 3},
        {"Tone Only for D, capcode 4", 3, [](TfmFunBitSet& d) { pick(d.cboFunMsgDisp[3], 4); }, 52,
         0x34},
        {"Mail Drop E for B, capcode 4", 3, [](TfmFunBitSet& d) { pick(d.cboFunMsgType[1], 14); },
         937, 16},
        {"Group for B, capcode 4", 3, [](TfmFunBitSet& d) { pick(d.cboFunMsgType[1], 15); }, 937,
         255},
        {"Personal for B, capcode 4", 3, [](TfmFunBitSet& d) { pick(d.cboFunMsgType[1], 0); }, 937,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openImage(base);
        openFor(c.capcode, c.act);
        // Exactly one byte may differ from the base, the one the case names.
        EXPECT_EQ(changedSince(base), std::vector<int>{c.offset});
        EXPECT_EQ(plug[std::size_t(c.offset)], c.value);
    }
}

TEST_F(FunctionBitDialog, SummaryShowsTheChangesAfterOk) {
    // Clearing bytes 908, 47 and 48 makes the summary row of button 1 start as "----".
    openImage(imageWith({{908, 0x00}, {47, 0x00}, {48, 0x00}}));
    ASSERT_EQ(ui().lblCapFBEn1->text(), "----");
    openFor(1, [](TfmFunBitSet& d) {
        click(d.chkFunEn[0]);
        click(d.chkFunEn[1]);
        click(d.chkFunPrior[3]);
        pick(d.cboFunMsgDisp[2], 2);
    });
    // One letter per function, A to D: the two enables and the priority of D show as V, and only
    // the third display letter changes with the pick.
    EXPECT_EQ(ui().lblCapFBEn1->text(), "VV--");
    EXPECT_EQ(ui().lblCapFBPri1->text(), "---V");
    EXPECT_EQ(ui().lblFBMsgDisp1->text(), "NNAN");
}

}  // namespace
}  // namespace kv350
