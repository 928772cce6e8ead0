/*
 * Implements TCommPort on top of SerialDevice. The port name, line settings and open flag live in
 * the object: names and settings are stored while the port is closed, and Open hands them to the
 * device. The baud rate is the one setting applied at once to an open port. Every failure leaves
 * as an ECommError that carries its operation code and the system error number, and
 * describeCommError turns it into text. Read, write, count and purge calls first check that the
 * port is open.
 */
#include "link/CommPort.h"

#include <utility>

#include "platform/PortNames.h"
#include "platform/SystemError.h"

namespace kv350 {

namespace {

[[noreturn]] void raise(CommErrorCode code, int systemError) {
    throw ECommError{static_cast<std::uint8_t>(code), systemError};
}

// The fallback after the switch covers a code byte that matches no enumerator, since ECommError
// stores the code as a raw byte.
const char* operationText(CommErrorCode code) {
    switch (code) {
        case CommErrorCode::SetBaudRate:
            return "cannot set the baud rate";
        case CommErrorCode::SetPortName:
            return "cannot rename an open port";
        case CommErrorCode::NotOpen:
            return "the port is not open";
        case CommErrorCode::Open:
            return "cannot open the port";
        case CommErrorCode::Write:
            return "cannot write to the port";
        case CommErrorCode::Read:
            return "cannot read from the port";
        case CommErrorCode::Close:
            return "cannot close the port";
        case CommErrorCode::Purge:
            return "cannot empty the port's queues";
        case CommErrorCode::ReadSettings:
            return "cannot read the port's settings";
        case CommErrorCode::ApplySettings:
            return "the port refused its settings";
        case CommErrorCode::QueueSizes:
            return "cannot set the port's queue sizes";
        case CommErrorCode::Status:
            return "cannot query the port's receive queue";
    }
    return "port error";
}

}  // namespace

std::string describeCommError(const ECommError& error) {
    std::string text = operationText(error.kind());
    // A zero system error leaves just the operation text, with no colon.
    if (error.systemError != 0) text += ": " + systemErrorText(error.systemError);
    return text;
}

TCommPort::TCommPort(std::filesystem::path devRoot) : devRoot_(std::move(devRoot)) {}

// Close can throw, and an exception escaping a destructor would end the program, so the error is
// dropped here.
TCommPort::~TCommPort() {
    try {
        Close();
    } catch (const ECommError&) {
        // Nothing is left to release: the descriptor is gone either way.
    }
}

std::optional<std::filesystem::path> TCommPort::devicePath() const {
    return devicePathForPort(name_, devRoot_);
}

void TCommPort::Open() {
    if (open_) return;
    const auto path = devicePath();
    // A name with no device node fails as an open error with kSystemErrorNoDevice, before the
    // device is touched.
    if (!path) raise(CommErrorCode::Open, kSystemErrorNoDevice);
    const OpenResult result = device_.open(*path, settings_);
    if (result.error != 0) {
        // Each failing step of the device's open maps to its own code. open_ stays false, so a
        // later Open tries the whole sequence again.
        switch (result.step) {
            case OpenStep::Open:
                raise(CommErrorCode::Open, result.error);
            case OpenStep::ReadSettings:
                raise(CommErrorCode::ReadSettings, result.error);
            case OpenStep::ApplySettings:
                raise(CommErrorCode::ApplySettings, result.error);
            case OpenStep::QueueSizes:
                raise(CommErrorCode::QueueSizes, result.error);
        }
    }
    open_ = true;
}

void TCommPort::Close() {
    if (!open_) return;
    // open_ is cleared before the device is closed, so the port counts as closed even when close
    // reports an error.
    open_ = false;
    if (const int error = device_.close(); error != 0) raise(CommErrorCode::Close, error);
}

void TCommPort::SetBaudRate(int rate) {
    // The old rate is kept so a refusal on an open port can restore it. A closed port only stores
    // the rate for the next Open.
    const int previous = std::exchange(settings_.baudRate, rate);
    if (!open_) return;
    if (const int error = device_.apply(settings_); error != 0) {
        settings_.baudRate = previous;
        raise(CommErrorCode::SetBaudRate, error);
    }
}

void TCommPort::SetPortName(const std::string& name) {
    if (open_) raise(CommErrorCode::SetPortName, kSystemErrorBusy);
    name_ = name;
}

void TCommPort::Configure(int rate, const std::string& name, int framingMode) {
    switch (framingMode) {
        case 0:
            settings_.dataBits = 7;
            settings_.parity = Parity::Even;
            settings_.stopBits = StopBits::Two;
            break;
        case 1:
            settings_.dataBits = 8;
            settings_.parity = Parity::None;
            settings_.stopBits = StopBits::One;
            break;
        default:
            settings_.dataBits = 8;
            settings_.parity = Parity::None;
            settings_.stopBits = StopBits::Two;
            break;
    }
    // Close comes first because SetPortName raises on an open port. Open then applies the framing
    // and rate just stored.
    Close();
    SetBaudRate(rate);
    SetPortName(name);
    Open();
}

void TCommPort::requireOpen() const {
    if (!open_) raise(CommErrorCode::NotOpen, kSystemErrorNotOpen);
}

void TCommPort::Write(const std::uint8_t* bytes, int count) {
    requireOpen();
    // The open check runs first, so an empty write to a closed port still raises NotOpen.
    if (count <= 0 || bytes == nullptr) return;
    if (const int error = device_.writeAll(bytes, static_cast<std::size_t>(count)); error != 0)
        raise(CommErrorCode::Write, error);
}

int TCommPort::Read(std::uint8_t* buffer, unsigned count) {
    requireOpen();
    if (count == 0 || buffer == nullptr) return 0;
    const ReadResult result = device_.read(buffer, count, kReadGap);
    if (result.error != 0) raise(CommErrorCode::Read, result.error);
    // The terminator goes only after a short read, at index bytes, which is below count. A full
    // read writes nothing past count.
    if (result.bytes < count) buffer[result.bytes] = 0;
    return static_cast<int>(result.bytes);
}

int TCommPort::ReadByte() {
    requireOpen();
    std::uint8_t byte = 0;
    const ReadResult result = device_.read(&byte, 1, kReadGap);
    if (result.error != 0) raise(CommErrorCode::Read, result.error);
    // Returning -1 keeps a timeout apart from a received 0 byte.
    return result.bytes == 1 ? byte : -1;
}

unsigned TCommPort::BytesWaiting() {
    requireOpen();
    std::size_t count = 0;
    if (const int error = device_.bytesWaiting(count); error != 0)
        raise(CommErrorCode::Status, error);
    return static_cast<unsigned>(count);
}

void TCommPort::DiscardInput() {
    requireOpen();
    if (const int error = device_.flushInput(); error != 0) raise(CommErrorCode::Purge, error);
}

void TCommPort::Purge() {
    requireOpen();
    // If flushing the receive queue fails, the send queue is not flushed.
    if (const int error = device_.flushInput(); error != 0) raise(CommErrorCode::Purge, error);
    if (const int error = device_.flushOutput(); error != 0) raise(CommErrorCode::Purge, error);
}

}  // namespace kv350
