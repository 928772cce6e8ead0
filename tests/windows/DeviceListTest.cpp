// The device list through the real device-setup interface: fake adapters
// registered in the wine prefix the way a driver registers a port.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "Recorders.h"
#include "WineCheck.h"
#include "link/ConnectionWatch.h"
#include "platform/DeviceList.h"

namespace kv350 {
namespace {

// Every fake device sits under this key, so deleting it in TearDown removes all four at once.
constexpr wchar_t kEnumerator[] = L"SYSTEM\\CurrentControlSet\\Enum\\KV350TEST";

// A port device under the test's own enumerator, removed again afterwards.
class FakePortDevice {
public:
    // Creates the instance key <device>\0 and writes its values as REG_SZ; if the key cannot be
    // created, created() stays false and nothing is written.
    FakePortDevice(const std::wstring& device, const std::wstring& friendlyName,
                   const std::wstring& service) {
        const std::wstring key = std::wstring(kEnumerator) + L"\\" + device + L"\\0";
        HKEY h = nullptr;
        created_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                   nullptr, &h, nullptr) == ERROR_SUCCESS;
        if (!created_) return;
        const std::pair<const wchar_t*, std::wstring> values[] = {
            {L"FriendlyName", friendlyName},
            {L"Service", service},
            {L"DeviceDesc", L"Test port"},
            {L"Mfg", L"KV350 tests"},
            {L"Class", L"Ports"},
            {L"ClassGUID", L"{4d36e978-e325-11ce-bfc1-08002be10318}"},
        };
        // The byte count includes the terminating null: (size + 1) wide characters.
        for (const auto& [name, value] : values)
            RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
    bool created() const { return created_; }

private:
    bool created_ = false;
};

class RegisteredPorts : public ::testing::Test {
protected:
    void SetUp() override {
        // On Windows the Enum key belongs to the system and a test cannot
        // register devices there.
        if (!test::runningUnderWine()) GTEST_SKIP() << "fake devices need wine's registry";
        // The devices are written when the fixture is constructed, before SetUp, so this only
        // checks that each key was created.
        for (const FakePortDevice& d : devices_) ASSERT_TRUE(d.created());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kEnumerator); }

    // Three devices carry Ser2pl services spelt in differing case and one carries FTDIBUS; COM41
    // is registered before COM40, so the expected order cannot come from registration order.
    const FakePortDevice devices_[4] = {
        {L"PL2303_A", L"Prolific USB-to-Serial Comm Port (COM41)", L"Ser2pl64"},
        {L"PL2303_B", L"Prolific USB-to-Serial Comm Port (COM40)", L"ser2pl"},
        {L"FT232", L"USB Serial Port (COM42)", L"FTDIBUS"},
        {L"PL2303_C", L"Port s\u00e9rie USB (COM43)", L"Ser2pl"},
    };
};

TEST_F(RegisteredPorts, AreListedWithFriendlyNameServiceAndInstance) {
    const std::vector<SerialDeviceInfo> devices = listSerialDevices({});
    auto find = [&](const std::string& instance) {
        return std::find_if(devices.begin(), devices.end(), [&](const SerialDeviceInfo& d) {
            // ttyName holds the device instance ID here, compared without regard to case.
            return _stricmp(d.ttyName.c_str(), instance.c_str()) == 0;
        });
    };
    // PL2303_B is not checked here, and the accented friendly name is expected back as UTF-8.
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"KV350TEST\\PL2303_A\\0", "Prolific USB-to-Serial Comm Port (COM41)", "Ser2pl64"},
        {"KV350TEST\\FT232\\0", "USB Serial Port (COM42)", "FTDIBUS"},
        {"KV350TEST\\PL2303_C\\0", "Port s\xC3\xA9rie USB (COM43)", "Ser2pl"},  // UTF-8
    };
    for (const auto& [instance, friendly, service] : expected) {
        const auto it = find(instance);
        ASSERT_NE(it, devices.end()) << instance;
        EXPECT_EQ(it->friendlyName, friendly);
        EXPECT_EQ(it->service, service);
    }
}

TEST_F(RegisteredPorts, BecomeCandidatesByServiceInPortNumberOrder) {
    TCommPort port;
    PagerLink link(port);
    test::ConnectionRecorder view;
    ConnectionWatch watch(port, link, view);
    // ScanPorts fills PortNames and PortCount from the device list.
    watch.ScanPorts();

    // The simulated board's adapter on COM33 is there too when the prefix
    // was set up by scripts/windows.sh.
    std::vector<std::string> names(watch.PortNames().begin(),
                                   watch.PortNames().begin() + watch.PortCount());
    // COM33 is removed wherever it sorts, so the check holds with or without the simulator's
    // adapter.
    std::erase(names, "COM33");
    // The ports are sorted by port number, not by registration order, and all three Ser2pl
    // services are accepted whatever their case.
    EXPECT_EQ(names, (std::vector<std::string>{"COM40", "COM41", "COM43"}))
        << "the FTDI port COM42 is no candidate";
}

}  // namespace
}  // namespace kv350
