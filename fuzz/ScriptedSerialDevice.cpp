// The scripted twin of platform/SerialDevice.cpp: the same interface, over the
// ScriptedLine of the fuzz targets instead of a termios device, so that the
// port, the block protocol and the operations above it run unchanged and
// without any waiting.
#include <cerrno>

#include "ScriptedLine.h"
#include "platform/SerialDevice.h"

namespace kv350 {
namespace fuzz {

ScriptedLine& scriptedLine() {
    static ScriptedLine line;
    return line;
}

}  // namespace fuzz

using fuzz::scriptedLine;
using fuzz::ScriptedLine;

namespace {

// Any handle but "none" marks the device open.
constexpr int kScriptedDescriptor = 1000;

}  // namespace

SerialDevice::~SerialDevice() {
    close();
}

OpenResult SerialDevice::open(const std::filesystem::path&, const LineSettings& settings) {
    if (isOpen()) return {};
    // An adapter that went away is not there to open again.
    if (scriptedLine().lost) return {ENOENT, OpenStep::Open};
    if (scriptedLine().openError != 0) return {scriptedLine().openError, OpenStep::Open};
    handle_ = kScriptedDescriptor;
    baudRate_ = settings.baudRate;
    return {};
}

int SerialDevice::apply(const LineSettings& settings) {
    if (!isOpen()) return EBADF;
    baudRate_ = settings.baudRate;
    return 0;
}

int SerialDevice::writeAll(const std::uint8_t* bytes, std::size_t count) {
    if (!isOpen()) return EBADF;
    ScriptedLine& line = scriptedLine();
    if (line.gone()) return EIO;
    std::vector<std::uint8_t> request(bytes, bytes + count);
    line.requests.push_back(request);
    if (line.answer) line.answer(request, line.received);
    return 0;
}

ReadResult SerialDevice::read(std::uint8_t* buffer, std::size_t count, std::chrono::microseconds) {
    if (!isOpen()) return {0, EBADF};
    ScriptedLine& line = scriptedLine();
    if (line.gone()) return {0, EIO};
    std::size_t got = 0;
    while (got < count && !line.received.empty()) {
        buffer[got++] = line.received.front();
        line.received.pop_front();
    }
    return {got, 0};
}

int SerialDevice::bytesWaiting(std::size_t& count) {
    count = 0;
    if (!isOpen()) return EBADF;
    if (scriptedLine().gone()) return EIO;
    count = scriptedLine().received.size();
    return 0;
}

int SerialDevice::flushInput() {
    if (!isOpen()) return EBADF;
    scriptedLine().received.clear();
    return 0;
}

int SerialDevice::flushOutput() {
    return isOpen() ? 0 : EBADF;
}

int SerialDevice::close() {
    handle_ = kNoHandle;
    return 0;
}

}  // namespace kv350
