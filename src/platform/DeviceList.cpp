/*
 * Lists the system's tty devices from sysfs, each with its tty name, driver name and a friendly
 * name. The friendly name is the nearest product string, plus a COM suffix when the tty has a
 * number. listSerialDevices walks class/tty, resolves each entry's device link and reads its
 * driver link. productAbove then climbs the device's parent folders, bounded by the canonical root
 * through isInside.
 */
#include "platform/DeviceList.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/TtyNames.h"

namespace kv350 {

namespace fs = std::filesystem;

namespace {

std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

bool isInside(const fs::path& p, const fs::path& root) {
    // Compares path components, not characters: /sys/bus is inside /sys, /sysx is not.
    const auto [rootEnd, pEnd] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return rootEnd == root.end();
}

// USB adapters keep their product string on the USB device, two levels above
// the tty's own device (interface, then device); walk up until one is found.
std::string productAbove(fs::path device, const fs::path& root) {
    std::error_code ec;
    // The root itself is never searched; an empty product file counts as none and the climb goes
    // on.
    while (isInside(device, root) && device != root) {
        const fs::path product = device / "product";
        if (fs::is_regular_file(product, ec)) {
            std::string text = firstLine(product);
            if (!text.empty()) return text;
        }
        device = device.parent_path();
    }
    return {};
}

}  // namespace

std::vector<SerialDeviceInfo> listSerialDevices(const fs::path& sysfsRoot) {
    std::vector<SerialDeviceInfo> devices;
    std::error_code ec;
    // Made canonical so that isInside can compare it with the canonical device paths below.
    const fs::path root = fs::canonical(sysfsRoot, ec);
    if (ec) return devices;
    fs::directory_iterator it(root / "class" / "tty", ec);
    if (ec) return devices;
    for (const fs::directory_entry& entry : it) {
        // Virtual consoles and pseudo-terminals have no device behind them.
        const fs::path device = fs::canonical(entry.path() / "device", ec);
        if (ec) continue;
        SerialDeviceInfo info;
        info.ttyName = entry.path().filename().string();
        const fs::path driver = fs::read_symlink(device / "driver", ec);
        // Without a driver link the service stays empty.
        if (!ec) info.service = driver.filename().string();
        std::string product = productAbove(device, root);
        if (product.empty()) product = info.ttyName;
        info.friendlyName = product;
        if (const auto com = comNumberForTty(info.ttyName))
            info.friendlyName += " (COM" + std::to_string(*com) + ")";
        devices.push_back(std::move(info));
    }
    // Plain string order: ttyUSB10 sorts before ttyUSB2.
    std::sort(devices.begin(), devices.end(),
              [](const auto& a, const auto& b) { return a.ttyName < b.ttyName; });
    return devices;
}

}  // namespace kv350
