// One serial device of the operating system: opened exclusively, set to raw
// 8-bit transfer with the line settings given, read with a deadline. Linux
// drives it through termios, Windows through its communications API. Every
// call reports failure as the system's error number (platform/SystemError.h;
// 0 = success); the link layer turns those into its own error codes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kv350 {

// Parity as the classic device-control block numbers it.
enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
// Stop bits as the device-control block numbers them: 0 one, 1 one and a half, 2 two.
enum class StopBits : std::uint8_t { One = 0, OneAndHalf = 1, Two = 2 };

struct LineSettings {
    int baudRate = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;

    bool operator==(const LineSettings&) const = default;
};

// Which step of opening failed. Only Windows lets a program size the device's
// queues; a Linux tty's are fixed.
enum class OpenStep { Open, ReadSettings, ApplySettings, QueueSizes };

struct OpenResult {
    int error = 0;  // the system's error of the failing step, 0 when the device is open
    OpenStep step = OpenStep::Open;
};

struct ReadResult {
    std::size_t bytes = 0;  // bytes stored, also when `error` is set
    int error = 0;
};

class SerialDevice {
public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    bool isOpen() const { return handle_ != kNoHandle; }

    // Opens `path` (/dev/ttyUSB0, \\.\COM33), takes it exclusively,
    // applies `settings` in raw mode with the modem-control lines DTR and RTS
    // raised. On failure nothing stays open.
    OpenResult open(const std::filesystem::path& path, const LineSettings& settings);

    // Applies new line settings to the open device; an error for a rate the
    // system has no setting for, or that the driver does not take.
    int apply(const LineSettings& settings);

    // Writes every byte, waiting while the output queue is full, at most for
    // twice the bytes' wire time plus a second (a time-out error after that).
    int writeAll(const std::uint8_t* bytes, std::size_t count);

    // Returns once `count` bytes are stored, or when `gap` passes with no
    // further byte (the time counts from the call, then from each arrival).
    // A device that has gone (hang-up, unplugged) reports an error where the
    // system tells it apart from silence (Linux: EIO).
    ReadResult read(std::uint8_t* buffer, std::size_t count, std::chrono::microseconds gap);

    // Bytes received and not read yet.
    int bytesWaiting(std::size_t& count);

    int flushInput();
    int flushOutput();

    // Releases the device. The handle is gone afterwards even when the system
    // reports an error: neither Linux nor Windows gives it back then.
    int close();

private:
    // A file descriptor on Linux, a HANDLE on Windows. Both systems' "no
    // handle" (-1, INVALID_HANDLE_VALUE) is -1.
    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t handle_ = kNoHandle;
    int baudRate_ = 9600;
};

}  // namespace kv350
