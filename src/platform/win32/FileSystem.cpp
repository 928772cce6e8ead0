#include "platform/FileSystem.h"

#include <windows.h>

#include <random>
#include <string>

namespace kv350 {
namespace fs = std::filesystem;

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which the mingw-w64 headers lack.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

FileError errorOf(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS:
            return {};
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return {FileFailure::PermissionDenied, int(error)};
        case ERROR_WRITE_PROTECT:
            return {FileFailure::ReadOnlyFileSystem, int(error)};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kErrorDiskQuotaExceeded:
            return {FileFailure::DiskFull, int(error)};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return {FileFailure::NotFound, int(error)};
        default:
            return {FileFailure::Other, int(error)};
    }
}

FileError lastError() {
    return errorOf(GetLastError());
}

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle != INVALID_HANDLE_VALUE && !CloseHandle(handle) ? GetLastError()
                                                                      : ERROR_SUCCESS;
    }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A console, a serial port or a pipe opens like a file but is none: reading or
// writing it could wait for ever or act on a device.
FileError handleKindError(HANDLE handle) {
    return GetFileType(handle) == FILE_TYPE_DISK ? FileError{}
                                                 : FileError{FileFailure::NotRegularFile, 0};
}

DWORD writeAll(HANDLE handle, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr))
            return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        done += written;
    }
    return ERROR_SUCCESS;
}

// From the start: the bytes, the end of the file at their length, all on disk.
DWORD writeWhole(HANDLE handle, std::span<const std::uint8_t> bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) return GetLastError();
    if (const DWORD error = writeAll(handle, bytes); error != ERROR_SUCCESS) return error;
    if (!SetEndOfFile(handle)) return GetLastError();
    return FlushFileBuffers(handle) ? ERROR_SUCCESS : GetLastError();
}

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A new file beside the target under a name no other file has, created only
// if it does not exist, so that no file is ever truncated by it.
Handle createSibling(const fs::path& target, fs::path& created, DWORD& error) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = folderOf(target) /
                  ("." + target.filename().string() + ".tmp" + std::to_string(random() % 1000000));
        HANDLE handle = CreateFileW(created.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return Handle(handle);
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return Handle();
}

bool fileExists(const fs::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives the old file its backup name unless a backup exists. A hard link makes
// the backup without ever replacing one and keeps the target in place until the
// new file replaces it; on file systems without hard links (FAT) the target
// itself is renamed. Returns true when the target was renamed (it must then
// come back if the new file cannot take its place). A backup that cannot be
// made is no reason to stop the save.
bool makeBackup(const fs::path& target, const fs::path& backup) {
    if (CreateHardLinkW(backup.c_str(), target.c_str(), nullptr)) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS || fileExists(backup)) return false;
    return MoveFileExW(target.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// Where no temporary file can be made, the old file is overwritten where it
// lies: the only way left to save, at the price of the atomic replacement. The
// old content is kept in memory and put back if the write fails half-way.
FileReplaceResult writeInPlace(const fs::path& target, std::span<const std::uint8_t> bytes,
                               const fs::path& backup) {
    makeBackup(target, backup);
    const FileReadResult old = readRegularFile(target, std::size_t(1) << 20);
    Handle handle(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return {lastError(), true};
    DWORD error = writeWhole(handle.get(), bytes);
    if (error != ERROR_SUCCESS && !old.error.failed()) (void)writeWhole(handle.get(), old.bytes);
    const DWORD closed = handle.close();
    if (error == ERROR_SUCCESS) error = closed;
    return {errorOf(error), true};
}

bool folderTakesNoNewFile(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_DISK_FULL ||
           error == ERROR_HANDLE_DISK_FULL || error == kErrorDiskQuotaExceeded;
}

}  // namespace

FileReadResult readRegularFile(const fs::path& path, std::size_t limit) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {lastError(), {}};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {{FileFailure::IsFolder, ERROR_DIRECTORY}, {}};
    Handle handle(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return {lastError(), {}};
    if (const FileError kind = handleKindError(handle.get()); kind.failed()) return {kind, {}};

    FileReadResult result;
    result.bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        DWORD read = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(limit - got, 1u << 20));
        if (!ReadFile(handle.get(), result.bytes.data() + got, chunk, &read, nullptr))
            return {lastError(), {}};
        if (read == 0) break;
        got += read;
    }
    result.bytes.resize(got);
    if (const DWORD error = handle.close(); error != ERROR_SUCCESS) return {errorOf(error), {}};
    return result;
}

FileReplaceResult replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                              const fs::path& backup) {
    if (target.empty() || !target.has_filename())
        return {{FileFailure::NotFound, ERROR_FILE_NOT_FOUND}};
    const DWORD attributes = GetFileAttributesW(target.c_str());
    bool targetExists = true;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return {lastError()};
        targetExists = false;
    }
    if (targetExists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return {{FileFailure::IsFolder, ERROR_DIRECTORY}};
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {{FileFailure::NotRegularFile, 0}};
        // The replacement below needs only the folder's permission, so the
        // file's own is asked first: a read-only file is not replaced.
        Handle probe(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe.valid()) return {lastError()};
        if (const FileError kind = handleKindError(probe.get()); kind.failed()) return {kind};
    }

    fs::path temporary;
    DWORD error = ERROR_SUCCESS;
    Handle handle = createSibling(target, temporary, error);
    if (!handle.valid()) {
        if (targetExists && folderTakesNoNewFile(error)) return writeInPlace(target, bytes, backup);
        return {errorOf(error)};
    }
    error = writeWhole(handle.get(), bytes);
    const DWORD closed = handle.close();
    if (error == ERROR_SUCCESS) error = closed;
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
        if (targetExists && folderTakesNoNewFile(error)) return writeInPlace(target, bytes, backup);
        return {errorOf(error)};
    }

    const bool targetMoved = targetExists && makeBackup(target, backup);
    // ReplaceFileW gives the new file the old one's attributes and security
    // descriptor, as keeping the mode and group does on Linux.
    const bool replaced =
        targetExists && !targetMoved
            ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
            : MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        if (targetMoved) MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        return {errorOf(error)};
    }
    return {};
}

}  // namespace kv350
