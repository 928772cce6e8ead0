// TCommPort over a pseudo-terminal: states, error codes, line settings,
// exclusive use, short reads and a device that vanishes.
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>

#include "LinkFixtures.h"
#include "link/CommPort.h"
#include "platform/Termios.h"

namespace kv350 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs `op` and returns the error it raised; fails the test if none.
ECommError errorOf(const std::function<void()>& op) {
    try {
        op();
    } catch (const ECommError& e) {
        return e;
    }
    // ADD_FAILURE does not abort, so a caller looping over operations still checks the rest.
    ADD_FAILURE() << "no ECommError";
    return {};
}

// line is declared before port, so it is built first and destroyed last. This matters because port
// is constructed from line.devRoot().
class CommPortTest : public ::testing::Test {
protected:
    // The line settings as the tty holds them, read through the descriptor the
    // line has held from the start (the port's own is exclusive).
    termios ttySettings() {
        termios tio{};
        EXPECT_EQ(tcgetattr(line.pty().heldSlaveFd(), &tio), 0);
        return tio;
    }
    speed_t ttySpeed() {
        const termios tio = ttySettings();
        return cfgetospeed(&tio);
    }

    test::RawLine line;
    TCommPort port{line.devRoot()};
};

TEST_F(CommPortTest, ClosedPortRefusesEveryTransferWithCode7) {
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.portName(), "COM1");
    EXPECT_EQ(port.lineSettings(), LineSettings{});
    std::uint8_t buf[4] = {1, 2, 3, 4};
    // The zero count and the null buffer also get code 7, so the closed check comes before any
    // argument check.
    const std::pair<const char*, std::function<void()>> ops[] = {
        {"Write", [&] { port.Write(buf, 4); }},
        {"Write count 0", [&] { port.Write(buf, 0); }},
        {"Write no buffer", [&] { port.Write(nullptr, 4); }},
        {"Read", [&] { port.Read(buf, 4); }},
        {"ReadByte", [&] { port.ReadByte(); }},
        {"BytesWaiting", [&] { port.BytesWaiting(); }},
        {"Purge", [&] { port.Purge(); }},
    };
    for (const auto& [name, op] : ops) EXPECT_EQ(errorOf(op).code, 7) << name;
    // Closing a port that was never opened must not throw.
    EXPECT_NO_THROW(port.Close());
}

TEST_F(CommPortTest, NamesWithoutADeviceRaiseCode8AndStayClosed) {
    // Only ttyUSB0 (COM33) exists in the line's tree, so every name here lacks a node.
    for (const char* name : {"COM34", "COM97", "COM0", "LPT1", ""}) {
        port.SetPortName(name);
        const ECommError e = errorOf([&] { port.Open(); });
        EXPECT_EQ(e.code, 8) << name;
        EXPECT_EQ(e.systemError, ENOENT) << name;
        EXPECT_FALSE(port.IsOpen()) << name;
    }
}

TEST_F(CommPortTest, ANodeThatIsNoTerminalRaisesCode14) {
    // A regular file where COM34's node would be, so the node exists but is no terminal. This
    // tells code 14 apart from code 8.
    std::ofstream(line.devRoot() / "ttyUSB1") << "not a tty";
    port.SetPortName("COM34");
    const ECommError e = errorOf([&] { port.Open(); });
    EXPECT_EQ(e.code, 14);
    EXPECT_EQ(e.systemError, ENOTTY);
    EXPECT_FALSE(port.IsOpen());
}

struct FramingCase {
    int mode;
    int dataBits;
    Parity parity;
    StopBits stopBits;
    tcflag_t cflags;  // CSIZE, PARENB, PARODD, CSTOPB
};

TEST_F(CommPortTest, ConfigureAppliesRawLineSettingsOfEachFramingMode) {
    // Mode -1, outside the listed modes, is expected to give the same 8N2 framing as mode 2.
    const FramingCase cases[] = {
        {0, 7, Parity::Even, StopBits::Two, CS7 | PARENB | CSTOPB},
        {1, 8, Parity::None, StopBits::One, CS8},
        {2, 8, Parity::None, StopBits::Two, CS8 | CSTOPB},
        {-1, 8, Parity::None, StopBits::Two, CS8 | CSTOPB},
    };
    constexpr tcflag_t kFraming = CSIZE | PARENB | PARODD | CSTOPB;
    for (const FramingCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // Configure is called on an already open port from the second case on, so it must
        // reconfigure in place.
        port.Configure(9600, "COM33", c.mode);
        ASSERT_TRUE(port.IsOpen());
        EXPECT_EQ(port.lineSettings(), (LineSettings{9600, c.dataBits, c.parity, c.stopBits}));
        // The pty drops data bits and parity, so the expected framing is checked on a termios
        // built from the stored settings.
        termios wanted = ttySettings();
        ASSERT_EQ(makeTermios(wanted, port.lineSettings()), 0);
        EXPECT_EQ(wanted.c_cflag & kFraming, c.cflags);

        // A pseudo-terminal keeps the stop bits but always carries 8 bits
        // without parity, so only the rest is compared on the tty itself.
        const termios tio = ttySettings();
        EXPECT_EQ(tio.c_cflag & CSTOPB, c.cflags & CSTOPB);
        // Raw mode: the receiver is on, modem lines are ignored, and there is no flow control,
        // translation or echo.
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP | INPCK), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    }
}

TEST_F(CommPortTest, OpenAndCloseTwiceAreHarmlessAndTheNameIsFixedWhileOpen) {
    port.Configure(9600, "COM33", 1);
    // A second Open on an open port is accepted and keeps the same device, which the write below
    // proves.
    EXPECT_NO_THROW(port.Open());
    const ECommError e = errorOf([&] { port.SetPortName("COM34"); });
    EXPECT_EQ(e.code, 6);
    EXPECT_EQ(port.portName(), "COM33");

    const Bytes hello = {'h', 'i'};
    port.Write(hello.data(), 2);
    EXPECT_EQ(line.received(2), hello) << "still the one open device";

    port.Close();
    EXPECT_NO_THROW(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NO_THROW(port.SetPortName("COM34"));
}

TEST_F(CommPortTest, BaudRateIsStoredWhileClosedAndKeptWhenRefusedWhileOpen) {
    // While closed the rate is only stored, and Open then applies it.
    port.SetBaudRate(19200);
    EXPECT_EQ(port.lineSettings().baudRate, 19200);
    port.SetPortName("COM33");
    port.Open();
    EXPECT_EQ(ttySpeed(), speed_t(B19200));

    // 12345 is no standard rate. The call fails with code 1 and EINVAL, while the stored rate, the
    // tty speed and the open state are all kept.
    const ECommError e = errorOf([&] { port.SetBaudRate(12345); });
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.systemError, EINVAL);
    EXPECT_EQ(port.lineSettings().baudRate, 19200);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(ttySpeed(), speed_t(B19200));

    // A valid rate on an open port reaches the tty at once.
    port.SetBaudRate(9600);
    EXPECT_EQ(ttySpeed(), speed_t(B9600));
}

TEST_F(CommPortTest, APortIsHeldExclusively) {
    port.Configure(9600, "COM33", 1);
    TCommPort other(line.devRoot());
    other.SetPortName("COM33");
    const ECommError e = errorOf([&] { other.Open(); });
    EXPECT_EQ(e.code, 8);
    // EBUSY from the exclusive tty for ordinary users, the lock for root.
    EXPECT_TRUE(e.systemError == EBUSY || e.systemError == EWOULDBLOCK) << e.systemError;
    EXPECT_FALSE(other.IsOpen());

    port.Close();
    // Once the first port closes, the exclusive hold is released.
    EXPECT_NO_THROW(other.Open());
    EXPECT_TRUE(other.IsOpen());
}

TEST_F(CommPortTest, ReadsWhatArrivedAndMarksTheEndOfAShortRead) {
    port.Configure(9600, "COM33", 1);
    line.send({0x10, 0x20, 0x30, 0x40, 0x50});
    EXPECT_EQ(port.BytesWaiting(), 5u);

    EXPECT_EQ(port.ReadByte(), 0x10);
    std::uint8_t buf[8];
    std::fill(std::begin(buf), std::end(buf), 0xAA);
    EXPECT_EQ(port.Read(buf, 2), 2);
    EXPECT_EQ(buf[0], 0x20);
    EXPECT_EQ(buf[1], 0x30);
    EXPECT_EQ(buf[2], 0xAA) << "a full read marks nothing";

    std::fill(std::begin(buf), std::end(buf), 0xAA);
    // Two bytes remain for a request of six, so Read returns 2 and writes one zero after them, at
    // buf[2]. buf[3] stays untouched.
    EXPECT_EQ(port.Read(buf, 6), 2);
    EXPECT_EQ(buf[0], 0x40);
    EXPECT_EQ(buf[1], 0x50);
    EXPECT_EQ(buf[2], 0x00);
    EXPECT_EQ(buf[3], 0xAA);

    // An empty queue gives -1 instead of blocking or raising.
    EXPECT_EQ(port.ReadByte(), -1);
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

TEST_F(CommPortTest, PurgeDropsTheReceivedBytes) {
    port.Configure(9600, "COM33", 1);
    line.send(Bytes(40, 0x55));
    ASSERT_EQ(port.BytesWaiting(), 40u);
    port.Purge();
    EXPECT_EQ(port.BytesWaiting(), 0u);
    line.send({0x01});
    EXPECT_EQ(port.ReadByte(), 0x01) << "the port works on";
}

TEST_F(CommPortTest, AVanishedDeviceFailsEveryTransferAndStillCloses) {
    port.Configure(9600, "COM33", 1);
    // The slave goes away under the open port. Each transfer then fails with its own code and EIO.
    line.pty().hangUp();
    std::uint8_t buf[4] = {};
    const std::tuple<const char*, std::function<void()>, int> ops[] = {
        {"Write", [&] { port.Write(buf, 4); }, 9},
        {"Read", [&] { port.Read(buf, 4); }, 10},
        {"ReadByte", [&] { port.ReadByte(); }, 10},
        {"BytesWaiting", [&] { port.BytesWaiting(); }, 18},
        {"Purge", [&] { port.Purge(); }, 12},
    };
    for (const auto& [name, op, code] : ops) {
        const ECommError e = errorOf(op);
        EXPECT_EQ(e.code, code) << name;
        EXPECT_EQ(e.systemError, EIO) << name;
    }
    EXPECT_NO_THROW(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(errorOf([&] { port.Open(); }).code, 8) << "the node is dangling now";
}

TEST(CommErrorText, NamesTheOperationAndTheSystemsText) {
    // A non-zero systemError adds the system's text after a colon, and zero gives the operation
    // text alone.
    EXPECT_EQ(describeCommError({8, EBUSY}), "cannot open the port: Device or resource busy");
    EXPECT_EQ(describeCommError({10, 0}), "cannot read from the port");
}

}  // namespace
}  // namespace kv350
