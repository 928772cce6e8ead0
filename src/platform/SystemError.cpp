#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace kv350 {

const int kSystemErrorNoDevice = ENOENT;
const int kSystemErrorBusy = EBUSY;
const int kSystemErrorNotOpen = EBADF;

std::string systemErrorText(int error) {
    return std::strerror(error);
}

OpenFailureCause openFailureCause(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return OpenFailureCause::PermissionDenied;
        // EBUSY from a tty another program holds exclusively; EWOULDBLOCK from
        // its lock, which holds against root too.
        case EBUSY:
        case EWOULDBLOCK:
            return OpenFailureCause::InUse;
        default:
            return OpenFailureCause::Other;
    }
}

}  // namespace kv350
