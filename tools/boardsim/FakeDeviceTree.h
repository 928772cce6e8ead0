// A fake /sys and /dev under one directory, laid out as Linux lays out a
// USB-serial adapter, so the program's device list and port names find a
// simulated board (KV350_SYSFS_ROOT=<root>/sys KV350_DEV_ROOT=<root>/dev).
#pragma once

#include <filesystem>
#include <string>

namespace kv350::sim {

class FakeDeviceTree {
public:
    // Creates <root>/sys and <root>/dev; throws std::filesystem::filesystem_error.
    explicit FakeDeviceTree(std::filesystem::path root);

    std::filesystem::path sysfsRoot() const { return root_ / "sys"; }
    std::filesystem::path devRoot() const { return root_ / "dev"; }

    // A tty on a USB device with the given product string, bound to `driver`
    // ("pl2303"), with <root>/dev/<tty> a symlink to `node` (none when empty).
    void addUsbSerial(const std::string& tty, const std::string& product, const std::string& driver,
                      const std::filesystem::path& node);
    // A tty of an on-board UART bound to `driver` ("serial8250"): no product.
    void addPlatformSerial(const std::string& tty, const std::string& driver,
                           const std::filesystem::path& node);
    // A tty with no device behind it, as a virtual console.
    void addVirtualTty(const std::string& tty);
    // Takes the tty away again, as unplugging the adapter does.
    void remove(const std::string& tty);
    // Removes <root>/sys and <root>/dev.
    void removeAll();

private:
    void addTty(const std::string& tty, const std::filesystem::path& deviceDir,
                const std::string& driver, const std::filesystem::path& node);

    std::filesystem::path root_;
    int nextUsbPort_ = 1;
};

}  // namespace kv350::sim
