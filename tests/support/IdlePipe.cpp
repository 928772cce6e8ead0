#include "support/IdlePipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace kv350::test {

IdlePipe::IdlePipe(std::filesystem::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    watchdog_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        if (done_.wait_for(lock, kDeadline, [this] { return finished_; })) return;
        // A reader blocked in open() is let go by a writer that opens and
        // closes at once; it then reads the end of the file. Every reader
        // after it as well, until the test ends.
        rescued_ = true;
        do {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        } while (
            !done_.wait_for(lock, std::chrono::milliseconds(100), [this] { return finished_; }));
    });
}

IdlePipe::~IdlePipe() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    watchdog_.join();
}

bool IdlePipe::waitedOn() const {
    std::lock_guard lock(mutex_);
    return rescued_;
}

}  // namespace kv350::test
