// Linux only: the ttys behind the classic "COMn" port names. COM1..COM32 are
// ttyS0..ttyS31, COM33..COM64 ttyUSB0..ttyUSB31 and COM65..COM96
// ttyACM0..ttyACM31.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv350 {

// "ttyUSB0" -> 33; nullopt for a tty that has no COM number.
std::optional<int> comNumberForTty(std::string_view ttyName);

// "COM33" -> "ttyUSB0"; nullopt unless the name is exactly "COM" and a number 1..96.
std::optional<std::string> ttyNameForPort(std::string_view portName);

}  // namespace kv350
