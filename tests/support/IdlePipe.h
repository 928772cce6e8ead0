// A named pipe that nobody writes to: whoever opens it for reading in the
// ordinary way waits for a writer for ever. Should the code under test wait on
// it, from a generous deadline on a writer comes and goes again every tenth of
// a second, so that the test fails instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace kv350::test {

class IdlePipe {
public:
    static constexpr std::chrono::seconds kDeadline{20};

    explicit IdlePipe(std::filesystem::path path);
    ~IdlePipe();
    IdlePipe(const IdlePipe&) = delete;
    IdlePipe& operator=(const IdlePipe&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // True when something waited on the pipe until the deadline.
    bool waitedOn() const;

private:
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool rescued_ = false;
    std::thread watchdog_;
};

}  // namespace kv350::test
