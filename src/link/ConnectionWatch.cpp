#include "link/ConnectionWatch.h"

#include <charconv>
#include <utility>

#include "platform/SystemError.h"

namespace kv350 {

namespace {

constexpr int kLinkBaudRate = 9600;
constexpr int kFraming8N1 = 1;

constexpr std::string_view kAdapterServices[] = {"Ser2pl", "ser2pl", "Ser2pl64", "ser2pl64",
                                                 "pl2303"};

// Why a port could not be opened, when the user can do something about it.
std::string_view openFailureCause(const ECommError& error) {
    if (error.kind() != CommErrorCode::Open) return {};
    switch (kv350::openFailureCause(error.systemError)) {
        case OpenFailureCause::PermissionDenied:
            return "permission denied: add your user to the dialout group";
        case OpenFailureCause::InUse:
            return "in use by another program";
        case OpenFailureCause::Other:
            break;
    }
    return {};
}

// The user may not open the device: typically not in the group it belongs to.
bool isPermissionRefusal(const ECommError& error) {
    return error.kind() == CommErrorCode::Open &&
           kv350::openFailureCause(error.systemError) == OpenFailureCause::PermissionDenied;
}

// Short enough for status panel 2 beside the port's name.
constexpr char kPermissionHint[] = ": no permission, join the dialout group";

// Marks the port busy and Timer1 off for a cycle, and undoes both however it ends.
class CycleScope {
public:
    CycleScope(ConnectionWatch& watch, ConnectionView& view) : watch_(watch), view_(view) {
        watch_.setPortBusy(true);
        view_.setTimer1Enabled(false);
    }
    ~CycleScope() {
        watch_.setPortBusy(false);
        view_.setTimer1Enabled(true);
    }
    CycleScope(const CycleScope&) = delete;
    CycleScope& operator=(const CycleScope&) = delete;

private:
    ConnectionWatch& watch_;
    ConnectionView& view_;
};

}  // namespace

bool isAdapterService(std::string_view service) {
    for (const std::string_view s : kAdapterServices)
        if (service.find(s) != std::string_view::npos) return true;
    return false;
}

std::optional<int> portNumberFromFriendlyName(std::string_view friendlyName) {
    const std::size_t com = friendlyName.find("COM");
    if (com == std::string_view::npos) return std::nullopt;
    // The device list appends " (COMn)" to the product string, which may say
    // "COM" itself ("USB to COM Cable"): the number is in the last "(COM".
    std::size_t from = com;
    std::size_t close = friendlyName.find(')', com);
    if (const std::size_t appended = friendlyName.rfind("(COM");
        appended != std::string_view::npos) {
        if (const std::size_t end = friendlyName.find(')', appended);
            end != std::string_view::npos) {
            from = appended + 1;
            close = end;
        }
    }
    if (close == std::string_view::npos) return 0;
    const std::string_view digits = friendlyName.substr(from + 3, close - from - 3);
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (number < 1 || number > ConnectionWatch::kMaxPorts) return std::nullopt;
    return number;
}

ConnectionWatch::ConnectionWatch(TCommPort& port, PagerLink& link, ConnectionView& view,
                                 std::filesystem::path sysfsRoot)
    : ConnectionWatch(port, link, view,
                      [root = std::move(sysfsRoot)] { return listSerialDevices(root); }) {}

ConnectionWatch::ConnectionWatch(TCommPort& port, PagerLink& link, ConnectionView& view,
                                 DeviceSource devices)
    : port_(port), link_(link), view_(view), devices_(std::move(devices)) {}

void ConnectionWatch::start() {
    view_.setPagerMenuEnabled(false);
    view_.setConnectionColour(kDisconnectedColour);
    view_.setConnectionText(kDisconnectText);
    view_.setTimer1Enabled(true);
}

void ConnectionWatch::ScanPorts() {
    std::array<std::string, kMaxPorts> byNumber;
    portCount_ = 0;
    // Names left from a longer list would let a stale PortIndex open a port
    // that is no longer a candidate.
    portNames_.fill({});
    if (!fixedPort_.empty()) {
        portNames_[0] = fixedPort_;
        portCount_ = 1;
        return;
    }
    for (const SerialDeviceInfo& device : devices_()) {
        const auto number = portNumberFromFriendlyName(device.friendlyName);
        if (!number || !isAdapterService(device.service)) continue;
        if (*number > 0) byNumber[*number - 1] = "COM" + std::to_string(*number);
        if (++portCount_ == kMaxPorts) break;
    }
    int next = 0;
    for (std::string& name : byNumber)
        if (!name.empty()) portNames_[next++] = std::move(name);
    fallbackCandidates_ = portCount_ == 0;
    if (fallbackCandidates_) {
        for (int i = 0; i < kFallbackPortCount; ++i) portNames_[i] = "COM" + std::to_string(i + 1);
        portCount_ = kFallbackPortCount;
    }
}

bool ConnectionWatch::OpenPortAt(int index) {
    std::string toolTip;
    lastOpenRefused_ = false;
    try {
        if (port_.IsOpen()) port_.Close();
        if (index >= 0 && index < kMaxPorts && !portNames_[index].empty()) {
            port_.Configure(kLinkBaudRate, portNames_[index], kFraming8N1);
            port_.Purge();
            view_.setConnectionToolTip({});
            return true;
        }
    } catch (const ECommError& error) {
        lastOpenRefused_ = isPermissionRefusal(error);
        if (const std::string_view cause = openFailureCause(error); !cause.empty()) {
            toolTip = port_.portName();
            if (const auto path = port_.devicePath()) toolTip += " (" + path->string() + ")";
            toolTip += ": ";
            toolTip += cause;
        }
    }
    showDisconnected();
    view_.setConnectionToolTip(toolTip);
    try {
        port_.Close();
    } catch (const ECommError&) {
        // The descriptor is released even when closing reports an error.
    }
    return false;
}

void ConnectionWatch::Timer1Timer() {
    if (portBusy_) return;
    CycleScope cycle(*this, view_);
    ScanPorts();
    // A connected board is not probed again while the candidate list keeps its length.
    if (portCount_ == lastPortCount_ && boardConnected_) return;
    lastPortCount_ = portCount_;
    for (int i = 0; i < portCount_; ++i) {
        if (!OpenPortAt(i)) {
            showPermissionHint(i);
            return;
        }
        view_.setPermissionHint({});
        bool answered = false;
        try {
            answered = link_.ProbeBoard();
        } catch (const ECommError&) {
            // A port that fails under the probe has no board to offer.
        }
        boardConnected_ = answered;
        if (answered) {
            showConnected(i);
            return;
        }
        // The port stays open until the next OpenPortAt closes it.
        showDisconnected();
    }
}

void ConnectionWatch::showConnected(int index) {
    view_.setConnectionColour(kConnectedColour);
    view_.setConnectionText(kConnectText);
    view_.setPagerMenuEnabled(true);
    portIndex_ = index;
}

// Only for an adapter found by its driver: with no adapter at all the
// standard names stand in, and a serial port of the PC that the user may not
// open is no reason to send them to the dialout group.
void ConnectionWatch::showPermissionHint(int index) {
    const bool hint = lastOpenRefused_ && !fallbackCandidates_;
    view_.setPermissionHint(hint ? portNames_[std::size_t(index)] + kPermissionHint
                                 : std::string());
}

void ConnectionWatch::showDisconnected() {
    boardConnected_ = false;
    view_.setConnectionColour(kDisconnectedColour);
    view_.setConnectionText(kDisconnectText);
    portIndex_ = -1;
    view_.setPagerMenuEnabled(false);
}

}  // namespace kv350
