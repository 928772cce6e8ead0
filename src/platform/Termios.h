// Linux only: the termios settings the serial device applies, apart from the
// device so that tests can compare a tty's settings with what was asked.
#pragma once

#include <termios.h>

#include "platform/SerialDevice.h"

namespace kv350 {

// The termios speed constant of a baud rate; 0 for a rate it has none for.
unsigned termiosSpeed(int baudRate);

// Turns `tio` (as the driver reported it) into raw transfer with `settings`:
// no line editing, echo, signals, CR/LF mapping, software or hardware flow
// control; receiver on, modem status lines ignored; the control characters
// keep what the driver reported. EINVAL for a rate termios has no constant
// for, or a character size outside 5..8.
int makeTermios(termios& tio, const LineSettings& settings);

}  // namespace kv350
