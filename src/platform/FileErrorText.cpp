// The cause of a failed file operation in plain words: the same on both
// systems, with the system's own text for whatever has no words of ours.
#include <string>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace kv350 {

std::string describeFileError(const FileError& error) {
    switch (error.failure) {
        case FileFailure::None:
            return "no error";
        case FileFailure::NotFound:
            return "no such file or folder";
        case FileFailure::PermissionDenied:
            return "permission denied";
        case FileFailure::ReadOnlyFileSystem:
            return "read-only file system";
        case FileFailure::DiskFull:
            return "disk full";
        case FileFailure::IsFolder:
            return "is a folder";
        case FileFailure::NotRegularFile:
            return "not a regular file";
        case FileFailure::Other:
            break;
    }
    if (error.systemError == 0) return "unknown error";
    // Windows' sentences end with a full stop; the cause stands inside a
    // sentence of the message.
    std::string text = systemErrorText(error.systemError);
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text.empty() ? "unknown error" : text;
}

}  // namespace kv350
