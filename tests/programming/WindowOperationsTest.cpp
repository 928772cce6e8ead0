// The operations from the main window against the simulated board: the
// connection state in the status bar, Read into the editors, Write with the
// capcode auto-increase, and the serial-number field's quick write.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "LinkFixtures.h"
#include "codeplug/Records.h"
#include "editor/Frmmain.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "support/Recorders.h"
#include "support/RootFileModes.h"
#include "toolkit/EventWait.h"
#include "toolkit/PanelStatusBar.h"
#include "ui_Frmmain.h"

namespace kv350 {
namespace {
using Strings = std::vector<QString>;

class WindowOperations : public ::testing::Test {
protected:
    void SetUp() override {
        previousWait_ = setWaitUntil(nullptr);
        toolkit::installEventWait();
        previousClock_ = setMillisecondSource([this] { return now; });
    }
    void TearDown() override {
        window.reset();
        setWaitUntil(previousWait_);
        setMillisecondSource(previousClock_);
    }

    void start(sim::SimulatorOptions options = {}, bool plugBoard = true) {
        if (plugBoard) adapters.plug("ttyUSB0", std::move(options));
        window = std::make_unique<TfmMain>(plug, port, adapters.sysfsRoot(), startup.path());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(window->Timer1.isActive());
        window->Timer1.stop();  // the tests run the watch's cycles themselves
        if (plugBoard) {
            window->watch().Timer1Timer();
            ASSERT_TRUE(window->watch().BoardConnected());
        }
    }
    Ui::TfmMain& ui() { return window->form(); }
    // An adapter on COM33 whose device node an ordinary user may not open.
    void plugRefusedAdapter() {
        std::ofstream(refusedNode()) << "";
        std::filesystem::permissions(refusedNode(), std::filesystem::perms::none);
        adapters.tree().addUsbSerial("ttyUSB0", "USB-Serial Controller", "pl2303", {});
    }
    std::filesystem::path refusedNode() const { return adapters.devRoot() / "ttyUSB0"; }
    // One watch cycle with file modes applied as to an ordinary user; false
    // where root cannot be made to obey them.
    bool cycleAsOrdinaryUser() {
        test::RootObeysFileModes asUser;
        if (!asUser.ok()) return false;
        window->watch().Timer1Timer();
        return true;
    }
    // The user has joined the group: a board answers on the same adapter.
    void admitAdapter() {
        adapters.tree().remove("ttyUSB0");
        std::filesystem::remove(refusedNode());
        adapters.plug("ttyUSB0");
    }
    std::vector<std::uint8_t> pagerCodePlug() {
        const sim::PagerMemory memory = adapters.board("ttyUSB0").memory();
        return {memory.begin(), memory.begin() + kCodePlugSize};
    }
    // Whether panel 0's text is drawn in a colour close to `colour` (the text
    // is antialiased, so its pixels are shades between it and the background).
    bool panelZeroHas(QColor colour) { return panelHas(0, colour); }
    bool panelHas(int index, QColor colour) {
        auto* bar = static_cast<toolkit::PanelStatusBar*>(ui().StatusBar1);
        const QImage image = bar->grab().toImage();
        const QRect panel = bar->panelRect(index);
        for (int x = panel.left(); x < panel.right(); ++x) {
            for (int y = panel.top(); y < panel.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                    std::abs(c.blue() - colour.blue()) < 40)
                    return true;
            }
        }
        return false;
    }
    void typeSerial(const QString& text, std::int64_t enterAfterMs) {
        ui().edtSerialNo->setFocus(Qt::OtherFocusReason);
        scan(text, enterAfterMs);
    }
    // Keys into whatever has the focus, as a barcode scanner sends them.
    void scan(const QString& text, std::int64_t enterAfterMs) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        for (QChar c : text) {
            QTest::keyClick(target, c.toLatin1());
            now += 1;
        }
        now += enterAfterMs;
        QTest::keyClick(target, Qt::Key_Return);
    }
    QString operationText() {
        return static_cast<toolkit::PanelStatusBar*>(ui().StatusBar1)->panelText(2);
    }

    test::FakeAdapters adapters;
    test::TempDir startup;
    test::MessageRecorder messages;
    CodePlug plug;
    TCommPort port{adapters.devRoot()};
    std::unique_ptr<TfmMain> window;
    std::int64_t now = 1'000'000;

private:
    WaitUntilFunction previousWait_ = nullptr;
    MillisecondSource previousClock_;
};

TEST_F(WindowOperations, StatusBarFollowsTheBoardInAndOut) {
    start({}, false);
    EXPECT_EQ(window->connectionText(), " The Programmed Board Disconnect !");
    adapters.plug("ttyUSB0");
    window->watch().Timer1Timer();
    EXPECT_EQ(window->connectionText(), " The Programmed Board Connect !");
    EXPECT_TRUE(window->pagerMenuEnabled());
    EXPECT_TRUE(ui().mnuRead->isEnabled());
    EXPECT_TRUE(panelZeroHas(QColor(0, 0, 148)));
    EXPECT_FALSE(panelZeroHas(QColor(255, 0, 0)));

    adapters.unplug("ttyUSB0");
    window->watch().Timer1Timer();
    EXPECT_EQ(window->connectionText(), " The Programmed Board Disconnect !");
    EXPECT_FALSE(window->pagerMenuEnabled());
    EXPECT_TRUE(panelZeroHas(QColor(255, 0, 0)));
    EXPECT_FALSE(panelZeroHas(QColor(0, 0, 148)));

    adapters.plug("ttyUSB0");
    window->watch().Timer1Timer();
    EXPECT_EQ(window->connectionText(), " The Programmed Board Connect !");
    EXPECT_TRUE(window->pagerMenuEnabled());
}

// Panel 0 keeps its text; panel 2, free while no operation runs, says why
// the adapter cannot be opened, in full and without hovering.
TEST_F(WindowOperations, PanelTwoTellsWhyTheAdapterCannotBeOpened) {
    plugRefusedAdapter();
    start({}, false);
    if (!cycleAsOrdinaryUser()) GTEST_SKIP() << "root keeps its override of file modes here";
    auto* bar = static_cast<toolkit::PanelStatusBar*>(ui().StatusBar1);
    const QString hint = QStringLiteral("COM33: no permission, join the dialout group");
    EXPECT_EQ(window->connectionText(), " The Programmed Board Disconnect !");
    EXPECT_TRUE(window->connectionToolTip().contains("permission denied"));
    EXPECT_EQ(bar->panelText(2), hint);
    EXPECT_TRUE(panelHas(2, QColor(255, 0, 0))) << "drawn in the disconnected red";
    EXPECT_LE(QFontMetrics(bar->font()).horizontalAdvance(hint), bar->panelRect(2).width() - 4)
        << "the whole reason fits the panel at the window's design size";

    admitAdapter();
    window->watch().Timer1Timer();
    EXPECT_TRUE(window->watch().BoardConnected());
    EXPECT_EQ(bar->panelText(2), "") << "gone once the port opens";
    EXPECT_EQ(window->connectionToolTip(), "");
}

TEST_F(WindowOperations, AnOperationsTextOutlivesTheHint) {
    plugRefusedAdapter();
    start({}, false);
    if (!cycleAsOrdinaryUser()) GTEST_SKIP() << "root keeps its override of file modes here";
    auto* bar = static_cast<toolkit::PanelStatusBar*>(ui().StatusBar1);
    window->setOperationText(QStringLiteral(" Verify ....."));
    admitAdapter();
    window->watch().Timer1Timer();
    EXPECT_TRUE(window->watch().BoardConnected());
    EXPECT_EQ(bar->panelText(2), " Verify .....") << "withdrawing the hint leaves it";
}

TEST_F(WindowOperations, ReadShowsThePagerInTheEditors) {
    sim::SimulatorOptions options;
    options.memory = sim::defaultPagerMemory();
    options.memory[864] = 0x80 | 0x74;  // capcode #1 = 7654321, ON
    options.memory[865] = 0xCB;
    options.memory[866] = 0xB1;
    options.memory[66] = 15;
    options.memory[1066] = 3;
    const SerialRecordBytes serial = buildSerialRecord("SN0000000001");
    std::copy(serial.begin(), serial.end(), options.memory.begin() + 1040);
    start(options);
    ui().mnuRead->trigger();
    EXPECT_EQ(messages.texts(), Strings{"Read Success!"});
    EXPECT_EQ(ui().edtCap0->text(), "7654321");
    EXPECT_TRUE(ui().chkCapON0->isChecked());
    EXPECT_EQ(ui().lblFWVer->text(), "FW Ver : 1.5");
    EXPECT_TRUE(ui().chkSC2->isChecked());
    EXPECT_FALSE(ui().chkSC0->isChecked());
    EXPECT_EQ(ui().edtSerialNo->text(), "SN0000000001");
    EXPECT_EQ(plug[1066], 3);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->PB1->value(), 0);
    EXPECT_EQ(static_cast<toolkit::PanelStatusBar*>(ui().StatusBar1)->panelText(2), "");
}

TEST_F(WindowOperations, WriteRaisesTheTickedCapcodesOnlyAfterSuccess) {
    start();
    QTest::mouseClick(ui().chkAutoIncCap1, Qt::LeftButton);
    QTest::mouseClick(ui().chkAutoIncCap2, Qt::LeftButton);
    ui().mnuWrite->trigger();
    EXPECT_EQ(messages.texts(), Strings{"Write Success !"});
    const auto pager = pagerCodePlug();
    EXPECT_EQ(pager[866], 0x87);  // the pager got 1234567 and 1234560
    EXPECT_EQ(pager[869], 0x80);
    EXPECT_EQ(ui().edtCap0->text(), "1234568");
    EXPECT_EQ(ui().edtCap1->text(), "1234561");
    EXPECT_EQ(readCapcode(plug, 0).value, 1234568u);
    EXPECT_TRUE(readCapcode(plug, 0).on);
    EXPECT_EQ(readCapcode(plug, 1).value, 1234561u);

    // The code plug now holds the next pager's capcodes.
    messages.clear();
    ui().mnuVerfy->trigger();
    EXPECT_EQ(messages.texts(), Strings{"Verify Error!"});

    // A failed write raises nothing.
    adapters.board("ttyUSB0").setMemory(sim::defaultPagerMemory());
    messages.clear();
    sim::SimulatorOptions refuse;
    refuse.refuseWrite = true;
    adapters.unplug("ttyUSB0");
    window->watch().Timer1Timer();
    adapters.plug("ttyUSB0", refuse);
    window->watch().Timer1Timer();
    ASSERT_TRUE(window->watch().BoardConnected());
    ui().mnuWrite->trigger();
    EXPECT_EQ(messages.texts(), Strings{"Write Error!"});
    EXPECT_EQ(ui().edtCap0->text(), "1234568");
    EXPECT_EQ(readCapcode(plug, 0).value, 1234568u);
}

TEST_F(WindowOperations, TheLastCapcodeIsNotRaisedPastItsRange) {
    writeCapcodeValue(plug, 0, 2097151);
    start();
    window->RefreshEditors();
    QTest::mouseClick(ui().chkAutoIncCap1, Qt::LeftButton);
    ui().mnuWrite->trigger();
    EXPECT_EQ(messages.texts(),
              (Strings{"Write Success !", "Please insert a number between 8 to 2097151!"}));
    EXPECT_EQ(readCapcode(plug, 0).value, 2097151u);
}

TEST_F(WindowOperations, AnEditEmptiedByEnteringItStillStepsUp) {
    start();
    QTest::mouseClick(ui().chkAutoIncCap1, Qt::LeftButton);
    ui().edtCap0->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ui().edtCap0->text().isEmpty());
    window->operations().Write();
    EXPECT_EQ(messages.texts(), Strings{"Write Success !"});
    EXPECT_EQ(readCapcode(plug, 0).value, 1234568u);
    EXPECT_EQ(ui().edtCap0->text(), "1234568");
}

TEST_F(WindowOperations, AFastScannedSerialIsStoredAndWrittenAtOnce) {
    start();
    typeSerial("AB1234567890", 100);
    EXPECT_EQ(messages.texts(), Strings{"Write Success !"});
    const SerialRecordBytes expected = buildSerialRecord("AB1234567890");
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), &plug[1040]));
    EXPECT_EQ(plug[1052], 0);
    EXPECT_EQ(pagerCodePlug(), std::vector<std::uint8_t>(plug.image().begin(), plug.image().end()));
    // Ready for the next pager: the field has the focus again, emptied.
    EXPECT_EQ(QApplication::focusWidget(), ui().edtSerialNo);
    EXPECT_TRUE(ui().edtSerialNo->text().isEmpty());
}

// Under a window manager the success box holds the activation when the quick
// write gives the focus back; the window gets it again only after the box has
// gone, and focus that comes with the activation is no entry. The field must
// still be empty for the next pager's scan, however the box was closed.
TEST_F(WindowOperations, ThreePagersInARowEachByItsScannedSerial) {
    start();
    QWidget box;  // where the activation goes while a message box is up
    messages.onShow([&](const toolkit::MessageRequest&) {
        box.show();
        QApplication::setActiveWindow(&box);
    });
    ui().edtSerialNo->setFocus(Qt::OtherFocusReason);
    for (const char* serial : {"AB0000000001", "AB0000000002", "AB0000000003"}) {
        SCOPED_TRACE(serial);
        messages.clear();
        scan(serial, 100);
        EXPECT_EQ(messages.texts(), Strings{"Write Success !"});
        box.hide();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_EQ(QApplication::focusWidget(), ui().edtSerialNo);
        EXPECT_TRUE(ui().edtSerialNo->text().isEmpty()) << ui().edtSerialNo->text().toStdString();
        const SerialRecordBytes expected = buildSerialRecord(serial);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pagerCodePlug().begin() + 1040));
    }
}

// A serial scanned while a Write reads the pager (the window is enabled then)
// must change neither the code plug nor what is written; the field is emptied.
TEST_F(WindowOperations, AScanDuringAWriteChangesNothing) {
    start();
    QTimer scanner;
    bool scanned = false;
    QObject::connect(&scanner, &QTimer::timeout, [&] {
        if (scanned || operationText() != " Read Firmware Version .....") return;
        scanned = true;
        typeSerial("ZZ9999999999", 10);
    });
    scanner.start(5);
    ui().mnuWrite->trigger();
    scanner.stop();
    ASSERT_TRUE(scanned);
    EXPECT_EQ(messages.texts(), Strings{"Write Success !"});
    EXPECT_EQ(std::memcmp(&plug[1040], "Tarn0000000", 11), 0);
    EXPECT_EQ(std::memcmp(pagerCodePlug().data() + 1040, "Tarn0000000", 11), 0);
    EXPECT_TRUE(ui().edtSerialNo->text().isEmpty());
    EXPECT_EQ(pagerCodePlug(), std::vector<std::uint8_t>(plug.image().begin(), plug.image().end()));
}

TEST_F(WindowOperations, SlowShortOrUnconnectedEntriesWriteNothing) {
    start();
    EXPECT_EQ(ui().edtSerialNo->text(), "Tarn0000000");  // an erased record in the code plug
    const int framesBefore = adapters.board("ttyUSB0").framesReceived();
    typeSerial("ab1234567890", 300);  // typed by hand; letters forced to upper case
    EXPECT_EQ(ui().edtSerialNo->text(), "AB1234567890");
    EXPECT_EQ(QApplication::focusWidget(), ui().edtNull);

    typeSerial("AB123456789", 10);  // 11 characters
    EXPECT_EQ(QApplication::focusWidget(), ui().edtSerialNo);
    EXPECT_EQ(ui().edtSerialNo->text(), "AB123456789");
    EXPECT_EQ(adapters.board("ttyUSB0").framesReceived(), framesBefore);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(plug[1040], 0xFF);
}

TEST_F(WindowOperations, WithoutABoardEnterOnlyLeavesTheField) {
    start({}, false);
    typeSerial("AB1234567890", 10);
    EXPECT_EQ(QApplication::focusWidget(), ui().edtNull);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(plug[1040], 0xFF);
}

TEST_F(WindowOperations, APulledAdapterLeavesTheWindowUsable) {
    sim::SimulatorOptions options;
    options.hangUpAfter = 4;  // probe, model read, two blocks
    start(options);
    ui().mnuRead->trigger();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.lastText().startsWith("Read stopped: "));
    EXPECT_TRUE(messages.lastText().contains("\n\nSerial port error (code "));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->PB1->value(), 0);
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace kv350
