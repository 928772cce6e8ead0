/*
 * Translates between COM numbers and Linux tty names through one table of three tty families, each
 * owning 32 consecutive COM numbers, and turns a port name into a device path under the dev root.
 * Both directions use the same table and the same strict decimal parser, so a tty name and its COM
 * name map onto each other.
 */
#include "platform/PortNames.h"
#include "platform/TtyNames.h"

#include <array>
#include <charconv>

namespace kv350 {

namespace {

struct TtyFamily {
    std::string_view prefix;
    int firstCom;
};

constexpr int kFamilySize = 32;
// Each family holds COM numbers firstCom to firstCom + 31, so ttyUSB5 gives 33 + 5 = 38.
constexpr std::array<TtyFamily, 3> kFamilies = {{{"ttyS", 1}, {"ttyUSB", 33}, {"ttyACM", 65}}};

// A decimal without sign, leading "+" or trailing text; nullopt otherwise.
std::optional<int> parseDecimal(std::string_view text) {
    // At most four digits keeps from_chars far from int overflow.
    if (text.empty() || text.size() > 4 || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> comNumberForTty(std::string_view ttyName) {
    for (const TtyFamily& family : kFamilies) {
        if (!ttyName.starts_with(family.prefix)) continue;
        const std::string_view digits = ttyName.substr(family.prefix.size());
        // "ttyS01" is not a kernel name; refuse it rather than alias ttyS1.
        if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
        const auto index = parseDecimal(digits);
        // An index of 32 or more would overlap the next family's numbers.
        if (!index || *index >= kFamilySize) return std::nullopt;
        return family.firstCom + *index;
    }
    return std::nullopt;
}

std::optional<std::string> ttyNameForPort(std::string_view portName) {
    if (!portName.starts_with("COM")) return std::nullopt;
    const std::string_view digits = portName.substr(3);
    if (digits.empty() || digits.front() == '0') return std::nullopt;
    const auto number = parseDecimal(digits);
    if (!number) return std::nullopt;
    for (const TtyFamily& family : kFamilies) {
        // For COM40, 40 - 1 = 39 is too large for ttyS, and 40 - 33 = 7 gives ttyUSB7; above 96 no
        // family matches.
        const int index = *number - family.firstCom;
        if (index >= 0 && index < kFamilySize)
            return std::string(family.prefix) + std::to_string(index);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> devicePathForPort(std::string_view portName,
                                                       const std::filesystem::path& devRoot) {
    if (portName.starts_with('/')) return std::filesystem::path(portName);
    const auto tty = ttyNameForPort(portName);
    if (!tty) return std::nullopt;
    return devRoot / *tty;
}

}  // namespace kv350
