// The Linux side of the link: COMn names, the tty list from sysfs, the
// replaceable clock and wait.
#include <gtest/gtest.h>

#include <chrono>

#include "FakeDeviceTree.h"
#include "link/PagerLink.h"
#include "platform/Clock.h"
#include "platform/DeviceList.h"
#include "platform/EventPump.h"
#include "platform/PortNames.h"
#include "platform/TtyNames.h"
#include "support/TempDir.h"

namespace kv350 {
namespace {

// Each family holds 32 ports: COM1 to COM32 are ttyS0 to ttyS31, COM33 to COM64 are ttyUSB0 to
// ttyUSB31, and COM65 to COM96 are ttyACM0 to ttyACM31. For example, COM35 is ttyUSB(35 - 33) =
// ttyUSB2. Each case also checks the way back against the number after "COM".
TEST(PortNames, MapBothWaysAtTheEdgesOfEachFamily) {
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "ttyS0"},     {"COM32", "ttyS31"},  {"COM33", "ttyUSB0"},
        {"COM64", "ttyUSB31"}, {"COM65", "ttyACM0"}, {"COM96", "ttyACM31"},
    };
    for (const auto& [port, tty] : cases) {
        EXPECT_EQ(ttyNameForPort(port), tty) << port;
        EXPECT_EQ(comNumberForTty(tty), std::stoi(std::string(port).substr(3))) << tty;
    }
    EXPECT_EQ(devicePathForPort("COM33", "/x/dev"), std::filesystem::path("/x/dev/ttyUSB0"));
    // A name that is not COMn is used as it stands, without the dev root.
    EXPECT_EQ(devicePathForPort("/dev/pts/7", "/x/dev"), std::filesystem::path("/dev/pts/7"));
}

TEST(PortNames, RefuseWhatIsNoPortOfTheThreeFamilies) {
    // Zero, 97 and above, leading zeros, signs, lower case, a trailing space, a missing number and
    // other prefixes all give no tty name.
    for (const char* port :
         {"COM0", "COM97", "COM", "COMx", "com3", "COM3 ", "COM03", "COM-1", "COM+3", "LPT1", ""})
        EXPECT_FALSE(ttyNameForPort(port)) << '"' << port << '"';
    // Numbers past 31, leading zeros, a missing number and tty families other than the three have
    // no COM number.
    for (const char* tty :
         {"ttyS32", "ttyUSB32", "ttyACM32", "ttyS01", "ttyS", "ttyAMA0", "tty0", "ttyS-1"})
        EXPECT_FALSE(comNumberForTty(tty)) << tty;
}

TEST(DeviceList, ListsTtysWithADeviceByProductAndDriver) {
    test::TempDir dir;
    sim::FakeDeviceTree tree(dir.path());
    tree.addUsbSerial("ttyUSB2", "USB-Serial Controller", "pl2303", {});
    tree.addUsbSerial("ttyACM0", "Modem", "cdc_acm", {});
    tree.addUsbSerial("ttyUSB40", "Far Adapter", "ftdi_sio", {});  // beyond COM64
    tree.addPlatformSerial("ttyS0", "serial8250", {});
    tree.addVirtualTty("tty1");

    // Only ttys with a device entry are listed, so tty1 drops out, and the list is ordered by tty
    // name. A tty with a COM number gets " (COMn)" after its product, or after its own name when
    // it has no product. ttyUSB40 is past COM64 and keeps its product bare.
    const auto devices = listSerialDevices(tree.sysfsRoot());
    ASSERT_EQ(devices.size(), 4u);
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"ttyACM0", "Modem (COM65)", "cdc_acm"},
        {"ttyS0", "ttyS0 (COM1)", "serial8250"},
        {"ttyUSB2", "USB-Serial Controller (COM35)", "pl2303"},
        {"ttyUSB40", "Far Adapter", "ftdi_sio"},
    };
    for (std::size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].ttyName, std::get<0>(expected[i]));
        EXPECT_EQ(devices[i].friendlyName, std::get<1>(expected[i]));
        EXPECT_EQ(devices[i].service, std::get<2>(expected[i]));
    }
}

TEST(DeviceList, GivesFewerEntriesForWhatCannotBeRead) {
    test::TempDir dir;
    // A sysfs root that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listSerialDevices(dir / "missing").empty());

    sim::FakeDeviceTree tree(dir.path());
    tree.addUsbSerial("ttyUSB0", "USB-Serial Controller", "pl2303", {});
    tree.addUsbSerial("ttyUSB1", "Unbound", "pl2303", {});
    std::filesystem::remove(
        std::filesystem::canonical(tree.sysfsRoot() / "class/tty/ttyUSB1/device") / "driver");
    tree.remove("ttyUSB0");
    const auto devices = listSerialDevices(tree.sysfsRoot());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].friendlyName, "Unbound (COM34)");
    EXPECT_EQ(devices[0].service, "");
}

TEST(Clock, CanBeReplacedAndRestored) {
    std::int64_t now = 1000;
    // setMillisecondSource returns the source it replaces, which is put back below.
    const MillisecondSource previous = setMillisecondSource([&now] { return now; });
    EXPECT_EQ(monotonicMilliseconds(), 1000);
    now += 249;
    EXPECT_EQ(monotonicMilliseconds(), 1249);
    setMillisecondSource(previous);

    // Read before a, so once the steady clock is restored, a can only be equal or later.
    const std::int64_t system = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    const std::int64_t a = monotonicMilliseconds();
    EXPECT_LE(system, a) << "the system's monotonic clock is back";
    EXPECT_LE(a, monotonicMilliseconds());
}

WaitDeadline lastDeadline;
// Stores the deadline instead of sleeping, so a delay through it returns at once.
void fakeWait(WaitDeadline deadline) {
    lastDeadline = deadline;
}

TEST(EventPump, DelayGoesThroughTheInstalledWait) {
    const WaitUntilFunction previous = setWaitUntil(&fakeWait);
    const auto before = std::chrono::steady_clock::now();
    PagerLink::DelayMicroseconds(280'000);
    const auto after = std::chrono::steady_clock::now();
    // The deadline is the call time plus 280 ms, so it lies between the two readings shifted by
    // 280 ms.
    EXPECT_GE(lastDeadline, before + std::chrono::microseconds(280'000));
    EXPECT_LE(lastDeadline, after + std::chrono::microseconds(280'000));

    lastDeadline = {};
    PagerLink::DelayMicroseconds(0);
    PagerLink::DelayMicroseconds(-5);
    // Zero and negative delays never reach the installed wait.
    EXPECT_EQ(lastDeadline, WaitDeadline{}) << "nothing to wait for";
    EXPECT_EQ(setWaitUntil(previous), &fakeWait);
}

TEST(EventPump, DefaultWaitSleepsAtLeastTheTime) {
    // sleepUntil is the wait in place by default. After nullptr is installed, the delay must still
    // sleep at least 30 ms.
    ASSERT_EQ(setWaitUntil(nullptr), &sleepUntil);
    const auto start = std::chrono::steady_clock::now();
    PagerLink::DelayMicroseconds(30'000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(30'000));
}

}  // namespace
}  // namespace kv350
