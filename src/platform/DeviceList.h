// The serial devices the system knows, as the port search wants them: a
// friendly name "<product> (COMn)" and the name of the driver's service. On
// Linux they come from /sys/class/tty.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kv350 {

struct SerialDeviceInfo {
    std::string ttyName;       // "ttyUSB0"
    std::string friendlyName;  // "USB-Serial Controller (COM33)"; no "(COMn)" for a tty without a
                               // COM number
    std::string service;       // kernel driver, "pl2303"; empty when none is bound
};

// Every tty under `sysfsRoot`/class/tty that has a device behind it, sorted by
// tty name. The product is the nearest "product" attribute above the device
// (the USB device of an adapter), or the tty name when there is none. A tree
// that cannot be read gives fewer entries, never an error.
std::vector<SerialDeviceInfo> listSerialDevices(const std::filesystem::path& sysfsRoot);

}  // namespace kv350
