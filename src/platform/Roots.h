// Where the program looks for the operating system's device tree: /sys and /dev,
// unless KV350_SYSFS_ROOT and KV350_DEV_ROOT name a fake tree (tests, simulator).
// Windows has no such tree: its device list and port names ignore these roots.
#pragma once

#include <filesystem>

namespace kv350 {

std::filesystem::path sysfsRootFromEnvironment();
std::filesystem::path devRootFromEnvironment();

}  // namespace kv350
