// The Qt side of the core's waits: from installEventWait() on, every wait of
// the pager protocol runs the event loop until its deadline, so the window
// repaints and timers tick while the pager answers, and the CPU stays idle.
#pragma once

namespace kv350::toolkit {

// Call once, after the QApplication exists. Waits on other threads, or with no
// application object, keep sleeping.
void installEventWait();

}  // namespace kv350::toolkit
