// One serial device of the operating system over termios: opened exclusively,
// set to raw 8-bit transfer with the line settings given, read with a deadline.
// Every call reports failure as an errno value (0 = success); the link layer
// turns those into its own error codes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <termios.h>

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

// Which step of opening failed.
enum class OpenStep { Open, ReadSettings, ApplySettings };

struct OpenResult {
    int error = 0;  // errno of the failing step, 0 when the device is open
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

    bool isOpen() const { return fd_ >= 0; }

    // Opens `path`, takes it exclusively, applies `settings` in raw mode with
    // the modem-control lines DTR and RTS raised. On failure nothing stays open.
    OpenResult open(const std::filesystem::path& path, const LineSettings& settings);

    // Applies new line settings to the open device; EINVAL for a rate termios
    // has no constant for, or that the driver does not take.
    int apply(const LineSettings& settings);

    // Writes every byte, waiting while the output queue is full, at most for
    // twice the bytes' wire time plus a second (ETIMEDOUT after that).
    int writeAll(const std::uint8_t* bytes, std::size_t count);

    // Returns once `count` bytes are stored, or when `gap` passes with no
    // further byte (the time counts from the call, then from each arrival).
    // A device that has gone (hang-up, unplugged) reports EIO.
    ReadResult read(std::uint8_t* buffer, std::size_t count, std::chrono::microseconds gap);

    // Bytes received and not read yet.
    int bytesWaiting(std::size_t& count);

    int flushInput();
    int flushOutput();

    // Releases the device. The descriptor is gone afterwards even when the
    // system reports an error, as Linux always frees it.
    int close();

private:
    int fd_ = -1;
    int baudRate_ = 9600;
};

// The termios speed constant of a baud rate; 0 for a rate it has none for.
unsigned termiosSpeed(int baudRate);

// Turns `tio` (as the driver reported it) into raw transfer with `settings`:
// no line editing, echo, signals, CR/LF mapping, software or hardware flow
// control; receiver on, modem status lines ignored; the control characters
// keep what the driver reported. EINVAL for a rate termios has no constant
// for, or a character size outside 5..8.
int makeTermios(termios& tio, const LineSettings& settings);

}  // namespace kv350
