#include "platform/DeviceList.h"

// windows.h first: setupapi.h needs its types.
#include <windows.h>

#include <setupapi.h>

#include "platform/win32/WideText.h"

namespace kv350 {

namespace {

// The device-setup class of serial and parallel ports, "Ports".
constexpr GUID kPortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// A text property of the device; empty when it has none or it is no text.
std::string textProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
    DWORD type = 0;
    DWORD size = 0;
    SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type, nullptr, 0, &size);
    if (size == 0) return {};
    // One more character than asked for, so that the text ends in a NUL even
    // when the registry holds it without one.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text.data()), size, nullptr))
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    return utf8FromWide(text.c_str());
}

std::string instanceId(HDEVINFO list, SP_DEVINFO_DATA& device) {
    DWORD size = 0;
    SetupDiGetDeviceInstanceIdW(list, &device, nullptr, 0, &size);
    if (size == 0) return {};
    std::wstring id(size, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(list, &device, id.data(), size, nullptr)) return {};
    return utf8FromWide(id.c_str());
}

}  // namespace

std::vector<SerialDeviceInfo> listSerialDevices(const std::filesystem::path&) {
    std::vector<SerialDeviceInfo> devices;
    const HDEVINFO list = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (list == INVALID_HANDLE_VALUE) return devices;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list, index, &device); ++index) {
        SerialDeviceInfo info;
        info.ttyName = instanceId(list, device);
        info.friendlyName = textProperty(list, device, SPDRP_FRIENDLYNAME);
        info.service = textProperty(list, device, SPDRP_SERVICE);
        devices.push_back(std::move(info));
    }
    SetupDiDestroyDeviceInfoList(list);
    return devices;
}

}  // namespace kv350
