/*
 * Picks the sysfs and dev roots from the environment, falling back to /sys and /dev.
 */
#include "platform/Roots.h"

#include <cstdlib>

namespace kv350 {

namespace {

std::filesystem::path rootFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // An unset or empty variable gives the fallback.
    return (value != nullptr && *value != '\0') ? value : fallback;
}

}  // namespace

std::filesystem::path sysfsRootFromEnvironment() {
    return rootFromEnvironment("KV350_SYSFS_ROOT", "/sys");
}

std::filesystem::path devRootFromEnvironment() {
    return rootFromEnvironment("KV350_DEV_ROOT", "/dev");
}

}  // namespace kv350
