#include "platform/PortNames.h"

#include <charconv>

namespace kv350 {

namespace {

// The system numbers COM ports 1 to 256.
constexpr int kLastComNumber = 256;

}  // namespace

std::optional<std::filesystem::path> devicePathForPort(std::string_view portName,
                                                       const std::filesystem::path&) {
    if (portName.starts_with("\\\\")) return std::filesystem::path(portName);
    if (!portName.starts_with("COM")) return std::nullopt;
    const std::string_view digits = portName.substr(3);
    // "COM03" is not the system's name of COM3; refuse it rather than alias it.
    if (digits.empty() || digits.size() > 3 || digits.front() < '1' || digits.front() > '9')
        return std::nullopt;
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size() || number > kLastComNumber)
        return std::nullopt;
    // COM1..COM9 open by their plain names too, COM10 and up only in the
    // device namespace: the namespace serves them all alike.
    return std::filesystem::path("\\\\.\\COM" + std::to_string(number));
}

}  // namespace kv350
