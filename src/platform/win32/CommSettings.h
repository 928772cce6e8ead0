// Windows only: the device-control block and the time-outs the serial device
// applies, apart from the device so that tests can check them.
#pragma once

#include <windows.h>

#include <chrono>

#include "platform/SerialDevice.h"

namespace kv350 {

// Queue sizes requested at every opening: far above the largest frame (145
// bytes).
inline constexpr DWORD kReceiveQueueSize = 32768;
inline constexpr DWORD kSendQueueSize = 9216;

// Turns `dcb` (as the driver reported it) into binary transfer with
// `settings`: no parity checking, no hardware or software flow control, no
// error or NUL replacement, DTR and RTS raised while the port is open (the
// board draws its power from them), XON limit 2048 and XOFF limit 512. The
// special characters keep what the driver reported.
// ERROR_INVALID_PARAMETER for a rate below 1 or a character size outside 5..8.
int makeDcb(DCB& dcb, const LineSettings& settings);

// Reads return as soon as any byte is there, or after `readGap` (at least a
// millisecond) with none; a write may take twice its wire time at `baudRate`
// and a second more.
COMMTIMEOUTS makeCommTimeouts(int baudRate, std::chrono::microseconds readGap);

}  // namespace kv350
