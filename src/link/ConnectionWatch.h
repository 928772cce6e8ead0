// Port discovery and the connection watch: finds the USB-serial adapters by
// their driver, opens them in port-number order, probes each for a programming
// board, and every Timer1 tick keeps status panel 0 and the Pager menu in step
// with what answers. The programming operations reopen the port through
// OpenPortAt(PortIndex()).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/CommPort.h"
#include "link/ConnectionView.h"
#include "link/PagerLink.h"
#include "platform/DeviceList.h"

namespace kv350 {

class ConnectionWatch {
public:
    static constexpr int kTimer1IntervalMs = 3000;
    static constexpr int kMaxPorts = 256;
    // Without any adapter these are the candidates: COM1..COM16.
    static constexpr int kFallbackPortCount = 16;

    using DeviceSource = std::function<std::vector<SerialDeviceInfo>()>;

    // Devices are listed from `sysfsRoot` (platform/DeviceList.h).
    ConnectionWatch(TCommPort& port, PagerLink& link, ConnectionView& view,
                    std::filesystem::path sysfsRoot = sysfsRootFromEnvironment());
    // Devices come from `devices`, called once per scan.
    ConnectionWatch(TCommPort& port, PagerLink& link, ConnectionView& view, DeviceSource devices);

    // When the window is first shown: Pager menu disabled, disconnect text in
    // red, Timer1 enabled. The first cycle runs one interval later.
    void start();

    // Makes `name` ("COM33", or a device path) the one candidate instead of
    // the device list, as when the user names the port; empty goes back to
    // the device list. Either way the next cycle probes anew.
    void setFixedPort(std::string name) {
        fixedPort_ = std::move(name);
        lastPortCount_ = 0;
    }
    const std::string& fixedPort() const { return fixedPort_; }

    // Rebuilds PortNames and PortCount from the device list (or the fixed port).
    void ScanPorts();
    // Closes the port if open, opens PortNames[index] at 9600 baud 8N1 and
    // empties both queues. On failure (an index outside the table, an empty
    // name, any port error) shows the disconnected state, names the device and
    // the cause in panel 0's tooltip when it is a matter of permission or of
    // another program, closes the port and returns false.
    bool OpenPortAt(int index);
    // One watch cycle, for Timer1's tick: scan, and unless a connected board's
    // candidate list kept its length, open and probe the candidates in order
    // until one answers or one cannot be opened. Skipped entirely while the
    // port is busy. Timer1 is off during the cycle and always on afterwards.
    // A cycle that ends at an adapter the user may not open puts up the
    // permission hint; one that opens a port withdraws it.
    void Timer1Timer();

    // True while something uses the port: a programming operation sets it
    // (PortBusyScope) because its waits run window events, so a tick may fall
    // inside a transfer; a watch cycle sets it while it probes, so an operation
    // started from a window event inside the probe's waits can see that it
    // must not touch the port.
    void setPortBusy(bool busy) { portBusy_ = busy; }
    bool portBusy() const { return portBusy_; }

    const std::array<std::string, kMaxPorts>& PortNames() const { return portNames_; }
    int PortCount() const { return portCount_; }
    int LastPortCount() const { return lastPortCount_; }
    bool BoardConnected() const { return boardConnected_; }
    int PortIndex() const { return portIndex_; }

private:
    void showConnected(int index);
    void showDisconnected();
    void showPermissionHint(int index);

    TCommPort& port_;
    PagerLink& link_;
    ConnectionView& view_;
    DeviceSource devices_;
    std::string fixedPort_;

    std::array<std::string, kMaxPorts> portNames_;
    int portCount_ = 0;
    int lastPortCount_ = 0;
    bool boardConnected_ = false;
    int portIndex_ = 0;
    bool portBusy_ = false;
    // The candidates are the sixteen standard names, not adapters found by their driver.
    bool fallbackCandidates_ = false;
    // The last OpenPortAt failed because the user may not open the device.
    bool lastOpenRefused_ = false;
};

// Holds the port for a programming operation: the watch leaves it alone until
// the scope ends, also when the operation ends with an exception.
class PortBusyScope {
public:
    explicit PortBusyScope(ConnectionWatch& watch) : watch_(watch), was_(watch.portBusy()) {
        watch_.setPortBusy(true);
    }
    ~PortBusyScope() { watch_.setPortBusy(was_); }
    PortBusyScope(const PortBusyScope&) = delete;
    PortBusyScope& operator=(const PortBusyScope&) = delete;

private:
    ConnectionWatch& watch_;
    bool was_;
};

// The adapter's driver: the Windows service names of its family, and its
// Linux driver. Case-sensitive substrings.
bool isAdapterService(std::string_view service);

// The port number a friendly name gives: the decimal 1..256 in its last
// "(COMn)" (the device list appends one to the product string, which may
// contain "COM" itself); without such a "(COM...)" the decimal between the
// first "COM" and the next ")". 0 when there is "COM" but no ")" after it: such
// a device is a candidate without a name. nullopt when the device is to be
// skipped: no "COM", or no decimal 1..256 before the ")".
std::optional<int> portNumberFromFriendlyName(std::string_view friendlyName);

}  // namespace kv350
