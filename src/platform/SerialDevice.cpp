#include "platform/SerialDevice.h"
#include "platform/Termios.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace kv350 {

namespace {

using Clock = std::chrono::steady_clock;

struct SpeedEntry {
    int rate;
    speed_t speed;
};

constexpr std::array<SpeedEntry, 30> kSpeeds = {{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

tcflag_t characterSize(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

}  // namespace

int makeTermios(termios& tio, const LineSettings& s) {
    const speed_t speed = termiosSpeed(s.baudRate);
    if (speed == 0 || s.dataBits < 5 || s.dataBits > 8) return EINVAL;
    cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK | IGNBRK);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | characterSize(s.dataBits);
    switch (s.parity) {
        case Parity::None: break;
        case Parity::Odd: tio.c_cflag |= PARENB | PARODD; break;
        case Parity::Even: tio.c_cflag |= PARENB; break;
        case Parity::Mark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case Parity::Space: tio.c_cflag |= PARENB | CMSPAR; break;
    }
    // termios knows one or two stop bits; one and a half (5-bit characters
    // only) is sent as two.
    if (s.stopBits != StopBits::One) tio.c_cflag |= CSTOPB;
    // With O_NONBLOCK an empty queue then reads as EAGAIN and a read of 0
    // bytes means the device has gone; VMIN 0 would make both look alike.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return EINVAL;
    return 0;
}

namespace {

// Starts from the settings the driver reported in `tio`.
int applyTermios(int fd, termios tio, const LineSettings& s) {
    if (const int error = makeTermios(tio, s); error != 0) return error;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return errno;
    // tcsetattr succeeds when any part of the request was taken; a driver
    // that kept its old speed has refused the rate. (Character size and
    // parity are not compared: a pseudo-terminal always carries 8 bits
    // without parity, whatever it is asked.)
    termios check{};
    if (tcgetattr(fd, &check) != 0) return errno;
    if (cfgetospeed(&check) != cfgetospeed(&tio)) return EINVAL;
    return 0;
}

int fdOf(std::intptr_t handle) {
    return static_cast<int>(handle);
}

int pollFor(int fd, short events, Clock::duration timeout, short& revents) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
    timespec ts{};
    ts.tv_sec = ns > 0 ? ns / 1'000'000'000 : 0;
    ts.tv_nsec = ns > 0 ? ns % 1'000'000'000 : 0;
    pollfd p{fd, events, 0};
    const int r = ppoll(&p, 1, &ts, nullptr);
    if (r < 0) return errno;
    revents = p.revents;
    return 0;
}

}  // namespace

unsigned termiosSpeed(int baudRate) {
    for (const SpeedEntry& e : kSpeeds)
        if (e.rate == baudRate) return e.speed;
    return 0;
}

SerialDevice::~SerialDevice() {
    close();
}

OpenResult SerialDevice::open(const std::filesystem::path& path, const LineSettings& settings) {
    if (isOpen()) return {};
    // O_NONBLOCK keeps open() from waiting for a carrier and every later read
    // from blocking; the waits are done with poll() against deadlines.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {errno, OpenStep::Open};
    auto fail = [fd](int error, OpenStep step) {
        ::close(fd);
        return OpenResult{error, step};
    };
    // TIOCEXCL refuses later opens of the tty, but only to users without
    // CAP_SYS_ADMIN, and only once it is set: two programs opening at the same
    // moment both get past it. The lock closes that window and holds against root.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno, OpenStep::Open);
    termios current{};
    if (tcgetattr(fd, &current) != 0) return fail(errno, OpenStep::ReadSettings);
    if (ioctl(fd, TIOCEXCL) != 0) return fail(errno, OpenStep::ApplySettings);
    if (const int error = applyTermios(fd, current, settings); error != 0)
        return fail(error, OpenStep::ApplySettings);
    // The programming board is powered from DTR and RTS. A pseudo-terminal has
    // no modem lines and answers ENOTTY (some drivers EINVAL): nothing to raise.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL)
        return fail(errno, OpenStep::ApplySettings);
    handle_ = fd;
    baudRate_ = settings.baudRate;
    return {};
}

int SerialDevice::apply(const LineSettings& settings) {
    if (!isOpen()) return EBADF;
    const int fd = fdOf(handle_);
    termios current{};
    if (tcgetattr(fd, &current) != 0) return errno;
    const int error = applyTermios(fd, current, settings);
    if (error == 0) baudRate_ = settings.baudRate;
    return error;
}

int SerialDevice::writeAll(const std::uint8_t* bytes, std::size_t count) {
    if (!isOpen()) return EBADF;
    const int fd = fdOf(handle_);
    const auto wireTime = std::chrono::microseconds(static_cast<std::int64_t>(count) * 10'000'000 /
                                                    (baudRate_ > 0 ? baudRate_ : 9600));
    const auto deadline = Clock::now() + std::chrono::seconds(1) + 2 * wireTime;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return errno;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return ETIMEDOUT;
        short revents = 0;
        if (const int error = pollFor(fd, POLLOUT, left, revents); error != 0 && error != EINTR)
            return error;
        if (revents & (POLLHUP | POLLERR)) return EIO;
    }
    return 0;
}

ReadResult SerialDevice::read(std::uint8_t* buffer, std::size_t count,
                              std::chrono::microseconds gap) {
    if (!isOpen()) return {0, EBADF};
    const int fd = fdOf(handle_);
    std::size_t got = 0;
    auto deadline = Clock::now() + gap;
    while (got < count) {
        const ssize_t n = ::read(fd, buffer + got, count - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            deadline = Clock::now() + gap;
            continue;
        }
        // With O_NONBLOCK an empty queue is EAGAIN; 0 is the end of the device.
        if (n == 0) return {got, EIO};
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return {got, errno};
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        short revents = 0;
        if (const int error = pollFor(fd, POLLIN, left, revents); error != 0 && error != EINTR)
            return {got, error};
    }
    return {got, 0};
}

int SerialDevice::bytesWaiting(std::size_t& count) {
    count = 0;
    if (!isOpen()) return EBADF;
    const int fd = fdOf(handle_);
    // The count can lag behind bytes the other end has just written until the
    // tty has been polled.
    short revents = 0;
    if (const int error = pollFor(fd, POLLIN, Clock::duration::zero(), revents);
        error != 0 && error != EINTR)
        return error;
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) != 0) return errno;
    if (queued == 0 && (revents & (POLLHUP | POLLERR))) return EIO;
    count = static_cast<std::size_t>(queued);
    return 0;
}

int SerialDevice::flushInput() {
    if (!isOpen()) return EBADF;
    const int fd = fdOf(handle_);
    return tcflush(fd, TCIFLUSH) == 0 ? 0 : errno;
}

int SerialDevice::flushOutput() {
    if (!isOpen()) return EBADF;
    const int fd = fdOf(handle_);
    return tcflush(fd, TCOFLUSH) == 0 ? 0 : errno;
}

int SerialDevice::close() {
    if (!isOpen()) return 0;
    const int fd = fdOf(std::exchange(handle_, kNoHandle));
    // The exclusive flag belongs to the tty, not to this descriptor; a tty that
    // someone else still holds open (the simulator's pseudo-terminal) would
    // otherwise refuse the next open by an ordinary user.
    ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace kv350
