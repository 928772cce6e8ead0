// ScanPorts: which devices become candidates, and in what order.
#include <gtest/gtest.h>

#include "LinkFixtures.h"
#include "link/ConnectionWatch.h"

namespace kv350 {
namespace {

using Names = std::vector<std::string>;

struct ScanCase {
    const char* name;
    std::vector<SerialDeviceInfo> devices;
    int portCount;
    Names names;  // PortNames from index 0; every later entry must be empty
};

// Device info with an empty tty name. The default service Ser2pl is one that ScanPorts takes as an
// adapter.
SerialDeviceInfo dev(const std::string& friendly, const std::string& service = "Ser2pl") {
    return {"", friendly, service};
}

Names comNames(int from, int to) {
    Names names;
    for (int i = from; i <= to; ++i) names.push_back("COM" + std::to_string(i));
    return names;
}

class ScanPortsTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanPortsTest, BuildsTheCandidates) {
    const ScanCase& c = GetParam();
    test::TempDir dir;
    TCommPort port(dir.path());
    PagerLink link(port);
    test::RecordingView view;
    // The device list comes from a lambda, so each case feeds its devices directly without a sysfs
    // tree.
    ConnectionWatch watch(port, link, view, [&] { return c.devices; });

    watch.ScanPorts();
    EXPECT_EQ(watch.PortCount(), c.portCount);
    for (std::size_t i = 0; i < watch.PortNames().size(); ++i)
        EXPECT_EQ(watch.PortNames()[i], i < c.names.size() ? c.names[i] : "") << "entry " << i;
    // A scan only rebuilds the candidate list and never calls the view.
    EXPECT_TRUE(view.calls.empty()) << "a scan shows nothing";
}

std::vector<SerialDeviceInfo> manyAdapters() {
    // Numbers run (n - 1) % 256 + 1, so n = 300 gives COM44 and n = 257 gives COM1 again. The
    // first 256 devices in list order (n = 300 down to 45) carry each number from 1 to 256 exactly
    // once, so the sorted names are COM1 to COM256.
    std::vector<SerialDeviceInfo> devices;
    for (int n = 300; n >= 1; --n)
        devices.push_back(dev("Adapter (COM" + std::to_string((n - 1) % 256 + 1) + ")"));
    return devices;
}

// Matching services contain ser2pl, Ser2pl or pl2303 in exactly that case; SER2PL, PL2303 and
// ser2p fail. A name mentioning COM but without a valid "(COMn)" counts as a candidate without a
// name. Numbers must be plain digits from 1 to 256. With no match, the list falls back to COM1 to
// COM16.
INSTANTIATE_TEST_SUITE_P(
    Devices, ScanPortsTest,
    ::testing::Values(
        ScanCase{"sorted_by_port_number",
                 {dev("Prolific USB-to-Serial Comm Port (COM7)"),
                  dev("Prolific USB-to-Serial Comm Port (COM3)")},
                 2,
                 {"COM3", "COM7"}},
        ScanCase{"no_adapter_gives_COM1_to_COM16", {}, 16, comNames(1, 16)},
        ScanCase{"other_drivers_only_give_COM1_to_COM16",
                 {dev("Communications Port (COM1)", "serial8250"), dev("Modem (COM65)", "cdc_acm")},
                 16,
                 comNames(1, 16)},
        ScanCase{"service_names_match_as_case_sensitive_substrings",
                 {dev("A (COM1)", "Ser2pl"), dev("B (COM2)", "ser2pl"), dev("C (COM3)", "Ser2pl64"),
                  dev("D (COM4)", "ser2pl64"), dev("E (COM5)", "pl2303"),
                  dev("F (COM6)", "my_ser2pl_x"), dev("G (COM7)", "SER2PL"),
                  dev("H (COM8)", "PL2303"), dev("I (COM9)", "ser2p"), dev("J (COM10)", "")},
                 6,
                 comNames(1, 6)},
        ScanCase{"a_name_without_parenthesis_counts_without_a_name",
                 {dev("USB COM Port"), dev("Adapter (COM5)")},
                 2,
                 {"COM5"}},
        ScanCase{"no_COM_in_the_name_is_skipped",
                 {dev("USB-Serial Controller", "pl2303"), dev("Adapter (COM5)")},
                 1,
                 {"COM5"}},
        ScanCase{
            "numbers_that_are_no_port_are_skipped",
            {dev("A (COMx)"), dev("B (COM0)"), dev("C (COM257)"), dev("D (COM)"), dev("E (COM 3)"),
             dev("F (COM3a)"), dev("G (COM-3)"), dev("H (COM99999999999)"), dev("I (COM9)")},
            1,
            {"COM9"}},
        // The number is the one in the "(COMn)" the device list appends,
        // whatever the product string says before it.
        ScanCase{"the_number_comes_from_the_appended_parenthesis",
                 {dev("USB to COM Cable (COM33)"), dev("COM-Adapter (COM12) (COM40)"),
                  dev("Serial (COMx) (COM7)")},
                 3,
                 {"COM7", "COM33", "COM40"}},
        ScanCase{"a_product_with_COM_and_no_parenthesis_counts_without_a_name",
                 {dev("USB to COM Cable"), dev("Adapter (COM3")},
                 2,
                 {}},
        ScanCase{"COM256_is_the_last_port", {dev("Adapter (COM256)")}, 1, {"COM256"}},
        ScanCase{"two_devices_on_one_number_leave_one_entry_empty",
                 {dev("A (COM4)"), dev("B (COM4)")},
                 2,
                 {"COM4"}},
        ScanCase{"counting_stops_at_256_devices", manyAdapters(), 256, comNames(1, 256)}),
    [](const auto& info) { return std::string(info.param.name); });

// A rescan must clear every name of the earlier 16-entry list, not only the first PortCount
// entries.
TEST(ScanPorts, NamesOfAnEarlierLongerListDoNotLinger) {
    test::TempDir dir;
    TCommPort port(dir.path());
    PagerLink link(port);
    test::RecordingView view;
    std::vector<SerialDeviceInfo> devices;
    ConnectionWatch watch(port, link, view, [&] { return devices; });
    watch.ScanPorts();
    ASSERT_EQ(watch.PortCount(), 16);

    devices = {dev("Adapter (COM40)")};
    watch.ScanPorts();
    EXPECT_EQ(watch.PortCount(), 1);
    EXPECT_EQ(watch.PortNames()[0], "COM40");
    EXPECT_EQ(watch.PortNames()[1], "") << "a stale PortIndex must not find COM2 there";
}

// ttyUSB2 and ttyUSB6 map to COM35 and COM39 and sort in that order. The ftdi_sio and serial8250
// devices are not pl2303 and stay out.
TEST(ScanPorts, FindsPl2303AdaptersInSysfs) {
    test::FakeAdapters adapters;
    adapters.tree().addUsbSerial("ttyUSB6", "USB-Serial Controller", "pl2303", {});
    adapters.tree().addUsbSerial("ttyUSB2", "USB to COM Cable", "pl2303", {});
    adapters.tree().addUsbSerial("ttyUSB3", "FT232R USB UART", "ftdi_sio", {});
    adapters.tree().addPlatformSerial("ttyS0", "serial8250", {});
    TCommPort port(adapters.devRoot());
    PagerLink link(port);
    test::RecordingView view;
    ConnectionWatch watch(port, link, view, adapters.sysfsRoot());

    watch.ScanPorts();
    EXPECT_EQ(watch.PortCount(), 2);
    EXPECT_EQ(watch.PortNames()[0], "COM35");
    EXPECT_EQ(watch.PortNames()[1], "COM39");

    // A product naming "COM" on a tty without a COM number: a candidate
    // without a name.
    adapters.tree().addUsbSerial("ttyUSB40", "USB COM Port", "pl2303", {});
    watch.ScanPorts();
    // The unnamed candidate raises the count to 3 but sits after the named ones, with an empty
    // name.
    EXPECT_EQ(watch.PortCount(), 3);
    EXPECT_EQ(watch.PortNames()[1], "COM39");
    EXPECT_EQ(watch.PortNames()[2], "");
}

// The COM1 to COM16 fallback also applies when sysfs has serial devices but none with a matching
// driver.
TEST(ScanPorts, ATreeWithoutAdaptersGivesCOM1ToCOM16) {
    test::FakeAdapters adapters;
    adapters.tree().addPlatformSerial("ttyS0", "serial8250", {});
    adapters.tree().addVirtualTty("tty0");
    TCommPort port(adapters.devRoot());
    PagerLink link(port);
    test::RecordingView view;
    ConnectionWatch watch(port, link, view, adapters.sysfsRoot());

    watch.ScanPorts();
    EXPECT_EQ(watch.PortCount(), 16);
    EXPECT_EQ(watch.PortNames()[0], "COM1");
    EXPECT_EQ(watch.PortNames()[15], "COM16");
}

}  // namespace
}  // namespace kv350
