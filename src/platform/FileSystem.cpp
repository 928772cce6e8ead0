#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace kv350 {
namespace fs = std::filesystem;

namespace {

FileError errorOf(int error) {
    switch (error) {
        case 0:
            return {};
        case EACCES:
        case EPERM:
            return {FileFailure::PermissionDenied, error};
        case EROFS:
            return {FileFailure::ReadOnlyFileSystem, error};
        case ENOSPC:
        case EDQUOT:
            return {FileFailure::DiskFull, error};
        case EISDIR:
            return {FileFailure::IsFolder, error};
        case ENOENT:
        case ENOTDIR:
            return {FileFailure::NotFound, error};
        default:
            return {FileFailure::Other, error};
    }
}

FileError lastError() {
    return errorOf(errno);
}

// A file that is not one of plain data: reading or writing it could wait for
// ever (a pipe) or act on a device.
FileError kindError(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return {FileFailure::IsFolder, EISDIR};
    if (!S_ISREG(st.st_mode)) return {FileFailure::NotRegularFile, 0};
    return {};
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now: a write that failed late (on a network disk) shows here.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

int writeAllAt(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += std::size_t(n);
    }
    return 0;
}

// The bytes, then the file cut to their length and flushed to disk.
int writeWhole(int fd, std::span<const std::uint8_t> bytes) {
    if (const int error = writeAllAt(fd, bytes); error != 0) return error;
    if (::ftruncate(fd, off_t(bytes.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A new file beside the target under a name no other file has, created
// exclusively so that no file is ever truncated by it; 0666 less the umask,
// like any new file, until it takes the old file's mode.
Descriptor createSibling(const fs::path& target, fs::path& created, int& error) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = folderOf(target) /
                  ("." + target.filename().string() + ".tmp" + std::to_string(random() % 1000000));
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return Descriptor(fd);
        if (errno != EEXIST) break;
    }
    error = errno;
    return Descriptor();
}

// Owner and group first: changing them may clear the set-id bits, which the
// mode then restores. A user may give a file only a group of their own and
// no other owner; what the system refuses stays as created.
void takeOwnershipAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, uid_t(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// The rename becomes durable only with the folder's own entry on disk.
void syncFolder(const fs::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) (void)::fsync(dir.get());
}

// Gives the old file its backup name unless a backup exists. A hard link makes
// the backup without ever replacing one and keeps the target in place until the
// new file replaces it; on file systems without hard links the target itself
// is renamed. Returns true when the target was renamed (it must then come back
// if the new file cannot take its place). A backup that cannot be made is no
// reason to stop the save.
bool makeBackup(const fs::path& target, const fs::path& backup) {
    if (::link(target.c_str(), backup.c_str()) == 0 || errno == EEXIST) return false;
    struct stat st {};
    if (::lstat(backup.c_str(), &st) == 0 || errno != ENOENT) return false;
    return ::rename(target.c_str(), backup.c_str()) == 0;
}

// Where no temporary file can be made, the old file is overwritten where it
// lies: the only way left to save, at the price of the atomic replacement. The
// old content is kept in memory and put back if the write fails half-way.
FileReplaceResult writeInPlace(const fs::path& target, std::span<const std::uint8_t> bytes,
                               const fs::path& backup) {
    makeBackup(target, backup);
    const FileReadResult old = readRegularFile(target, std::size_t(1) << 20);
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return {lastError(), true};
    int error = writeWhole(fd.get(), bytes);
    if (error == 0) error = fd.close();
    if (error != 0 && !old.error.failed()) {
        Descriptor again(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (again.valid()) (void)writeWhole(again.get(), old.bytes);
    }
    return {errorOf(error), true};
}

bool folderTakesNoNewFile(int error) {
    return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

}  // namespace

FileReadResult readRegularFile(const fs::path& path, std::size_t limit) {
    FileReadResult result;
    // Checked before opening, so that a device is never opened at all, and
    // again on the open file in case the name was replaced in between. A named
    // pipe opens at once with O_NONBLOCK, where a plain open would wait for a
    // writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {lastError(), {}};
    if (const FileError kind = kindError(st); kind.failed()) return {kind, {}};
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return {lastError(), {}};
    if (::fstat(fd.get(), &st) != 0) return {lastError(), {}};
    if (const FileError kind = kindError(st); kind.failed()) return {kind, {}};

    result.bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd.get(), result.bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {lastError(), {}};
        if (n == 0) break;
        got += std::size_t(n);
    }
    result.bytes.resize(got);
    if (const int error = fd.close(); error != 0) return {errorOf(error), {}};
    return result;
}

FileReplaceResult replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                              const fs::path& backup) {
    if (target.empty() || !target.has_filename()) return {{FileFailure::NotFound, ENOENT}};
    struct stat old {};
    bool exists = true;
    if (::lstat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return {lastError()};
        exists = false;
    }
    if (exists) {
        if (const FileError kind = kindError(old); kind.failed()) return {kind};
        // The rename below needs only the folder's permission, so the file's
        // own is asked first: a file the user may not write is not replaced.
        Descriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!probe.valid()) return {lastError()};
    }

    fs::path temporary;
    int error = 0;
    Descriptor fd = createSibling(target, temporary, error);
    if (!fd.valid()) {
        if (exists && folderTakesNoNewFile(error)) return writeInPlace(target, bytes, backup);
        return {errorOf(error)};
    }
    if (exists) takeOwnershipAndMode(fd.get(), old);
    error = writeWhole(fd.get(), bytes);
    if (error == 0) error = fd.close();
    if (error != 0) {
        ::unlink(temporary.c_str());
        if (exists && folderTakesNoNewFile(error)) return writeInPlace(target, bytes, backup);
        return {errorOf(error)};
    }

    const bool targetMoved = exists && makeBackup(target, backup);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        if (targetMoved) ::rename(backup.c_str(), target.c_str());
        return {errorOf(error)};
    }
    syncFolder(folderOf(target));
    return {};
}

}  // namespace kv350
