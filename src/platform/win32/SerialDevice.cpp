#include "platform/SerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/win32/CommSettings.h"

namespace kv350 {

namespace {

// The read gap set at opening; every read sets its own.
constexpr std::chrono::microseconds kInitialReadGap{5'000};

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

int lastError() {
    return static_cast<int>(GetLastError());
}

// Applies `dcb` and checks that the driver took the rate: SetCommState
// succeeds for some drivers that keep their old rate.
int applyDcb(HANDLE h, const DCB& dcb) {
    DCB wanted = dcb;
    if (!SetCommState(h, &wanted)) return lastError();
    DCB check{};
    check.DCBlength = sizeof check;
    if (!GetCommState(h, &check)) return lastError();
    return check.BaudRate == dcb.BaudRate ? 0 : ERROR_INVALID_PARAMETER;
}

int applyTimeouts(HANDLE h, int baudRate, std::chrono::microseconds readGap) {
    COMMTIMEOUTS timeouts = makeCommTimeouts(baudRate, readGap);
    return SetCommTimeouts(h, &timeouts) ? 0 : lastError();
}

}  // namespace

int makeDcb(DCB& dcb, const LineSettings& s) {
    if (s.baudRate < 1 || s.dataBits < 5 || s.dataBits > 8) return ERROR_INVALID_PARAMETER;
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(s.baudRate);
    dcb.ByteSize = static_cast<BYTE>(s.dataBits);
    // LineSettings numbers parity and stop bits as the block does.
    dcb.Parity = static_cast<BYTE>(s.parity);
    dcb.StopBits = static_cast<BYTE>(s.stopBits);
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    // With it set, the first line error would stop every transfer until the
    // error state is read.
    dcb.fAbortOnError = FALSE;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    dcb.wReserved1 = 0;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    return 0;
}

COMMTIMEOUTS makeCommTimeouts(int baudRate, std::chrono::microseconds readGap) {
    COMMTIMEOUTS t{};
    // MAXDWORD, MAXDWORD and a constant between them: ReadFile returns at
    // once with what is queued, else with the first byte(s) to arrive, else
    // with nothing after the constant.
    const auto gapMs = std::chrono::ceil<std::chrono::milliseconds>(readGap).count();
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = MAXDWORD;
    t.ReadTotalTimeoutConstant =
        static_cast<DWORD>(std::clamp<long long>(gapMs, 1, static_cast<long long>(MAXDWORD) - 1));
    // A start bit, eight data bits and a stop bit per byte, twice over.
    const int rate = baudRate > 0 ? baudRate : 9600;
    t.WriteTotalTimeoutMultiplier = static_cast<DWORD>((2 * 10'000 + rate - 1) / rate);
    t.WriteTotalTimeoutConstant = 1000;
    return t;
}

SerialDevice::~SerialDevice() {
    close();
}

OpenResult SerialDevice::open(const std::filesystem::path& path, const LineSettings& settings) {
    if (isOpen()) return {};
    // No sharing: Windows refuses every other open of the port while this
    // handle lives. Synchronous I/O; the time-outs bound every call.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {lastError(), OpenStep::Open};
    auto fail = [h](int error, OpenStep step) {
        CloseHandle(h);
        return OpenResult{error, step};
    };
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) return fail(lastError(), OpenStep::ReadSettings);
    if (const int error = makeDcb(dcb, settings); error != 0)
        return fail(error, OpenStep::ApplySettings);
    if (const int error = applyDcb(h, dcb); error != 0) return fail(error, OpenStep::ApplySettings);
    if (!SetupComm(h, kReceiveQueueSize, kSendQueueSize))
        return fail(lastError(), OpenStep::QueueSizes);
    if (const int error = applyTimeouts(h, settings.baudRate, kInitialReadGap); error != 0)
        return fail(error, OpenStep::ApplySettings);
    handle_ = reinterpret_cast<std::intptr_t>(h);
    baudRate_ = settings.baudRate;
    return {};
}

int SerialDevice::apply(const LineSettings& settings) {
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    const HANDLE h = handleOf(handle_);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) return lastError();
    DCB previous = dcb;
    if (const int error = makeDcb(dcb, settings); error != 0) return error;
    if (const int error = applyDcb(h, dcb); error != 0) {
        SetCommState(h, &previous);
        return error;
    }
    baudRate_ = settings.baudRate;
    // The write time-out follows the rate.
    return applyTimeouts(h, baudRate_, kInitialReadGap);
}

int SerialDevice::writeAll(const std::uint8_t* bytes, std::size_t count) {
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    std::size_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, MAXDWORD));
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), bytes + done, chunk, &written, nullptr))
            return lastError();
        // A short write is the write time-out running out.
        if (written < chunk) return ERROR_TIMEOUT;
        done += written;
    }
    return 0;
}

ReadResult SerialDevice::read(std::uint8_t* buffer, std::size_t count,
                              std::chrono::microseconds gap) {
    if (!isOpen()) return {0, ERROR_INVALID_HANDLE};
    const HANDLE h = handleOf(handle_);
    if (const int error = applyTimeouts(h, baudRate_, gap); error != 0) return {0, error};
    std::size_t got = 0;
    while (got < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - got, MAXDWORD));
        DWORD n = 0;
        if (!ReadFile(h, buffer + got, chunk, &n, nullptr)) return {got, lastError()};
        // Nothing within the gap.
        if (n == 0) break;
        got += n;
    }
    return {got, 0};
}

int SerialDevice::bytesWaiting(std::size_t& count) {
    count = 0;
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    DWORD errors = 0;
    COMSTAT status{};
    // Also clears the device's error state (overrun, framing), which would
    // otherwise hold up further transfers on some drivers.
    if (!ClearCommError(handleOf(handle_), &errors, &status)) return lastError();
    count = status.cbInQue;
    return 0;
}

int SerialDevice::flushInput() {
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    return PurgeComm(handleOf(handle_), PURGE_RXCLEAR) ? 0 : lastError();
}

int SerialDevice::flushOutput() {
    if (!isOpen()) return ERROR_INVALID_HANDLE;
    return PurgeComm(handleOf(handle_), PURGE_TXCLEAR) ? 0 : lastError();
}

int SerialDevice::close() {
    if (!isOpen()) return 0;
    const HANDLE h = handleOf(std::exchange(handle_, kNoHandle));
    return CloseHandle(h) ? 0 : lastError();
}

}  // namespace kv350
