// The main window shell: start-up, menus, status bar, control arrays, scaling
// and the focus sink.
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalSpy>

#include "editor/MainWindowFixture.h"
#include "toolkit/PanelStatusBar.h"

namespace kv350 {
namespace {
using test::MainWindowFixture;

using MainWindowStart = MainWindowFixture;

// No file is put into `dir` first, so the window starts from the stamped default image, with the
// pager-dependent menus off, the disconnected text shown and `Timer1` already running.
TEST_F(MainWindowStart, WithoutDefaultFileShowsTheStampedDefaultImage) {
    start();
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0");
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
    EXPECT_FALSE(window->pagerMenuEnabled());
    EXPECT_FALSE(ui().mnuRead->isEnabled());
    EXPECT_EQ(window->connectionText(), " The Programmed Board Disconnect !");
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_EQ(window->Timer1.interval(), 3000);
    EXPECT_EQ(ui().PageControl1->currentWidget(), ui().TabSheet1);
    EXPECT_TRUE(messages.shown().empty());
}

// The design size counts the frame; the window starts centred, frame and all,
// with every control at its design geometry.
TEST_F(MainWindowStart, StartsCentredAtTheDesignSizeFrameIncluded) {
    start();
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.size(), QSize(762, 698));
    const QRect screen = toolkit::availableArea(window.get());
    // The left and right margins may differ by one pixel, because an odd gap between the frame and
    // the screen cannot be split evenly.
    EXPECT_NEAR(frame.left() - screen.left(), screen.right() - frame.right(), 1);
    EXPECT_NEAR(frame.top() - screen.top(), screen.bottom() - frame.bottom(), 1);
    EXPECT_EQ(window->scaleX(), 1.0);
    EXPECT_EQ(window->scaleY(), 1.0);
    // The pages end above the status bar also where a window manager's title
    // bar and borders take up to 30 pixels of the height.
    const int frameHeight = frame.height() - window->height();
    EXPECT_LE(ui().PageControl1->geometry().bottom() + (30 - frameHeight),
              ui().centralwidget->height());
    for (const auto& slot : window->layoutSnapshot()) {
        // Prompt edits are skipped here because their widths come from the prompt layout, not from
        // the design geometry.
        if (slot.control->objectName().startsWith("edtPrompt")) continue;  // sized by their layout
        EXPECT_EQ(slot.control->geometry(), slot.geometry)
            << slot.control->objectName().toStdString();
    }
}

TEST_F(MainWindowStart, DisconnectedPanelIsRedAndProgressSitsInPanelOne) {
    start();
    auto* statusBar = static_cast<toolkit::PanelStatusBar*>(ui().StatusBar1);
    const QImage bar = statusBar->grab().toImage();
    bool red = false;
    const QRect panel0 = statusBar->panelRect(0);
    // The scan stops at the first pure red pixel. Its bounds stop one short of `right()` and
    // `bottom()`, since a QRect's right and bottom edges are inclusive.
    for (int x = panel0.left(); x < panel0.right() && !red; ++x)
        for (int y = panel0.top(); y < panel0.bottom() && !red; ++y)
            red = bar.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    EXPECT_EQ(window->PB1->parentWidget(), statusBar);
    EXPECT_EQ(window->PB1->geometry().left(), statusBar->panelRect(1).left());
    EXPECT_EQ(window->PB1->width(), 150);
    EXPECT_TRUE(window->PB1->isVisible());
}

TEST_F(MainWindowStart, MenusCarryTheirShortcuts) {
    start();
    EXPECT_EQ(ui().mnuOpen->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(ui().mnuSave->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(ui().mnuExit->shortcut(), QKeySequence("Ctrl+E"));
    EXPECT_EQ(ui().mnuRead->shortcut(), QKeySequence("F3"));
    EXPECT_EQ(ui().mnuWrite->shortcut(), QKeySequence("F4"));
    EXPECT_EQ(ui().mnuVerfy->shortcut(), QKeySequence("F9"));
    EXPECT_EQ(ui().mnuVerfy->text(), "Verfy");
    EXPECT_EQ(ui().mnuPager->title(), "&Pager");
    window->setPagerMenuEnabled(true);
    EXPECT_TRUE(window->pagerMenuEnabled());
    EXPECT_TRUE(ui().mnuWrite->isEnabled());
}

// On X11 a line edit claims Ctrl+E ("end of line") before shortcuts are
// looked at; offscreen it does not, so this claims it the same way.
class ClaimsCtrlE : public QObject {
public:
    using QObject::QObject;

protected:
    // Accepting ShortcutOverride claims Ctrl+E for the widget, which normally keeps it from being
    // treated as a shortcut. The test then proves that the window still routes the key to the Exit
    // menu item.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_E || key->modifiers() != Qt::ControlModifier) return false;
        event->accept();
        return true;
    }
};

// The menu's shortcut wins, from the invisible focus edit and from any edit.
TEST_F(MainWindowStart, CtrlEExitsWhateverEditHoldsTheFocus) {
    // Each pass calls start() again, which replaces the fixture's port and window. The previous
    // window was closed by the Ctrl+E of the pass before.
    for (const char* editName : {"edtNull", "edtCap0", "edtSerialNo"}) {
        SCOPED_TRACE(editName);
        start();
        auto* edit = window->findChild<QLineEdit*>(editName);
        ASSERT_NE(edit, nullptr);
        ClaimsCtrlE claim(edit);
        edit->installEventFilter(&claim);
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        QSignalSpy exits(ui().mnuExit, &QAction::triggered);
        QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier);
        // Exactly one trigger is expected, so the key must not reach the menu twice. The window
        // must also end up hidden.
        EXPECT_EQ(exits.count(), 1);
        EXPECT_FALSE(window->isVisible());
    }
}

// The buttons with their own text colour grey out with the disabled window
// during a transfer, as every other control does.
TEST_F(MainWindowStart, ColouredButtonsLookDisabledInADisabledWindow) {
    start();
    window->setEnabled(false);
    for (QPushButton* button : {ui().btnMsgStatusSet, window->btnFunBit[0], window->btnFunBit[1],
                                window->btnFunBit[2], window->btnFunBit[3]}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // While the window is disabled, each coloured button must show the application's usual
        // disabled text colour rather than its own. The active colour keeps the custom value.
        const QColor shown = button->palette().color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_EQ(shown,
                  QApplication::palette(button).color(QPalette::Disabled, QPalette::ButtonText));
        EXPECT_NE(shown, QColor(63, 60, 60));
        EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText),
                  QColor(63, 60, 60));
    }
}

TEST_F(MainWindowStart, EveryControlArrayIsFullAndIndexedByTag) {
    start();
    // The lambda walks a control array in order and checks that each slot is filled and that its
    // tag equals its position. The null check comes first so that tagOf is never called on a
    // missing control.
    auto full = [](const auto& array, const char* prefix) {
        int index = 0;
        for (auto* control : array) {
            EXPECT_NE(control, nullptr) << prefix << index;
            if (control) {
                EXPECT_EQ(toolkit::tagOf(control), index) << prefix;
            }
            ++index;
        }
    };
    full(window->edtCap, "edtCap");
    full(window->chkCapON, "chkCapON");
    full(window->lblCapFBEn, "lblCapFBEn");
    full(window->lblCapFBPri, "lblCapFBPri");
    full(window->lblFBMsgDisp, "lblFBMsgDisp");
    full(window->lblFBMsgType, "lblFBMsgType");
    full(window->chkCapPri, "chkCapPri");
    full(window->cboCapMsgDisp, "cboCapMsgDisp");
    full(window->cboCapMsgType, "cboCapMsgType");
    full(window->lblPGMDAlertLen, "lblPGMDAlertLen");
    full(window->lblPGMDHistory, "lblPGMDHistory");
    full(window->lblPGMDMemory, "lblPGMDMemory");
    full(window->edtPrompt, "edtPrompt");
    full(window->chkMenu, "chkMenu");
    full(window->cboBatLev, "cboBatLev");
    full(window->btnFunBit, "btnFunBit");
    full(window->chkSC, "chkSC");
    // These spot-check that an array index agrees with the number at the end of the object's name.
    EXPECT_EQ(window->edtPrompt[26]->objectName(), "edtPrompt26");
    EXPECT_EQ(window->cboBatLev[2]->objectName(), "cboBatLev2");
    EXPECT_EQ(ui().btnMsgStatusSet->text(), "Msg Status\nSetting");
}

TEST_F(MainWindowStart, TheThreePagesAndTheirGroups) {
    start();
    EXPECT_EQ(ui().PageControl1->count(), 3);
    // "&&" is an escaped ampersand, so the tab shows a single "&".
    EXPECT_EQ(ui().PageControl1->tabText(0), "Frequency && Capcode");
    EXPECT_EQ(ui().PageControl1->tabText(1), "Alert && Status");
    EXPECT_EQ(ui().PageControl1->tabText(2), "Prompts Edit");
    EXPECT_EQ(ui().grpCapcode->title(), "Capcode( Decimal Address )");
    EXPECT_EQ(ui().grpMsgStatus->title(),
              "Message Type Status( PG:Personal && Group   M:Mail Drop )");
    EXPECT_EQ(ui().grpAutoInc->title(), "Auto Increase 1 After Write");
    EXPECT_EQ(ui().grpAlerts->title(), "Alerts and Status");
    EXPECT_EQ(ui().grpMenu->title(), "Menu Of Pager");
    EXPECT_EQ(ui().grpManualWrite->title(), "Manual Write");
    EXPECT_EQ(ui().grpPrompts->title(), "Prompts");
    EXPECT_EQ(ui().grpSerialNo->title(), "Serial No.");
    // The zero-sized edit is the invisible focus sink. It can hold the focus without being seen.
    EXPECT_EQ(ui().edtNull->size(), QSize(0, 0));
}

// The prompt edits take their widths from the prompt layout, which measures
// their fonts after every scaling; everything else keeps the scaled design.
QRect withoutPromptWidth(const QWidget* control, QRect geometry) {
    // Setting the width to 0 on both sides of a comparison makes prompt edits compare by position
    // and height only.
    if (control->objectName().startsWith(QStringLiteral("edtPrompt"))) geometry.setWidth(0);
    return geometry;
}

class Scaling : public MainWindowFixture {
protected:
    void expectAtDesign() {
        for (const auto& slot : window->layoutSnapshot())
            EXPECT_EQ(withoutPromptWidth(slot.control, slot.control->geometry()),
                      withoutPromptWidth(slot.control, slot.geometry))
                << slot.control->objectName().toStdString();
    }
    void expectScaled(double x, double y, bool fontsScaled) {
        for (const auto& slot : window->layoutSnapshot()) {
            const QRect& design = slot.geometry;
            const QRect now = slot.control->geometry();
            const QString name = slot.control->objectName();
            // Each scaled coordinate is truncated toward zero. For example, a design left of 13 at
            // x = 0.5 gives int(6.5) = 6.
            EXPECT_EQ(now.left(), int(design.left() * x)) << name.toStdString();
            EXPECT_EQ(now.top(), int(design.top() * y)) << name.toStdString();
            // The width is checked only when the current width survives withoutPromptWidth. That
            // excludes the prompt edits and any control whose current width is already 0.
            if (withoutPromptWidth(slot.control, now).width() != 0) {
                EXPECT_EQ(now.width(), int(design.width() * x)) << name.toStdString();
            }
            EXPECT_EQ(now.height(), int(design.height() * y)) << name.toStdString();
            // Controls without a recorded point size get no font check.
            if (!slot.fontPointSize) continue;
            // Fonts scale by the smaller factor and are truncated. For example, 9 points at
            // min(0.5, 1.0) give int(4.5) = 4.
            const int expected = fontsScaled ? int(*slot.fontPointSize * std::min(x, y))
                                             : *slot.fontPointSize;
            EXPECT_EQ(slot.control->font().pointSize(), expected)
                << name.toStdString();
        }
    }
};

TEST_F(Scaling, FollowsTheWindowAndRestoresTheDesignExactly) {
    start();
    // More than 250 snapshot entries are required, so that the loops below actually cover the
    // pages.
    ASSERT_GT(window->layoutSnapshot().size(), 250u);  // every control of the three pages
    // Twice the 762 × 698 design frame, so both factors are 2.0 and edtCap0's font goes from 8 to
    // 16 points.
    resizeOuter(1524, 1396);
    expectScaled(2.0, 2.0, true);
    EXPECT_EQ(ui().edtCap0->font().pointSize(), 16);

    // Here min(2.0, 1.0) = 1, so the fonts stay at their design sizes.
    resizeOuter(1524, 698);  // wider only: F = 1
    expectScaled(2.0, 1.0, false);

    // 381 / 762 = 0.5 horizontally with the height unchanged, so the fonts scale by 0.5.
    resizeOuter(381, 698);  // halved, fonts truncated: 8 points become 4, 9 become 4
    expectScaled(0.5, 1.0, true);
    EXPECT_EQ(ui().edtCap0->font().pointSize(), 4);
    EXPECT_EQ(ui().edtPrompt1->font().pointSize(), 4);

    resizeOuter(762, 698);
    // Returning to the design frame must put every control and font back exactly, with no drift
    // from earlier truncations.
    expectScaled(1.0, 1.0, false);
    expectAtDesign();
}

// The status bar and the progress bar in it scale like every other control:
// height and panel widths with the window, the font by the smaller factor.
TEST_F(Scaling, TheStatusBarAndItsProgressBarScaleToo) {
    start();
    auto* statusBar = static_cast<toolkit::PanelStatusBar*>(ui().StatusBar1);
    const int designHeight = statusBar->height();
    const int designPoints = statusBar->font().pointSize();
    // The status bar's starting height must match the height recorded in its snapshot, since the
    // scaled heights are derived from it.
    ASSERT_EQ(designHeight, window->statusBarSnapshot().height);
    const auto expectStatusBar = [&](double x, double y) {
        EXPECT_EQ(statusBar->height(), int(designHeight * y));
        EXPECT_EQ(statusBar->font().pointSize(), int(designPoints * std::min(x, y)));
        // The design panel widths are 300 and 150. At 1.5 they become 450 and 225.
        EXPECT_EQ(statusBar->panelRect(0).width(), int(300 * x));
        EXPECT_EQ(statusBar->panelRect(1).width(), int(150 * x));
        // The repaint is needed because PB1 is placed over panel 1 while the panel is drawn, so
        // its geometry only follows after a paint.
        statusBar->repaint();  // PB1 follows panel 1 when the panel is drawn
        EXPECT_EQ(window->PB1->geometry(), statusBar->panelRect(1));
        EXPECT_TRUE(window->PB1->isVisible());
    };
    resizeOuter(1524, 1396);
    expectStatusBar(2.0, 2.0);
    resizeOuter(1143, 1047);
    expectStatusBar(1.5, 1.5);
    resizeOuter(762, 698);
    expectStatusBar(1.0, 1.0);
}

TEST_F(Scaling, AFontThatWouldVanishStaysAndTheOthersGoOn) {
    start();
    // At 76 / 762 ≈ 0.0997, 8 points × 0.0997 ≈ 0.8, which truncates to 0. A zero-point font is
    // not applied, so edtCap0 keeps 8 points.
    resizeOuter(76, 698);  // F = 0.0997...: every font would become 0
    const auto& snapshot = window->layoutSnapshot();
    EXPECT_EQ(ui().edtCap0->font().pointSize(), 8);
    // The last control in the snapshot is still scaled, which shows that one unapplied font does
    // not stop the rest of the pass.
    EXPECT_EQ(snapshot.back().control->geometry().width(),
              int(snapshot.back().geometry.width() * window->scaleX()));
    resizeOuter(762, 698);
    expectAtDesign();
}

TEST_F(MainWindowStart, MouseOverABareGroupCommitsTheEdit) {
    start();
    ui().edtFreq->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ui().edtFreq->hasFocus());
    // Over the edit itself nothing happens.
    const QPointF onEdit = ui().edtFreq->geometry().center();
    // The edit's centre lies in the group's coordinates, because that is the frame its geometry is
    // given in. A move that arrives at the group over a child must leave the focus where it is.
    QMouseEvent overEdit(QEvent::MouseMove, onEdit, ui().grpFrequency->mapToGlobal(onEdit),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ui().grpFrequency, &overEdit);  // what reaches the group from a child
    EXPECT_FALSE(ui().edtNull->hasFocus());
    // The point is 4 pixels in from the group's bottom-right corner. It must have no child under
    // it before the real mouse move is made.
    const QPoint bare(ui().grpFrequency->width() - 4, ui().grpFrequency->height() - 4);
    ASSERT_EQ(ui().grpFrequency->childAt(bare), nullptr);
    QTest::mouseMove(ui().grpFrequency, bare);
    // The mouse move over a bare spot moves the focus to the invisible edit, which makes edtFreq
    // lose it.
    EXPECT_TRUE(ui().edtNull->hasFocus());
}

}  // namespace
}  // namespace kv350
