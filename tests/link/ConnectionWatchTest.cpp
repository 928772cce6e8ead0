// The connection watch through a recording view: a board found within one
// cycle, lost when its adapter goes, found again, and the ways a cycle ends.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "LinkFixtures.h"
#include "link/ConnectionWatch.h"
#include "support/RootFileModes.h"

namespace kv350 {
namespace {

// watch holds references to port, link and view, so it is declared last and built after them.
class ConnectionWatchTest : public ::testing::Test {
protected:
    void expectConnected(int portIndex) {
        EXPECT_TRUE(watch.BoardConnected());
        EXPECT_EQ(watch.PortIndex(), portIndex);
        EXPECT_EQ(view.text, kConnectText);
        EXPECT_EQ(view.colour, kConnectedColour);
        EXPECT_TRUE(view.menuEnabled);
        EXPECT_TRUE(view.timerEnabled);
        EXPECT_TRUE(port.IsOpen()) << "left open for the programming operations";
    }
    // The port is not checked here, because after a failed probe it may stay open.
    void expectDisconnected() {
        EXPECT_FALSE(watch.BoardConnected());
        EXPECT_EQ(watch.PortIndex(), -1);
        EXPECT_EQ(view.text, kDisconnectText);
        EXPECT_EQ(view.colour, kDisconnectedColour);
        EXPECT_FALSE(view.menuEnabled);
        EXPECT_TRUE(view.timerEnabled);
    }
    // One tick; the timer must be off for the cycle and on afterwards.
    void tick() {
        view.calls.clear();
        watch.Timer1Timer();
        // A failed ASSERT only leaves this helper, so callers go on with their checks.
        ASSERT_FALSE(view.calls.empty());
        EXPECT_EQ(view.calls.front(), "timer:off");
        EXPECT_EQ(view.calls.back(), "timer:on");
    }

    test::FakeAdapters adapters;
    TCommPort port{adapters.devRoot()};
    PagerLink link{port};
    test::RecordingView view;
    ConnectionWatch watch{port, link, view, adapters.sysfsRoot()};
};

TEST_F(ConnectionWatchTest, StartShowsTheDisconnectedStateAndStartsTheTimer) {
    sim::BoardSimulator& board = adapters.plug("ttyUSB0");
    watch.start();
    EXPECT_EQ(view.text, kDisconnectText);
    EXPECT_EQ(view.colour, kDisconnectedColour);
    EXPECT_FALSE(view.menuEnabled);
    EXPECT_TRUE(view.timerEnabled);
    // start itself sends no probe, and the first frame comes with the first tick.
    EXPECT_EQ(board.framesReceived(), 0) << "the first cycle waits for the first tick";
    EXPECT_EQ(ConnectionWatch::kTimer1IntervalMs, 3000);
}

TEST_F(ConnectionWatchTest, FindsTheBoardLosesItWithItsAdapterAndFindsItAgain) {
    watch.start();
    sim::BoardSimulator& first = adapters.plug("ttyUSB0");
    // The adapter is plugged after start, and a single tick finds it at index 0 as COM33 with one
    // probe frame.
    tick();
    expectConnected(0);
    EXPECT_EQ(port.portName(), "COM33");
    EXPECT_EQ(first.framesReceived(), 1);
    EXPECT_EQ(watch.PortCount(), 1);
    EXPECT_EQ(watch.LastPortCount(), 1);

    tick();
    expectConnected(0);
    EXPECT_EQ(first.framesReceived(), 1) << "a connected board is not probed again";
    // A tick while connected touches nothing in the view except the timer.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"timer:off", "timer:on"}));

    adapters.unplug("ttyUSB0");
    tick();
    expectDisconnected();
    // Without a USB adapter the candidates fall back to the 16 standard names.
    EXPECT_EQ(watch.PortCount(), 16) << "COM1..COM16 without an adapter";
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(view.toolTip, "") << "a missing device is no matter of permission or use";

    tick();
    expectDisconnected();

    sim::BoardSimulator& second = adapters.plug("ttyUSB0");
    tick();
    expectConnected(0);
    EXPECT_EQ(second.framesReceived(), 1);
}

TEST_F(ConnectionWatchTest, ASilentCandidateIsShownDisconnectedAndTheNextIsTried) {
    sim::SimulatorOptions silent;
    silent.silence = true;
    sim::BoardSimulator& quiet = adapters.plug("ttyUSB0", silent);
    sim::BoardSimulator& answering = adapters.plug("ttyUSB1");
    watch.start();
    tick();
    // ttyUSB0 stays silent, so the watch moves on and connects at index 1, which is COM34.
    expectConnected(1);
    EXPECT_EQ(port.portName(), "COM34");
    EXPECT_EQ(quiet.framesReceived(), 1);
    EXPECT_EQ(answering.framesReceived(), 1);
    const std::vector<std::string>& c = view.calls;
    const auto firstMenuOff = std::find(c.begin(), c.end(), "menu:off");
    const auto menuOn = std::find(c.begin(), c.end(), "menu:on");
    EXPECT_LT(firstMenuOff, menuOn) << "the silent port was shown disconnected first";
}

TEST_F(ConnectionWatchTest, WithoutAnAnswerEveryTickProbesAgainAndThePortStaysOpen) {
    sim::SimulatorOptions silent;
    silent.silence = true;
    sim::BoardSimulator& quiet = adapters.plug("ttyUSB0", silent);
    // No start call is needed, since one tick alone runs a full cycle.
    tick();
    expectDisconnected();
    EXPECT_TRUE(port.IsOpen()) << "until the next OpenPortAt";
    tick();
    // The failed probe is repeated on each tick, giving two frames after two ticks.
    EXPECT_EQ(quiet.framesReceived(), 2);
}

TEST_F(ConnectionWatchTest, APortInUseIsNamedInTheTooltip) {
    adapters.plug("ttyUSB0");
    TCommPort other(adapters.devRoot());
    // Another port holds COM33, so the watch cannot open it.
    other.Configure(9600, "COM33", 1);
    tick();
    expectDisconnected();
    EXPECT_EQ(view.toolTip, "COM33 (" + (adapters.devRoot() / "ttyUSB0").string() +
                                "): in use by another program");
    EXPECT_EQ(view.hint, "") << "no matter of permission";
    EXPECT_FALSE(port.IsOpen());

    other.Close();
    tick();
    // Once the device is released, the next tick connects and clears the tooltip.
    expectConnected(0);
    EXPECT_EQ(view.toolTip, "");
}

TEST_F(ConnectionWatchTest, AnAdapterWithoutPermissionIsNamedAndHintedUntilItOpens) {
    const std::filesystem::path node = adapters.devRoot() / "ttyUSB0";
    std::ofstream(node) << "";
    std::filesystem::permissions(node, std::filesystem::perms::none);
    // The unreadable node is listed as a USB serial adapter. This is what makes the dialout hint
    // appear.
    adapters.tree().addUsbSerial("ttyUSB0", "USB-Serial Controller", "pl2303", {});
    {
        test::RootObeysFileModes asUser;
        // The skip applies when root would open the node anyway.
        if (!asUser.ok()) GTEST_SKIP() << "root keeps its override of file modes here";
        tick();
        tick();
    }
    expectDisconnected();
    EXPECT_EQ(view.toolTip, "COM33 (" + node.string() +
                                "): permission denied: add your user to the dialout group");
    EXPECT_EQ(view.hint, "COM33: no permission, join the dialout group");
    EXPECT_EQ(view.text, kDisconnectText) << "panel 0 says what it always says";

    // The user has joined the group: the device opens and the hint goes.
    adapters.tree().remove("ttyUSB0");
    std::filesystem::remove(node);
    adapters.plug("ttyUSB0");
    tick();
    expectConnected(0);
    EXPECT_EQ(view.hint, "");
    EXPECT_EQ(view.toolTip, "");
}

// A refused COM1 without any adapter is no reason to send the user to the
// dialout group: the board is simply not plugged in.
TEST_F(ConnectionWatchTest, AStandardPortWithoutPermissionGivesNoHint) {
    const std::filesystem::path node = adapters.devRoot() / "ttyS0";
    std::ofstream(node) << "";
    std::filesystem::permissions(node, std::filesystem::perms::none);
    test::RootObeysFileModes asUser;
    if (!asUser.ok()) GTEST_SKIP() << "root keeps its override of file modes here";
    tick();
    expectDisconnected();
    // No adapter is listed, so the standard names are scanned and COM1 is ttyS0.
    EXPECT_EQ(watch.PortCount(), 16);
    EXPECT_EQ(view.toolTip, "COM1 (" + node.string() +
                                "): permission denied: add your user to the dialout group");
    EXPECT_EQ(view.hint, "");
}

TEST_F(ConnectionWatchTest, LeavesAPortThatIsBusyAlone) {
    sim::BoardSimulator& board = adapters.plug("ttyUSB0");
    {
        PortBusyScope hold(watch);
        view.calls.clear();
        // While busy, the tick returns before doing anything at all, including touching the timer.
        watch.Timer1Timer();
        EXPECT_TRUE(view.calls.empty()) << "not even the timer is touched";
        EXPECT_EQ(watch.PortCount(), 0) << "no scan";
        EXPECT_EQ(board.framesReceived(), 0);
    }
    EXPECT_FALSE(watch.portBusy());
    tick();
    expectConnected(0);
    EXPECT_FALSE(watch.portBusy());
}

TEST_F(ConnectionWatchTest, ThePortIsBusyWhileACycleProbes) {
    adapters.plug("ttyUSB0");
    bool busyDuringProbe = false;
    // The tooltip is set in the middle of a cycle, so the hook sees the busy state from inside it.
    view.onToolTip = [&] { busyDuringProbe = watch.portBusy(); };
    tick();
    EXPECT_TRUE(busyDuringProbe);
    EXPECT_FALSE(watch.portBusy());
}

TEST_F(ConnectionWatchTest, APortFailingUnderTheProbeCountsAsNoAnswer) {
    sim::BoardSimulator& board = adapters.plug("ttyUSB0");
    // The port is opened, then the adapter goes before the probe is written.
    view.onToolTip = [&] {
        // The hang-up happens once the port is open, before the probe is written, so the failure
        // must be caught inside the cycle.
        if (port.IsOpen()) board.hangUp();
    };
    EXPECT_NO_THROW(tick());
    expectDisconnected();
    EXPECT_EQ(board.framesReceived(), 0);
}

TEST_F(ConnectionWatchTest, OpenPortAtRefusesIndexesWithoutAName) {
    adapters.plug("ttyUSB0");
    tick();
    ASSERT_TRUE(port.IsOpen());
    // Only index 0 has a name here. Every refusal also closes the open port and shows the
    // disconnected state.
    for (const int index : {-1, 1, 255, 256, 100000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(watch.OpenPortAt(index));
        expectDisconnected();
        EXPECT_FALSE(port.IsOpen());
    }
    EXPECT_TRUE(watch.OpenPortAt(0)) << "what the operations call with PortIndex";
}

TEST_F(ConnectionWatchTest, OpenPortAtEmptiesBothQueues) {
    adapters.plug("ttyUSB0");
    tick();
    ASSERT_TRUE(port.IsOpen());
    const std::vector<std::uint8_t> probe = {'Q', 'Z',  '-',  '-',  '-', 'K', 'V', '3', '5',
                                             '0', 0x35, 0x52, 0x03, 0,   0,   0,   0,   0x8A};
    port.Write(probe.data(), int(probe.size()));
    // Waits up to 100 rounds of 10 ms for 17 reply bytes to queue up.
    for (int i = 0; i < 100 && port.BytesWaiting() < 17; ++i) PagerLink::DelayMicroseconds(10'000);
    ASSERT_EQ(port.BytesWaiting(), 17u);
    // Reopening the same index leaves nothing waiting.
    EXPECT_TRUE(watch.OpenPortAt(0));
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

}  // namespace
}  // namespace kv350

namespace kv350 {
namespace {

// A port named by the user is the only candidate, whatever the device list
// holds: by its COM name, or by a device path outside the tree.
TEST_F(ConnectionWatchTest, AFixedPortIsTheOnlyCandidate) {
    sim::BoardSimulator& listed = adapters.plug("ttyUSB0");
    sim::BoardSimulator& named = adapters.plug("ttyUSB1");  // COM34

    // The fixed name is the only candidate, so ttyUSB0's board is never probed.
    watch.setFixedPort("COM34");
    tick();
    EXPECT_EQ(watch.PortCount(), 1);
    EXPECT_EQ(watch.PortNames()[0], "COM34");
    EXPECT_EQ(watch.PortNames()[1], "");
    expectConnected(0);
    EXPECT_EQ(listed.framesReceived(), 0);
    EXPECT_EQ(named.framesReceived(), 1);

    sim::BoardSimulator unlisted{{}};
    // This simulator is not in the device tree and is reached only by its path.
    watch.setFixedPort(unlisted.devicePath());
    tick();
    expectConnected(0);
    EXPECT_EQ(port.portName(), unlisted.devicePath());
    EXPECT_EQ(unlisted.framesReceived(), 1);

    // Nothing sits behind COM99, so the port stays closed.
    watch.setFixedPort("COM99");
    tick();
    EXPECT_FALSE(port.IsOpen()) << "nothing behind COM99";
    EXPECT_EQ(view.text, kDisconnectText);

    // An empty name drops the fixed port, and both listed adapters are candidates again.
    watch.setFixedPort("");
    tick();
    EXPECT_EQ(watch.PortCount(), 2) << "back to the device list";
}

}  // namespace
}  // namespace kv350
