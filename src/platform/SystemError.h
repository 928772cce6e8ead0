// The operating system's error numbers as the core passes them on: errno on
// Linux, the GetLastError value on Windows. Whoever shows one to a person adds
// the system's own text.
#pragma once

#include <string>

namespace kv350 {

// The system's text for an error number: "Device or resource busy" on Linux,
// the system's message table on Windows ("Access is denied."), without a line
// break at the end.
std::string systemErrorText(int error);

// What the person at the PC can do about a device that would not open.
enum class OpenFailureCause {
    Other,
    PermissionDenied,  // Linux: the user may not use the device
    InUse,             // another program holds it
};
OpenFailureCause openFailureCause(int error);

// The system's numbers for what the core finds out by itself: a port name
// that stands for no device, a port that must be closed first, a port that
// is not open.
extern const int kSystemErrorNoDevice;  // ENOENT; ERROR_FILE_NOT_FOUND
extern const int kSystemErrorBusy;      // EBUSY; ERROR_BUSY
extern const int kSystemErrorNotOpen;   // EBADF; ERROR_INVALID_HANDLE

}  // namespace kv350
