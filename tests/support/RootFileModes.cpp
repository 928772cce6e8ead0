/*
 * Clears CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the effective set through raw capget and
 * capset calls, and the destructor writes the saved effective words back. For a non-root user
 * nothing changes and ok() stays true.
 */
#include "support/RootFileModes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv350::test {

namespace {

// Both bits are below 32, so they sit in the first of the two 32-bit capability words.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool getCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

RootObeysFileModes::RootObeysFileModes() {
    if (geteuid() != 0) return;
    __user_cap_data_struct data[2] = {};
    if (!getCapabilities(data)) {
        ok_ = false;
        return;
    }
    savedEffective_[0] = data[0].effective;
    savedEffective_[1] = data[1].effective;
    // Only the effective set changes; the permitted set keeps both bits, which lets the destructor
    // raise them again.
    data[0].effective &= ~kOverrides;
    ok_ = dropped_ = setCapabilities(data);
}

RootObeysFileModes::~RootObeysFileModes() {
    if (!dropped_) return;
    __user_cap_data_struct data[2] = {};
    if (!getCapabilities(data)) return;
    data[0].effective = savedEffective_[0];
    data[1].effective = savedEffective_[1];
    setCapabilities(data);
}

}  // namespace kv350::test
