// The Windows side of the platform layer without a board: port names, the
// device-control block and time-outs, the system's error texts, a port that
// is not there, and the wait.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "link/CommPort.h"
#include "link/PagerLink.h"
#include "platform/EventPump.h"
#include "platform/PortNames.h"
#include "platform/SystemError.h"
#include "platform/win32/CommSettings.h"
#include "programming/Operations.h"

namespace kv350 {
namespace {

// Runs op and returns the ECommError it throws. If op throws none, a non-fatal failure is recorded
// and a value-initialised error is returned so the caller's checks still run. Other exception
// types are not caught.
ECommError errorOf(const std::function<void()>& op) {
    try {
        op();
    } catch (const ECommError& e) {
        return e;
    }
    ADD_FAILURE() << "no ECommError";
    return {};
}

TEST(PortNames, COM1ToCOM256AreDevicesOfTheDeviceNamespace) {
    const std::pair<const char*, const char*> ports[] = {{"COM1", R"(\\.\COM1)"},
                                                         {"COM9", R"(\\.\COM9)"},
                                                         {"COM33", R"(\\.\COM33)"},
                                                         {"COM256", R"(\\.\COM256)"},
                                                         {R"(\\.\COM40)", R"(\\.\COM40)"}};
    for (const auto& [name, path] : ports)
        EXPECT_EQ(devicePathForPort(name, "/dev"), std::filesystem::path(path)) << name;
    // Rejected: numbers outside 1 to 256, a leading zero, a missing or non-digit number, a
    // trailing space, a sign, lower case, other device names and the empty name.
    for (const char* name : {"COM0", "COM257", "COM1000", "COM03", "COM", "COMx", "COM3 ", "COM-3",
                             "com3", "LPT1", ""})
        EXPECT_FALSE(devicePathForPort(name, "/dev")) << '"' << name << '"';
}

// Each case pairs one line setting with the DCB parity and stop-bit codes it must produce.
struct DcbCase {
    LineSettings settings;
    BYTE parity;
    BYTE stopBits;
};

TEST(CommSettings, TheBlockCarriesTheLineSettingsAndNothingElse) {
    const DcbCase cases[] = {
        {{9600, 8, Parity::None, StopBits::One}, NOPARITY, ONESTOPBIT},
        {{9600, 7, Parity::Even, StopBits::Two}, EVENPARITY, TWOSTOPBITS},
        {{19200, 8, Parity::None, StopBits::Two}, NOPARITY, TWOSTOPBITS},
        {{4800, 5, Parity::Odd, StopBits::OneAndHalf}, ODDPARITY, ONE5STOPBITS},
        {{9600, 8, Parity::Mark, StopBits::One}, MARKPARITY, ONESTOPBIT},
        {{9600, 8, Parity::Space, StopBits::One}, SPACEPARITY, ONESTOPBIT},
    };
    for (const DcbCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.settings.baudRate) + " " +
                     std::to_string(c.settings.dataBits));
        // As a driver might report it: every flag set, its own characters.
        DCB dcb;
        // Starting from all bits set shows that makeDcb clears every flag it does not set itself,
        // rather than relying on a zeroed block.
        std::memset(&dcb, 0xFF, sizeof dcb);
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
        dcb.ErrorChar = 0x3F;
        dcb.EofChar = 0x1A;
        dcb.EvtChar = 0x0D;
        // makeDcb returns 0 on success and a Windows error code otherwise.
        ASSERT_EQ(makeDcb(dcb, c.settings), 0);
        EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
        EXPECT_EQ(dcb.BaudRate, DWORD(c.settings.baudRate));
        EXPECT_EQ(dcb.ByteSize, c.settings.dataBits);
        EXPECT_EQ(dcb.Parity, c.parity);
        EXPECT_EQ(dcb.StopBits, c.stopBits);
        EXPECT_EQ(dcb.fBinary, 1u);
        EXPECT_EQ(dcb.fDtrControl, DWORD(DTR_CONTROL_ENABLE));
        EXPECT_EQ(dcb.fRtsControl, DWORD(RTS_CONTROL_ENABLE));
        for (const DWORD flag :
             {DWORD(dcb.fParity), DWORD(dcb.fOutxCtsFlow), DWORD(dcb.fOutxDsrFlow),
              DWORD(dcb.fDsrSensitivity), DWORD(dcb.fTXContinueOnXoff), DWORD(dcb.fOutX),
              DWORD(dcb.fInX), DWORD(dcb.fErrorChar), DWORD(dcb.fNull), DWORD(dcb.fAbortOnError),
              DWORD(dcb.fDummy2)})
            EXPECT_EQ(flag, 0u);
        EXPECT_EQ(dcb.wReserved, 0);
        EXPECT_EQ(dcb.wReserved1, 0);
        // The flow-control limits get fixed values whatever the settings.
        EXPECT_EQ(dcb.XonLim, 2048);
        EXPECT_EQ(dcb.XoffLim, 512);
        EXPECT_EQ(dcb.XonChar, 0x11) << "the driver's characters stay";
        EXPECT_EQ(dcb.XoffChar, 0x13);
        EXPECT_EQ(dcb.ErrorChar, 0x3F);
        EXPECT_EQ(dcb.EofChar, 0x1A);
        EXPECT_EQ(dcb.EvtChar, 0x0D);
    }
    DCB dcb{};
    // A baud rate of 0 and data bits outside 5 to 8 are refused; 5 data bits are accepted by a
    // case above.
    for (const LineSettings bad :
         {LineSettings{0, 8}, LineSettings{9600, 4}, LineSettings{9600, 9}})
        EXPECT_EQ(makeDcb(dcb, bad), ERROR_INVALID_PARAMETER)
            << bad.baudRate << " " << bad.dataBits;
}

TEST(CommSettings, ReadsReturnWithTheFirstBytesOrAfterTheGap) {
    // The read constant is the gap in milliseconds rounded up, at least 1: 4'001 us gives 5, while
    // 0 and 1 us give 1. The expected write multipliers equal 20'000'000 / baud microseconds per
    // byte rounded up to milliseconds: 9600 gives 2'083 us and so 3, 300 gives 66'667 and so 67,
    // and 115200 gives 174 and so 1.
    const struct {
        int baudRate;
        std::chrono::microseconds gap;
        DWORD readConstant;
        DWORD writeMultiplier;
    } cases[] = {
        {9600, std::chrono::microseconds(5'000), 5, 3},  // 2.08 ms per byte, rounded up
        {9600, std::chrono::microseconds(4'001), 5, 3},
        {9600, std::chrono::microseconds(0), 1, 3},  // never MAXDWORD, MAXDWORD, 0
        {115200, std::chrono::microseconds(1), 1, 1},
        {300, std::chrono::microseconds(20'000), 20, 67},
    };
    for (const auto& c : cases) {
        const COMMTIMEOUTS t = makeCommTimeouts(c.baudRate, c.gap);
        // With interval and multiplier both MAXDWORD and a nonzero constant, ReadFile returns at
        // once with any buffered bytes, or else waits for the first byte until the constant
        // expires.
        EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
        EXPECT_EQ(t.ReadTotalTimeoutMultiplier, MAXDWORD);
        EXPECT_EQ(t.ReadTotalTimeoutConstant, c.readConstant) << c.gap.count();
        EXPECT_EQ(t.WriteTotalTimeoutMultiplier, c.writeMultiplier) << c.baudRate;
        // Every write gets a fixed second on top of its per-byte time.
        EXPECT_EQ(t.WriteTotalTimeoutConstant, 1000u);
    }
}

TEST(SystemError, TextsComeFromTheSystemsMessageTable) {
    for (const int error : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NOT_READY,
                            ERROR_INVALID_HANDLE, ERROR_GEN_FAILURE}) {
        // Each text must be non-empty, fit on one line and come from the message table rather than
        // the fallback.
        const std::string text = systemErrorText(error);
        EXPECT_FALSE(text.empty()) << error;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << '"' << text << '"';
        EXPECT_EQ(text.rfind("system error", 0), std::string::npos) << text;
    }
    EXPECT_NE(systemErrorText(ERROR_FILE_NOT_FOUND), systemErrorText(ERROR_ACCESS_DENIED));
    // 0x2000FFFF has no message, so the fallback text is "system error" followed by the number in
    // decimal.
    EXPECT_EQ(systemErrorText(0x2000FFFF), "system error 536936447") << "no message for it";

    // Open failures, code 8, get the prefix "cannot open the port: ", while commErrorText puts the
    // code in brackets before the system text.
    EXPECT_EQ(describeCommError({8, ERROR_ACCESS_DENIED}),
              "cannot open the port: " + systemErrorText(ERROR_ACCESS_DENIED));
    // msvcrt's strerror(21) would say "Is a directory".
    EXPECT_EQ(ProgrammingOperations::commErrorText({9, ERROR_NOT_READY}),
              "Serial port error (code 9): " + systemErrorText(ERROR_NOT_READY));
}

TEST(SystemError, APortInUseIsToldApart) {
    // Access denied and a sharing violation both count as the port being in use.
    EXPECT_EQ(openFailureCause(ERROR_ACCESS_DENIED), OpenFailureCause::InUse);
    EXPECT_EQ(openFailureCause(ERROR_SHARING_VIOLATION), OpenFailureCause::InUse);
    // Windows numbers overlap errno values: 1 is no EPERM here, 13 no EACCES.
    for (const int other :
         {ERROR_FILE_NOT_FOUND, ERROR_INVALID_FUNCTION, ERROR_INVALID_DATA, ERROR_GEN_FAILURE})
        EXPECT_EQ(openFailureCause(other), OpenFailureCause::Other) << other;
}

TEST(CommPortWithoutBoard, APortThatIsNotThereRaisesCode8WithTheSystemsError) {
    TCommPort port;
    EXPECT_EQ(port.portName(), "COM1");
    // Wine maps COM1..COM4 to the host's serial ports: never touched here.
    port.SetPortName("COM199");
    // COM199 passes the name check but is absent, so the failure comes from the open call itself.
    const ECommError missing = errorOf([&] { port.Open(); });
    EXPECT_EQ(missing.code, 8);
    EXPECT_EQ(missing.systemError, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(port.IsOpen());

    // These names fail the name check, so the error is kSystemErrorNoDevice rather than a code
    // from the system.
    for (const char* name : {"COM0", "COM300", "LPT1", ""}) {
        port.SetPortName(name);
        const ECommError e = errorOf([&] { port.Open(); });
        EXPECT_EQ(e.code, 8) << name;
        EXPECT_EQ(e.systemError, kSystemErrorNoDevice) << name;
    }

    std::uint8_t buf[4] = {};
    // On a port that never opened, each of these operations raises code 7 with
    // ERROR_INVALID_HANDLE.
    for (const auto& op : std::initializer_list<std::function<void()>>{
             [&] { port.Write(buf, 4); }, [&] { port.Read(buf, 4); }, [&] { port.ReadByte(); },
             [&] { port.BytesWaiting(); }, [&] { port.Purge(); }}) {
        const ECommError e = errorOf(op);
        EXPECT_EQ(e.code, 7);
        EXPECT_EQ(e.systemError, ERROR_INVALID_HANDLE);
    }
}

TEST(EventPump, TheDefaultWaitSleepsAtLeastTheTime) {
    // setWaitUntil returns the wait it replaces, so this checks that sleepUntil was in place and
    // no recorder was left behind.
    ASSERT_EQ(setWaitUntil(nullptr), &sleepUntil);
    for (const std::int64_t us : {1'000, 5'000, 30'000}) {
        const auto start = std::chrono::steady_clock::now();
        PagerLink::DelayMicroseconds(us);
        // Only a lower bound is checked: the sleep may overrun but must not end early.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(us));
    }
}

}  // namespace
}  // namespace kv350
