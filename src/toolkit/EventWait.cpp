#include "toolkit/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "platform/EventPump.h"

namespace kv350::toolkit {

namespace {

using std::chrono::steady_clock;

void waitInEventLoop(WaitDeadline deadline) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        sleepUntil(deadline);
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (auto left = deadline - steady_clock::now(); left > steady_clock::duration::zero();
         left = deadline - steady_clock::now()) {
        const auto wholeMs = std::chrono::duration_cast<std::chrono::milliseconds>(left);
        // Qt's timers count whole milliseconds; rounding up would overshoot by
        // up to one. The last fraction is slept instead: well under a
        // millisecond, too short for the window to notice.
        if (wholeMs.count() == 0) {
            sleepUntil(deadline);
            return;
        }
        timer.start(wholeMs);
        // exec() refuses to run once the application is quitting; then there
        // is no loop to wait in.
        if (loop.exec() != 0) {
            sleepUntil(deadline);
            return;
        }
    }
}

}  // namespace

void installEventWait() {
    setWaitUntil(&waitInEventLoop);
}

}  // namespace kv350::toolkit
