// The serial port, the block protocol, port discovery and the programming
// operations for Windows under wine, against kv350-boardsim on COM33: one
// suite per behaviour of the board, each run by ctest with the simulator in
// that behaviour.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "BoardFixture.h"
#include "WineCheck.h"
#include "platform/SystemError.h"

namespace kv350 {
namespace {

using test::BoardTest;
using Strings = std::vector<std::string>;
using Scratch = std::array<std::uint8_t, ProgrammingOperations::kScratchSize>;

std::vector<std::uint8_t> defaultCodePlug() {
    const test::PagerMemory memory = test::simulatorDefaultMemory();
    return {memory.begin(), memory.begin() + kCodePlugSize};
}

bool allZero(const Scratch& scratch) {
    return std::all_of(scratch.begin(), scratch.end(), [](std::uint8_t b) { return b == 0; });
}

std::vector<std::uint8_t> probeRequest() {
    std::vector<std::uint8_t> request(frame::kIdentifier.begin(), frame::kIdentifier.end());
    request.insert(request.end(), frame::kProbeTail.begin(), frame::kProbeTail.end());
    return request;
}

// Waits until the port holds `count` bytes; the board answers within
// milliseconds, the deadline is for a loaded machine.
bool waitForBytes(TCommPort& port, unsigned count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (port.BytesWaiting() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        PagerLink::DelayMicroseconds(1'000);
    }
    return true;
}

// ---- A board that answers everything as it should

class PlainBoard : public BoardTest {
protected:
    PlainBoard() : BoardTest("Plain") {}
};

TEST_F(PlainBoard, IsFoundThroughTheDeviceListAndStaysConnected) {
    watch.ScanPorts();
    EXPECT_EQ(watch.PortCount(), 1) << "the fake PL2303 adapter is the only one";
    EXPECT_EQ(watch.PortNames()[0], "COM33");

    connect();
    EXPECT_EQ(watch.PortIndex(), 0);
    EXPECT_EQ(connection.text, kConnectText);
    EXPECT_EQ(connection.colour, kConnectedColour);
    EXPECT_TRUE(connection.menuEnabled);
    EXPECT_TRUE(connection.timerEnabled);

    watch.Timer1Timer();
    EXPECT_TRUE(watch.BoardConnected());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(connection.text, kConnectText);
}

TEST_F(PlainBoard, ReadWriteAndVerifyMoveTheWholeCodePlug) {
    connect();
    operations.Read();
    ASSERT_EQ(view.messages, Strings{"Read Success!"});
    EXPECT_EQ(plugBytes(), defaultCodePlug()) << "the pager's code plug, byte for byte";
    EXPECT_EQ(view.firmwareText, ProgrammingOperations::firmwareText(plug.image()[66]));

    // A change in each of the nine blocks, none of them where Write stamps.
    Image changed = plug.image();
    for (std::size_t address = 5; address < kCodePlugSize; address += 128) changed[address] ^= 0x5A;
    changed[kCodePlugSize - 1] ^= 0xFF;
    plug.replaceAll(changed);
    operations.Write();
    ASSERT_EQ(view.messages.back(), "Write Success !");
    EXPECT_EQ(pagerDump(), plugBytes()) << "the pager holds the code plug, stamps and all";
    EXPECT_TRUE(view.windowEnabled);
    EXPECT_EQ(view.progress, 0);

    operations.Verify();
    EXPECT_EQ(view.messages.back(), "Verify Success!");

    CodePlug readBack;
    ProgrammingOperations other(readBack, port, link, watch, view);
    other.Read();
    EXPECT_EQ(view.messages.back(), "Read Success!");
    EXPECT_EQ(readBack.image(), plug.image());
}

TEST_F(PlainBoard, ReadsABlockThatReachesBeyondTheCodePlug) {
    port.Configure(9600, test::kBoardPort, 1);
    Scratch scratch{};
    ASSERT_TRUE(link.ReadBlock(scratch, 1056, 128));
    // The suite's other tests may have written the code plug; the model name
    // and the erased memory past the code plug stay.
    EXPECT_EQ(std::memcmp(&scratch[1056], "KV350", 5), 0);
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        if (i >= 1056 && i < kCodePlugSize) continue;
        const bool pastCodePlug = i >= kCodePlugSize && i < 1184;
        ASSERT_EQ(scratch[i], pastCodePlug ? 0xFF : 0) << "byte " << i;
    }
    EXPECT_TRUE(link.ProbeBoard());
    EXPECT_EQ(port.BytesWaiting(), 0u) << "nothing left over";
}

TEST_F(PlainBoard, ThePortReadsShortAndPurges) {
    port.Configure(9600, test::kBoardPort, 1);
    EXPECT_EQ(port.ReadByte(), -1) << "nothing has been asked yet";

    const std::vector<std::uint8_t> probe = probeRequest();
    port.Write(probe.data(), static_cast<int>(probe.size()));
    ASSERT_TRUE(waitForBytes(port, frame::kProbeReplySize));
    std::uint8_t reply[24];
    std::fill(std::begin(reply), std::end(reply), 0xAA);
    EXPECT_EQ(port.Read(reply, 20), 17);
    EXPECT_TRUE(std::equal(frame::kIdentifier.begin(), frame::kIdentifier.end(), reply));
    EXPECT_TRUE(
        std::equal(frame::kProbeReplyHead.begin(), frame::kProbeReplyHead.end(), reply + 10));
    EXPECT_EQ(reply[17], 0) << "a short read marks its end";
    EXPECT_EQ(reply[18], 0xAA);

    port.Write(probe.data(), static_cast<int>(probe.size()));
    ASSERT_TRUE(waitForBytes(port, frame::kProbeReplySize));
    port.Purge();
    EXPECT_EQ(port.BytesWaiting(), 0u);
    EXPECT_EQ(port.ReadByte(), -1);
}

TEST_F(PlainBoard, EachFramingModeAndRateIsAppliedAndThePortWorksOn) {
    const std::pair<int, LineSettings> modes[] = {
        {0, {9600, 7, Parity::Even, StopBits::Two}},
        {1, {9600, 8, Parity::None, StopBits::One}},
        {2, {9600, 8, Parity::None, StopBits::Two}},
    };
    for (const auto& [mode, settings] : modes) {
        port.Configure(9600, test::kBoardPort, mode);
        EXPECT_TRUE(port.IsOpen()) << mode;
        EXPECT_EQ(port.lineSettings(), settings) << mode;
    }
    port.Configure(9600, test::kBoardPort, 1);
    port.SetBaudRate(19200);
    EXPECT_EQ(port.lineSettings().baudRate, 19200);
    port.SetBaudRate(9600);
    EXPECT_TRUE(link.ProbeBoard());
}

TEST_F(PlainBoard, APortIsHeldExclusively) {
    if (test::runningUnderWine())
        GTEST_SKIP() << "wine opens a COM port a second time; Windows refuses it with "
                        "ERROR_ACCESS_DENIED";
    port.Configure(9600, test::kBoardPort, 1);
    TCommPort other;
    other.SetPortName(test::kBoardPort);
    try {
        other.Open();
        FAIL() << "opened twice";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.code, 8);
        EXPECT_EQ(openFailureCause(e.systemError), OpenFailureCause::InUse);
    }
}

// ---- Bytes before each reply and one after it, as some adapters deliver

class NoisyBoard : public BoardTest {
protected:
    NoisyBoard() : BoardTest("Noisy") {}
};

TEST_F(NoisyBoard, ReadWriteAndVerifySucceed) {
    connect();
    operations.Read();
    ASSERT_EQ(view.messages, Strings{"Read Success!"});
    EXPECT_EQ(plugBytes(), defaultCodePlug());
    operations.Write();
    ASSERT_EQ(view.messages.back(), "Write Success !");
    EXPECT_EQ(pagerDump(), plugBytes());
    operations.Verify();
    EXPECT_EQ(view.messages.back(), "Verify Success!");
}

// ---- A board that takes requests and answers none

class SilentBoard : public BoardTest {
protected:
    SilentBoard() : BoardTest("Silent") {}
};

TEST_F(SilentBoard, IsNotConnectedAndEveryExchangeFailsAfterItsPolls) {
    watch.start();
    watch.Timer1Timer();
    EXPECT_FALSE(watch.BoardConnected());
    EXPECT_EQ(watch.PortIndex(), -1);
    EXPECT_EQ(connection.text, kDisconnectText);
    EXPECT_EQ(connection.colour, kDisconnectedColour);
    EXPECT_FALSE(connection.menuEnabled);
    EXPECT_TRUE(connection.timerEnabled);
    ASSERT_TRUE(port.IsOpen()) << "the probed port stays open until the next one is tried";

    test::WaitRecorder waits;
    Scratch scratch{};
    EXPECT_FALSE(link.ReadBlock(scratch, 0, 128));
    EXPECT_TRUE(allZero(scratch));
    EXPECT_EQ(waits.count(280'000), 1);
    EXPECT_EQ(waits.count(1'000), 101);
    EXPECT_FALSE(link.WriteBlock(plug.image(), 0, 128));
    EXPECT_EQ(waits.count(450'000), 1);
    EXPECT_EQ(waits.count(1'000), 202);
    EXPECT_FALSE(link.ProbeBoard());
    EXPECT_EQ(waits.count(5'000), 101);
    EXPECT_EQ(waits.total(), 305);
}

TEST_F(SilentBoard, EachOperationFailsAtItsFirstStep) {
    watch.ScanPorts();  // COM33 at PortIndex 0, where the operations open it
    const Image before = plug.image();
    operations.Read();
    operations.Write();
    operations.Verify();
    EXPECT_EQ(view.messages,
              (Strings{"Read Model Error!", "Read Model Name Fail !", "Read Error!"}));
    EXPECT_EQ(plug.image(), before);
    EXPECT_TRUE(view.windowEnabled);
    EXPECT_EQ(view.progress, 0);
    EXPECT_EQ(pagerDump(), std::nullopt);
}

// ---- Every reply with a checksum off by one

class BadChecksumBoard : public BoardTest {
protected:
    BadChecksumBoard() : BoardTest("BadChecksum") {}
};

TEST_F(BadChecksumBoard, NoReplyIsTakenButTheProbes) {
    connect();  // the probe reply's sum is not examined
    Scratch scratch{};
    EXPECT_FALSE(link.ReadBlock(scratch, 0, 128));
    EXPECT_TRUE(allZero(scratch)) << "nothing copied from a damaged reply";
    EXPECT_FALSE(link.WriteBlock(plug.image(), 0, 128)) << "the acknowledgement is not exact";

    const Image before = plug.image();
    operations.Read();
    operations.Verify();
    EXPECT_EQ(view.messages, (Strings{"Read Model Error!", "Read Error!"}));
    EXPECT_EQ(plug.image(), before);
    EXPECT_TRUE(view.windowEnabled);
}

// ---- A board that answers a write with 0x15 and keeps its memory

class RefusedWriteBoard : public BoardTest {
protected:
    RefusedWriteBoard() : BoardTest("RefusedWrite") {}
};

TEST_F(RefusedWriteBoard, WriteFailsAndThePagerKeepsItsCodePlug) {
    connect();
    operations.Write();
    EXPECT_EQ(view.messages, Strings{"Write Error!"});
    EXPECT_FALSE(port.IsOpen()) << "a failed write closes the port";
    EXPECT_TRUE(view.windowEnabled);
    EXPECT_EQ(view.progress, 0);
    EXPECT_EQ(pagerDump(), std::nullopt) << "no block was stored";

    operations.Read();
    EXPECT_EQ(view.messages.back(), "Read Success!") << "the port opens again";
    EXPECT_EQ(plugBytes(), defaultCodePlug());
}

// ---- The adapter pulled in the middle of a transfer

class HangUpBoard : public BoardTest {
protected:
    HangUpBoard() : BoardTest("HangUp") {}
};

TEST_F(HangUpBoard, ATransferThatLosesTheBoardFailsAndThePortIsOpenedAnew) {
    connect();
    const Image before = plug.image();
    operations.Read();
    // Wine reports the vanished line at the next status query (code 18, "not
    // ready"); Windows' own drivers give their own error there.
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].rfind("Read stopped: the link to the programming board failed.", 0),
              0u)
        << view.messages[0];
    EXPECT_NE(view.messages[0].find("\n\nSerial port error (code "), std::string::npos)
        << view.messages[0];
    EXPECT_EQ(plug.image(), before) << "a broken read changes nothing";
    EXPECT_TRUE(view.windowEnabled);
    EXPECT_EQ(view.progress, 0);
    EXPECT_FALSE(port.IsOpen()) << "closed, so that the next operation opens it anew";

    // The simulator has ended and its pseudo-terminal is gone: the port does
    // not open again, and panel 0 says so.
    operations.Read();
    EXPECT_EQ(view.messages.back(), "Read Model Error!");
    EXPECT_EQ(connection.text, kDisconnectText);
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace kv350
