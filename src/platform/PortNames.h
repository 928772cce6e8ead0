// The classic "COMn" port names on Linux: COM1..COM32 are ttyS0..ttyS31,
// COM33..COM64 ttyUSB0..ttyUSB31 and COM65..COM96 ttyACM0..ttyACM31.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv350 {

// "ttyUSB0" -> 33; nullopt for a tty that has no COM number.
std::optional<int> comNumberForTty(std::string_view ttyName);

// "COM33" -> "ttyUSB0"; nullopt unless the name is exactly "COM" and a number 1..96.
std::optional<std::string> ttyNameForPort(std::string_view portName);

// The device node of a port name under `devRoot`. A name that starts with "/"
// is taken as a device path as it stands.
std::optional<std::filesystem::path> devicePathForPort(std::string_view portName,
                                                       const std::filesystem::path& devRoot);

}  // namespace kv350
