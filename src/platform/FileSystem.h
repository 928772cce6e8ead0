// The user's own files as the operating system keeps them: a regular file read
// without ever waiting on it, and a file replaced so that it is never left
// half-written, keeping its permissions, with a backup of the old content.
// Failures come back classified once, with the system's own error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kv350 {

enum class FileFailure {
    None,
    NotFound,            // no such file, or the folder it would go in is missing
    PermissionDenied,    // the file or its folder may not be read or written
    ReadOnlyFileSystem,  // the disk is mounted read-only or write-protected
    DiskFull,            // no space left (or the user's quota is used up)
    IsFolder,            // the name is that of a folder
    NotRegularFile,      // a named pipe, a device, a socket: not a file of data
    Other,
};

struct FileError {
    FileFailure failure = FileFailure::None;
    int systemError = 0;  // errno on Linux, GetLastError() on Windows; 0 when none

    bool failed() const { return failure != FileFailure::None; }
};

// The cause in plain words for a message box: "permission denied",
// "read-only file system", "disk full", "is a folder" ... Other failures give
// the system's own text.
std::string describeFileError(const FileError& error);

struct FileReadResult {
    FileError error;
    std::vector<std::uint8_t> bytes;  // the first `limit` bytes, fewer when the file is shorter
};

// Reads up to `limit` bytes from the start of a regular file. Anything else (a
// named pipe without a writer, a device, a folder) is refused at once, never
// waited on.
FileReadResult readRegularFile(const std::filesystem::path& path, std::size_t limit);

// The file `path` names after following its symbolic links, however many; the
// path itself when it is no link. A link whose file does not exist yet gives
// the path that file would have. Relative links count from the link's folder.
std::filesystem::path resolveFileLinks(const std::filesystem::path& path);

struct FileReplaceResult {
    FileError error;
    // The folder takes no new file (no temporary file could be made), so the
    // bytes were written over the old file itself.
    bool inPlace = false;
};

// Puts `bytes` in the place of `target`, a regular file or a name that does not
// exist yet; symbolic links are not followed here (resolve them first).
//
// An existing target must be writable by the user; one that is not (read-only,
// a folder, a device) is refused and stays as it was. The bytes go to a new
// file in the target's folder, which takes the old file's permissions (and its
// owner and group where the system allows), and are flushed to disk; then the
// old file also gets the name `backup` unless a file of that name exists, and
// the new file is renamed over the target. Where the folder takes no new file,
// the bytes are written over the old file in place after the backup step.
// On failure the target keeps its old content.
FileReplaceResult replaceFile(const std::filesystem::path& target,
                              std::span<const std::uint8_t> bytes,
                              const std::filesystem::path& backup);

}  // namespace kv350
