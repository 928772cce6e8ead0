#include "codeplug/TableFile.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

namespace kv350 {
namespace fs = std::filesystem;

TableReadResult readTableFile(const fs::path& path, bool checkModel) {
    TableReadResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) return result;
    in.read(reinterpret_cast<char*>(result.image.data()), std::streamsize(kCodePlugSize));
    const std::streamsize got = in.gcount();
    if (in.bad()) return result;
    if (got < std::streamsize(kCodePlugSize)) {
        result.status = TableReadStatus::TooShort;
        result.image.fill(0);
        return result;
    }
    if (checkModel && std::memcmp(&result.image[field::ModelName.offset], kModelWord, 5) != 0) {
        result.status = TableReadStatus::NotKv350;
        return result;
    }
    result.status = TableReadStatus::Ok;
    return result;
}

fs::path backupPathFor(const fs::path& target) {
    return target.parent_path() / (target.stem().string() + ".BAK");
}

namespace {

// The file calls that differ between the systems. Windows translates every
// 0x0A into 0x0D 0x0A unless a file is opened in binary mode, names files in
// UTF-16, and calls fsync _commit.
#ifdef _WIN32
int createExclusively(const fs::path& file) {
    return ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}
int syncToDisk(int fd) {
    return ::_commit(fd);
}
#else
int createExclusively(const fs::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
int syncToDisk(int fd) {
    return ::fsync(fd);
}
#endif

// A new, empty file beside the target, created exclusively so that no other
// file is ever truncated by it. Mode 0666 less the umask, like any new file.
int createSiblingFile(const fs::path& target, fs::path& created) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = target;
        created += ".tmp" + std::to_string(random() % 1000000);
        const int fd = createExclusively(created);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const Image& image) {
    std::size_t done = 0;
    while (done < image.size()) {
        const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return syncToDisk(fd) == 0;
}

// Gives an existing target its backup name unless a backup exists already. A
// hard link makes the backup without ever replacing one, and keeps the target
// in place until the new file replaces it; file systems without hard links get
// a rename after a check.
void makeBackup(const fs::path& target) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return;
    const fs::path backup = backupPathFor(target);
    fs::create_hard_link(target, backup, ec);
    if (!ec || ec == std::errc::file_exists) return;
    if (!fs::exists(backup, ec)) fs::rename(target, backup, ec);
}

}  // namespace

bool writeTableFile(const fs::path& target, const Image& image) {
    std::error_code ec;
    // Only a file is replaced; a directory of that name stays what it is.
    if (target.empty() || fs::is_directory(target, ec)) return false;
    fs::path temporary;
    const int fd = createSiblingFile(target, temporary);
    if (fd < 0) return false;
    const bool written = writeAll(fd, image);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        fs::remove(temporary, ec);
        return false;
    }
    makeBackup(target);
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

std::string titleWithPath(const std::string& caption, const std::string& shownPath) {
    const auto bracket = caption.find('[');
    if (bracket != std::string::npos) return caption.substr(0, bracket + 1) + shownPath + "]";
    return caption + " - [" + shownPath + "]";
}

TableFiles::TableFiles(fs::path startupDirectory)
    : startupDirectory_(std::move(startupDirectory)), saveTarget_(defaultFile()) {}

void TableFiles::confirmSaveAs(fs::path target) {
    saveTarget_ = std::move(target);
    saveAsConfirmed_ = true;
}

std::string TableFiles::shownPathAfterSave(const fs::path& target) const {
    return (startupDirectory_ / target.filename()).string();
}

}  // namespace kv350
