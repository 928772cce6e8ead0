// The toolkit's semantics on real widgets, offscreen: control arrays, click and
// pick handlers, spin edits, edit enter/exit with refusals, and the report of
// an exception that escapes a handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <stdexcept>

#include "support/Recorders.h"
#include "toolkit/Bindings.h"
#include "toolkit/ControlArrays.h"
#include "toolkit/EditEvents.h"
#include "toolkit/MessageBox.h"
#include "toolkit/SpinEdit.h"
#include "toolkit/WindowPlacement.h"

namespace kv350 {
namespace {
using namespace toolkit;

template <class T>
T* named(QWidget* parent, const char* name, int tag) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("Tag", tag);
    return widget;
}

TEST(ControlArrays, IndexIsTheTagAndTheFirstMatchingPrefixWins) {
    QWidget form;
    QLineEdit* cap5 = named<QLineEdit>(&form, "edtCap2", 5);  // Tag, not the name's digit
    QLineEdit* cap0 = named<QLineEdit>(&form, "edtCap0", 0);
    QCheckBox* on1 = named<QCheckBox>(&form, "chkCapON7", 1);
    QCheckBox* pri1 = named<QCheckBox>(&form, "chkCapPri3", 1);
    named<QLineEdit>(&form, "edtCapX", 42);  // Tag outside the array: left out
    named<QLabel>(&form, "lblOther", 0);

    ControlArray<QLineEdit> edtCap{"edtCap", 8};
    ControlArray<QCheckBox> chkCapON{"chkCapON", 8};
    ControlArray<QCheckBox> chkCapPri{"chkCapPri", 4};
    buildControlArrays(&form, {&edtCap, &chkCapON, &chkCapPri});
    EXPECT_EQ(edtCap[5], cap5);
    EXPECT_EQ(edtCap[0], cap0);
    EXPECT_EQ(edtCap[2], nullptr);
    EXPECT_EQ(chkCapON[1], on1);
    EXPECT_EQ(chkCapPri[1], pri1);
}

TEST(Bindings, FlatBoxesFireOnUserClicksOnlyStandardBoxesAlsoFromCode) {
    QWidget form;
    auto* flat = new QCheckBox(&form);
    auto* standard = new QCheckBox(&form);
    int flatRuns = 0, standardRuns = 0;
    onUserClick(flat, [&] { ++flatRuns; });
    onStateChange(standard, [&] { ++standardRuns; });
    flat->setChecked(true);
    standard->setChecked(true);
    EXPECT_EQ(flatRuns, 0);
    EXPECT_EQ(standardRuns, 1);
    form.show();
    QTest::mouseClick(flat, Qt::LeftButton);
    QTest::mouseClick(standard, Qt::LeftButton);
    EXPECT_EQ(flatRuns, 1);
    EXPECT_FALSE(flat->isChecked());
    EXPECT_EQ(standardRuns, 2);
}

TEST(Bindings, CombosFireOnUserPicksAlsoOfTheSameItem) {
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->addItems({"a", "b", "c"});
    int runs = 0;
    onUserPick(combo, [&] { ++runs; });
    showItem(combo, 2);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(combo->currentIndex(), 2);
    showItem(combo, 7);  // a value with no item shows no item
    EXPECT_EQ(combo->currentIndex(), -1);
    emit combo->activated(1);  // what a pick from the list sends
    form.show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);  // a pick by keyboard
    EXPECT_EQ(runs, 2);
}

TEST(SpinEdit, ChangeRunsForUserAndCodeEvenWithTheSameValue) {
    SpinEdit spin;
    spin.setRange(1, 8);
    std::vector<int> changes;
    QObject::connect(&spin, &SpinEdit::changed, [&](int v) { changes.push_back(v); });
    spin.setValueFromCode(4);
    spin.setValueFromCode(4);
    spin.setValueFromCode(12);  // brought into range
    spin.show();
    spin.setFocus();
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(changes, (std::vector<int>{4, 4, 8, 7}));
}

// A window with two edits and a button; the first edit refuses "bad".
class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 120);
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        button = new QPushButton("go", &window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        onEnter(first, [this] {
            ++enters;
            first->clear();
        });
        onExit(first, [this] {
            ++exits;
            if (first->text() == "bad") {
                showWarning("refused");
                first->setFocus();
            }
        });
        onEnter(second, [this] { ++secondEnters; });
        onExit(second, [this] { ++secondExits; });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::OtherFocusReason);
        enters = 0;
    }

    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QPushButton* button = nullptr;
    int enters = 0, exits = 0, secondEnters = 0, secondExits = 0, buttonClicks = 0;
};

TEST_F(EditFixture, ExitRunsOncePerMoveAndEnterOnTheWayIn) {
    test::MessageRecorder messages;
    QTest::keyClicks(first, "ok");
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(secondEnters, 1);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Backtab);
    EXPECT_EQ(secondExits, 1);
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(first->text().isEmpty());  // entering clears it
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(EditFixture, RefusalPutsFocusBackWithoutLoopingOrClearing) {
    test::MessageRecorder messages;
    QTest::keyClicks(first, "bad");
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), std::vector<QString>{"refused"});
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 0);  // coming back is not an entry: the text stays
    EXPECT_EQ(first->text(), "bad");
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(secondEnters, 0);
    EXPECT_EQ(secondExits, 0);
}

TEST_F(EditFixture, ARealMessageBoxTakingTheActivationIsNotAnExit) {
    // The real box: it takes the activation from the window, which must not
    // run the exit handler again.
    const MessagePresenter recorder = setMessagePresenter({});
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    closer.start(20);
    QTest::keyClicks(first, "bad");
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::qWait(100);
    setMessagePresenter(recorder);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(first->text(), "bad");
    EXPECT_EQ(window.focusWidget(), first);  // offscreen nothing re-activates the window
}

TEST_F(EditFixture, ARefusedMouseClickDoesNotPressTheButton) {
    test::MessageRecorder messages;
    QTest::keyClicks(first, "bad");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_TRUE(first->hasFocus());
    // Once the entry is fixed the next click works.
    first->setText("ok");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonClicks, 1);
}

// Under a window manager the box takes the activation: the handler puts the
// focus back into a window that is not active, and the click that left the
// edit is still on its way to the button. It must do nothing at all.
TEST_F(EditFixture, ARefusedClickDoesNothingWhileTheBoxHoldsTheActivation) {
    test::MessageRecorder messages;
    QWidget box;
    messages.onShow([&](const MessageRequest&) {
        box.show();
        QApplication::setActiveWindow(&box);
    });
    QTest::keyClicks(first, "bad");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_FALSE(button->isDown()) << "drawn pressed";
    box.hide();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->text(), "bad");

    messages.onShow({});
    first->setText("ok");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonClicks, 1) << "the next click works";
}

TEST_F(EditFixture, KeyPressSeesCharactersAndMaySwallowThem) {
    std::vector<QChar> seen;
    onKeyPress(second, [&](QChar c) {
        seen.push_back(c);
        return c == QChar('x');
    });
    second->setFocus();
    QTest::keyClicks(second, "axb");
    QTest::keyClick(second, Qt::Key_Backspace);
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Left);  // types nothing
    // Delete as X11 sends it, with the DEL character as its text: it types nothing.
    QTest::sendKeyEvent(QTest::Click, second, Qt::Key_Delete, char(0x7F), Qt::NoModifier);
    EXPECT_EQ(second->text(), "");
    EXPECT_EQ(seen, (std::vector<QChar>{'a', 'x', 'b', '\b', '\r'}));
}

// Ctrl+C in a message box copies its caption and text, for a technician to
// pass a message on to support as it stands.
TEST(MessageBoxes, CtrlCCopiesTheCaptionAndTheText) {
    QApplication::clipboard()->clear();
    QTimer typist;
    int tries = 0;
    QObject::connect(&typist, &QTimer::timeout, [&tries] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (QApplication::clipboard()->text().isEmpty() && ++tries < 100)
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        else
            box->accept();
    });
    typist.start(20);
    showWarning(QStringLiteral("Serial port error (code 18): Input/output error"));
    EXPECT_EQ(QApplication::clipboard()->text(),
              "KV350\nSerial port error (code 18): Input/output error");
}

// The size a window starts at on a screen: its design where that fits, or the
// largest of the design's proportions that fits, never a pixel beyond.
TEST(WindowPlacement, FitsTheDesignInProportion) {
    const QSize design(762, 698);
    const std::pair<QSize, QSize> cases[] = {
        {QSize(1366, 768), design},           // room enough
        {QSize(762, 698), design},            // exactly
        {QSize(1024, 600), QSize(655, 600)},  // too low
        {QSize(1093, 614), QSize(670, 614)},  // 1366 x 768 at 125 %
        {QSize(700, 1000), QSize(700, 641)},  // too narrow
        {QSize(381, 349), QSize(381, 349)},   // half, both sides at once
    };
    for (const auto& [available, expected] : cases)
        EXPECT_EQ(fitProportionally(design, available), expected)
            << available.width() << "x" << available.height();
}

// Runs `inspect` on the first message box once it is up, then closes it.
void whenAMessageBoxIsUp(const std::function<void(QMessageBox&)>& inspect) {
    auto* poll = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr && started->elapsed() < 20000) return;
        poll->deleteLater();
        if (box == nullptr) return;
        inspect(*box);
        box->done(QMessageBox::Ok);
    });
    poll->start(10);
}

// A window manager shortens a caption that does not fit the title bar: a box
// with a short text must still be wide enough for its caption.
TEST(MessageBoxes, AreWideEnoughForTheirCaption) {
    const std::pair<const char*, const char*> boxes[] = {
        {"KV350", "Verify Error!"}, {"RM-C38", "Channel Spacing Error!"}, {"File Error", "OK?"}};
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    for (const auto& [caption, text] : boxes) {
        int width = 0;
        whenAMessageBoxIsUp([&width](QMessageBox& box) { width = box.width(); });
        showMessage({QString::fromLatin1(text), QString::fromLatin1(caption)});
        // The caption in a bold title font, beside an icon and three buttons
        // of a title bar's usual 20 pixels each, with their gaps.
        EXPECT_GE(width, QFontMetrics(titleFont).horizontalAdvance(caption) + 4 * 20 + 5 * 4)
            << caption;
        EXPECT_GE(width, minimumWidthForCaption(QString::fromLatin1(caption))) << caption;
    }
}

TEST(ExceptionReport, AnEscapingExceptionIsShownAndTheLoopGoesOn) {
    test::MessageRecorder messages;
    QPushButton button("throw");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1) throw std::runtime_error("'abc' is not a valid integer value");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.lastText(), "'abc' is not a valid integer value");
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Error);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace kv350
