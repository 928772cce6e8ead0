/*
 * Builds a fake /sys and /dev tree under one root directory for a simulated serial adapter. The
 * constructor creates the base directories. The add methods pick a device directory and pass it to
 * addTty, which creates the driver link, the class device with its link back to the device, the
 * class/tty entry and an optional /dev link. remove follows those same links back to find which
 * directories to delete.
 */
#include "FakeDeviceTree.h"

#include <fstream>

namespace kv350::sim {

namespace fs = std::filesystem;

namespace {

void relativeSymlink(const fs::path& target, const fs::path& link) {
    fs::create_directories(link.parent_path());
    // Links inside the tree are relative to the link's directory, so they resolve against the same
    // root rather than the real /sys.
    fs::create_directory_symlink(target.lexically_relative(link.parent_path()), link);
}

}  // namespace

FakeDeviceTree::FakeDeviceTree(fs::path root) : root_(std::move(root)) {
    fs::create_directories(sysfsRoot() / "class" / "tty");
    fs::create_directories(sysfsRoot() / "devices");
    fs::create_directories(devRoot());
}

void FakeDeviceTree::addTty(const std::string& tty, const fs::path& deviceDir,
                            const std::string& driver, const fs::path& node) {
    // <device>/driver -> bus driver; <device>/tty/<tty> is the class device,
    // whose "device" link leads back; class/tty/<tty> links to the class device.
    const fs::path driverDir = sysfsRoot() / "bus" / "serial" / "drivers" / driver;
    fs::create_directories(driverDir);
    fs::create_directories(deviceDir);
    relativeSymlink(driverDir, deviceDir / "driver");
    const fs::path classDevice = deviceDir / "tty" / tty;
    fs::create_directories(classDevice);
    relativeSymlink(deviceDir, classDevice / "device");
    relativeSymlink(classDevice, sysfsRoot() / "class" / "tty" / tty);
    // Throws if /dev/<tty> already exists, for example when a tty name is added twice.
    if (!node.empty()) fs::create_symlink(node, devRoot() / tty);
}

void FakeDeviceTree::addUsbSerial(const std::string& tty, const std::string& product,
                                  const std::string& driver, const fs::path& node) {
    // Port names count up from 1 per tree: the first adapter is "1-1" and the second "1-2". remove
    // never frees a number.
    const std::string port = "1-" + std::to_string(nextUsbPort_++);
    const fs::path usbDevice =
        sysfsRoot() / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1" / port;
    fs::create_directories(usbDevice);
    std::ofstream(usbDevice / "product") << product << '\n';
    // The interface directory name ("1-1:1.0") holds a colon, which remove relies on to recognise
    // a USB adapter.
    addTty(tty, usbDevice / (port + ":1.0") / tty, driver, node);
}

void FakeDeviceTree::addPlatformSerial(const std::string& tty, const std::string& driver,
                                       const fs::path& node) {
    addTty(tty, sysfsRoot() / "devices" / "platform" / (driver + "." + tty), driver, node);
}

void FakeDeviceTree::addVirtualTty(const std::string& tty) {
    fs::create_directories(sysfsRoot() / "devices" / "virtual" / "tty" / tty);
    relativeSymlink(sysfsRoot() / "devices" / "virtual" / "tty" / tty,
                    sysfsRoot() / "class" / "tty" / tty);
}

void FakeDeviceTree::remove(const std::string& tty) {
    std::error_code ec;
    const fs::path classEntry = sysfsRoot() / "class" / "tty" / tty;
    // Resolves to the device directory: for ttyUSB0 on port 1-1 that is
    // .../usb1/1-1/1-1:1.0/ttyUSB0, which becomes .../usb1/1-1.
    fs::path gone = fs::canonical(classEntry / "device", ec);
    if (!ec) {
        // A USB adapter leaves as a whole USB device (<usb device>/<interface>/<tty>).
        if (gone.parent_path().filename().string().find(':') != std::string::npos)
            gone = gone.parent_path().parent_path();
    } else {
        // A virtual tty has no device link, so its class directory itself is removed. If neither
        // path resolves, gone is empty and nothing is deleted.
        gone = fs::canonical(classEntry, ec);
    }
    // Errors are ignored throughout, so removing an unknown tty does nothing.
    fs::remove(classEntry, ec);
    if (!gone.empty()) fs::remove_all(gone, ec);
    fs::remove(devRoot() / tty, ec);
}

void FakeDeviceTree::removeAll() {
    std::error_code ec;
    fs::remove_all(sysfsRoot(), ec);
    fs::remove_all(devRoot(), ec);
}

}  // namespace kv350::sim
