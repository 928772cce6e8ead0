#include "EnvironmentFile.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace kv350::sim {

namespace fs = std::filesystem;

EnvironmentFile::~EnvironmentFile() {
    if (published_.empty()) return;
    std::error_code ec;
    fs::remove(published_, ec);
}

void EnvironmentFile::publish(const fs::path& path, const std::string& line) {
    // The process id keeps two simulators started at once from sharing a
    // temporary name; the leading dot keeps it out of the target's wildcard.
    std::string name = ".";
    name += path.filename().string();
    name += '.';
    name += std::to_string(getpid());
    const fs::path temporary = path.parent_path() / name;
    std::error_code ec;
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::trunc);
        out << line << '\n';
        out.close();
        if (!out) ec = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    if (!ec) fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw fs::filesystem_error("cannot write the environment file", path, ec);
    }
    published_ = path;
}

}  // namespace kv350::sim
