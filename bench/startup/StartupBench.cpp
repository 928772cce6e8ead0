// Start-up of the program as main() does it, timed to the first paint of the
// main window, with the peak resident memory of the process at that moment.
// One run per process (a start is measured once); scripts/bench.sh repeats it.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "codeplug/CodePlug.h"
#include "editor/Frmabout.h"
#include "editor/Frmmain.h"
#include "link/CommPort.h"
#include "platform/Roots.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

namespace {

double nowMs() {
    timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// When the kernel started this process, in the clock above.
double processStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string value;
    for (int field = 3; field <= 22; ++field) fields >> value;
    return std::stod(value) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

class FirstPaint : public QObject {
public:
    double at = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at == 0) {
            at = nowMs();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double mainEntered = nowMs();
    kv350::toolkit::Application app(argc, argv);
    kv350::toolkit::installFontSubstitutes();
    app.setWindowIcon(QIcon(kv350::TfmAbout::productPicture()));
    kv350::CodePlug plug;
    kv350::TCommPort commPort;
    kv350::TfmMain fmMain(plug, commPort, kv350::sysfsRootFromEnvironment(),
                          std::filesystem::current_path());
    FirstPaint firstPaint;
    fmMain.installEventFilter(&firstPaint);
    fmMain.show();
    app.exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("start_to_first_paint_ms %.1f main_to_first_paint_ms %.1f peak_rss_kb %ld\n",
                firstPaint.at - processStartMs(), firstPaint.at - mainEntered, usage.ru_maxrss);
    return 0;
}
