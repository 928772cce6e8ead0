// The file that tells the programmer where the simulated board is: one line of
// environment assignments, for `env $(cat FILE) kv350`. It appears only once
// the board is ready and goes when the simulator ends, so that a script
// waiting for it never starts the program against a half-built tree.
#pragma once

#include <filesystem>
#include <string>

namespace kv350::sim {

class EnvironmentFile {
public:
    EnvironmentFile() = default;
    // Removes the file written by publish(), if any.
    ~EnvironmentFile();
    EnvironmentFile(const EnvironmentFile&) = delete;
    EnvironmentFile& operator=(const EnvironmentFile&) = delete;

    // Writes `line` and a newline under a temporary name beside `path` and
    // renames it to `path`: a reader sees no file or the whole line, never a
    // part. Throws std::filesystem::filesystem_error.
    void publish(const std::filesystem::path& path, const std::string& line);

private:
    std::filesystem::path published_;
};

}  // namespace kv350::sim
