/*
 * Makes a randomly named directory under the system temporary directory and removes it with its
 * contents on destruction; readBytes and writeBytes read and replace whole files in binary mode.
 */
#include "support/TempDir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kv350::test {

TempDir::TempDir() {
    // create_directory reports whether it made the directory, so a name that
    // another test took meanwhile is never shared.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // Any failed create_directory, from a name clash or another error, just moves on to the next
    // of 100 random names.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("kv350-test-" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory in " + base.string());
}

TempDir::~TempDir() {
    std::error_code ec;
    // Giving the owner back full rights on the top directory lets remove_all enter it if a test
    // took them away; errors land in ec, so nothing throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace kv350::test
