// The parts of the file-system unit that are the same on both systems: the
// cause of a failed operation in plain words (with the system's own text for
// whatever has no words of ours), and following symbolic links, which
// std::filesystem does alike everywhere.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace kv350 {

namespace fs = std::filesystem;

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

fs::path resolveFileLinks(const fs::path& path) {
    // As many levels as the kernel follows itself; a longer chain (a loop) is
    // left as a link, which no save writes through.
    constexpr int kMaxLinkLevels = 40;
    fs::path current = path;
    for (int level = 0; level < kMaxLinkLevels; ++level) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return current;
        const fs::path folder = current.has_parent_path() ? current.parent_path() : fs::path(".");
        current = next.is_absolute() ? next : folder / next;
    }
    return current;
}

}  // namespace kv350
