// TCommPort: the one serial port the program reaches the programming board
// through. Open with fixed line settings, write, read, count waiting bytes,
// empty the queues, close; failures leave as ECommError. It knows nothing of
// the pager protocol or of which port to use.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Roots.h"
#include "platform/SerialDevice.h"

namespace kv350 {

// Which operation failed. The numbers are the port's historical error codes.
enum class CommErrorCode : std::uint8_t {
    SetBaudRate = 1,  // the open port refused a new rate (the old one is back)
    SetPortName = 6,  // the name cannot change while the port is open
    NotOpen = 7,      // Write, Read, ReadByte, BytesWaiting or Purge on a closed port
    Open = 8,         // the device cannot be opened, or another program holds it
    Write = 9,
    Read = 10,
    Close = 11,
    Purge = 12,
    ReadSettings = 14,   // the device's current settings cannot be read (not a tty)
    ApplySettings = 15,  // the device refused the line settings or the modem lines
    // Raised on Windows only: Linux cannot size a tty's queues (its input
    // queue is a fixed 4 KiB, far above the largest frame).
    QueueSizes = 16,
    Status = 18,  // the receive queue cannot be queried
};

// Thrown by value: the failing operation and the system's error number
// (platform/SystemError.h) captured at that moment.
struct ECommError {
    std::uint8_t code = 0;
    std::int32_t systemError = 0;

    CommErrorCode kind() const { return static_cast<CommErrorCode>(code); }
};

// "cannot open the port: Device or resource busy", for the person who reads it.
std::string describeCommError(const ECommError& error);

class TCommPort {
public:
    // A read waits this long for each further byte (the first one counted
    // from the call): about five byte times at 9600 baud. The pager link
    // reads only bytes already queued and does its own waiting for a reply
    // under way, so this only bounds a read that finds fewer bytes than asked.
    static constexpr std::chrono::microseconds kReadGap{5'000};

    // Port names map to device nodes under `devRoot` (see platform/PortNames.h).
    explicit TCommPort(std::filesystem::path devRoot = devRootFromEnvironment());
    ~TCommPort();
    TCommPort(const TCommPort&) = delete;
    TCommPort& operator=(const TCommPort&) = delete;

    bool IsOpen() const { return open_; }

    // Opens the named device with the line settings held now; nothing happens
    // when already open. May raise 8, 14, 15.
    void Open();
    // Nothing happens when closed. May raise 11; the port is closed afterwards
    // either way, since Linux releases the descriptor even then.
    void Close();
    // Stores the rate; on an open port applies it at once (1 on refusal, with
    // the previous rate kept).
    void SetBaudRate(int rate);
    // Requires the port closed (6).
    void SetPortName(const std::string& name);
    // Framing mode 0: 7 data bits, even parity, two stop bits; 1: 8, none, one;
    // any other: 8, none, two. Then Close, SetBaudRate, SetPortName, Open.
    void Configure(int rate, const std::string& name, int framingMode);

    // Writes `count` bytes; with count 0 or no buffer nothing is written. 7, 9.
    void Write(const std::uint8_t* bytes, int count);
    // Reads up to `count` bytes: returns when all arrived, or kReadGap after the
    // last byte (or after the call, when none comes). A short read stores a 0
    // byte right after the bytes read. 7, 10.
    int Read(std::uint8_t* buffer, unsigned count);
    // One byte 0..255, or -1 when none arrived within kReadGap. 7, 10.
    int ReadByte();
    // Bytes received and not read yet. 7, 18.
    unsigned BytesWaiting();
    // Empties the receive queue, then the send queue. 7, 12.
    void Purge();
    // Empties the receive queue only. 7, 12.
    void DiscardInput();

    const std::string& portName() const { return name_; }
    const LineSettings& lineSettings() const { return settings_; }
    // The device node the port name stands for, if it stands for one.
    std::optional<std::filesystem::path> devicePath() const;

private:
    void requireOpen() const;

    std::filesystem::path devRoot_;
    std::string name_ = "COM1";
    LineSettings settings_;
    SerialDevice device_;
    bool open_ = false;
};

}  // namespace kv350
