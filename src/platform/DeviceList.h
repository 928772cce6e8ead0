// The serial devices the system knows, as the port search wants them: a
// friendly name "<product> (COMn)" and the name of the driver's service. On
// Linux they come from /sys/class/tty, on Windows from the device-setup
// interface for the Ports class.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kv350 {

struct SerialDeviceInfo {
    std::string ttyName;       // the system's name of the device: "ttyUSB0"; on Windows its
                               // instance, "USB\VID_067B&PID_2303\5&2C4F1A0&0&2"
    std::string friendlyName;  // "USB-Serial Controller (COM33)"; no "(COMn)" for a tty without a
                               // COM number
    std::string service;       // the driver: "pl2303" on Linux, "Ser2pl64" on Windows; empty when
                               // none is bound
};

// Linux: every tty under `sysfsRoot`/class/tty that has a device behind it,
// sorted by tty name. The product is the nearest "product" attribute above
// the device (the USB device of an adapter), or the tty name when there is
// none. Windows: every present device of the Ports class, in the system's
// order, with its friendly name and service as the registry holds them;
// `sysfsRoot` is not used. What cannot be read gives fewer entries or empty
// fields, never an error.
std::vector<SerialDeviceInfo> listSerialDevices(const std::filesystem::path& sysfsRoot);

}  // namespace kv350
