// The classic "COMn" port names and the device each one stands for: on Linux
// a tty (platform/TtyNames.h), on Windows the device \\.\COMn.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kv350 {

// The device of a port name. Linux: the tty node under `devRoot`, and a name
// that starts with "/" is taken as a device path as it stands. Windows: COM1
// to COM256 as \\.\COMn (`devRoot` is not used), and a name that starts with
// "\\" as it stands. nullopt for a name that stands for no device.
std::optional<std::filesystem::path> devicePathForPort(std::string_view portName,
                                                       const std::filesystem::path& devRoot);

}  // namespace kv350
