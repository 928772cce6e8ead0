// Start-up of the program against an empty Qt window, in one run.
//
// Run without arguments, the benchmark starts itself as a child process
// several times for each of two windows and prints every run, the medians and
// the memory ratio:
// - "program": start-up as main() does it, the main window over the code plug;
// - "empty": a plain QMainWindow with one tab page holding one line edit, the
//   least a Qt Widgets window of this kind costs on the same machine.
// Each child times its start to the first paint of its window, lets the event
// loop idle for a moment, and reports the peak resident memory (VmHWM) of the
// process. It needs a display: scripts/bench.sh runs it under Xvfb.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codeplug/CodePlug.h"
#include "editor/Frmabout.h"
#include "editor/Frmmain.h"
#include "link/CommPort.h"
#include "platform/Roots.h"
#include "toolkit/Application.h"
#include "toolkit/EventWait.h"
#include "toolkit/Fonts.h"

namespace {

constexpr int kRunsEach = 5;
// The window is idle this long after its first paint before memory is read:
// work queued by the first show (layouts, deferred deletes) is done by then.
constexpr int kIdleMs = 500;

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

// Peak resident set of this process in kB, from /proc/self/status.
long peakRssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

class FirstPaint : public QObject {
public:
    double at = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at == 0) {
            at = nowMs();
            QTimer::singleShot(kIdleMs, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

struct Sample {
    double startToPaintMs = 0;
    double mainToPaintMs = 0;
    long peakKb = 0;
    int widgets = 0;  // alive once the window is idle, top-level ones among them
    int topLevel = 0;
};

void printSample(const char* window, const Sample& s) {
    std::printf("%s start_to_first_paint_ms %.1f main_to_first_paint_ms %.1f peak_rss_kb %ld "
                "widgets %d top_level %d\n",
                window, s.startToPaintMs, s.mainToPaintMs, s.peakKb, s.widgets, s.topLevel);
    std::fflush(stdout);
}

template <class Window>
int runWindow(QApplication& app, Window& window, double mainEntered, const char* name) {
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    app.exec();
    printSample(name, {firstPaint.at - processStartMs(), firstPaint.at - mainEntered, peakRssKb(),
                       int(QApplication::allWidgets().size()),
                       int(QApplication::topLevelWidgets().size())});
    return 0;
}

int runProgram(int argc, char** argv, double mainEntered) {
    kv350::toolkit::Application app(argc, argv);
    kv350::toolkit::installFontSubstitutes();
    kv350::toolkit::installEventWait();
    app.setWindowIcon(QIcon(kv350::TfmAbout::productPicture()));
    kv350::CodePlug plug;
    kv350::TCommPort commPort;
    kv350::TfmMain fmMain(plug, commPort, kv350::sysfsRootFromEnvironment(),
                          std::filesystem::current_path());
    return runWindow(app, fmMain, mainEntered, "program");
}

int runEmptyWindow(int argc, char** argv, double mainEntered) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    new QLineEdit(page);
    tabs->addTab(page, QStringLiteral("Page"));
    window.setCentralWidget(tabs);
    window.resize(kv350::TfmMain::kDesignWidth, kv350::TfmMain::kDesignHeight);
    return runWindow(app, window, mainEntered, "empty");
}

// Runs this program with `--child window` and parses the line it prints.
bool runChild(const char* self, const char* window, Sample& sample) {
    int out[2];
    if (pipe(out) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--child", window, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    char name[32];
    return std::sscanf(text.c_str(),
                       "%31s start_to_first_paint_ms %lf main_to_first_paint_ms %lf peak_rss_kb %ld "
                       "widgets %d top_level %d",
                       name, &sample.startToPaintMs, &sample.mainToPaintMs, &sample.peakKb,
                       &sample.widgets, &sample.topLevel) == 6;
}

template <class T, class Field>
T median(std::vector<Sample> samples, Field field) {
    std::sort(samples.begin(), samples.end(),
              [&](const Sample& a, const Sample& b) { return a.*field < b.*field; });
    return samples[samples.size() / 2].*field;
}

int runComparison(const char* self) {
    // No adapter and no device: the connection watch finds nothing to open.
    const auto emptyRoot = std::filesystem::temp_directory_path() /
                           ("kv350-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(emptyRoot);
    setenv("KV350_SYSFS_ROOT", emptyRoot.c_str(), 1);
    setenv("KV350_DEV_ROOT", emptyRoot.c_str(), 1);

    std::vector<Sample> program, empty;
    for (int run = 0; run < kRunsEach; ++run) {
        for (const char* window : {"program", "empty"}) {
            Sample s;
            if (!runChild(self, window, s)) {
                std::fprintf(stderr, "bench_startup: the %s window did not start\n", window);
                return 1;
            }
            printSample(window, s);
            (std::strcmp(window, "program") == 0 ? program : empty).push_back(s);
        }
    }
    std::filesystem::remove_all(emptyRoot);

    const long programKb = median<long>(program, &Sample::peakKb);
    const long emptyKb = median<long>(empty, &Sample::peakKb);
    std::printf("median program: start_to_first_paint_ms %.1f main_to_first_paint_ms %.1f "
                "peak_rss_kb %ld\n",
                median<double>(program, &Sample::startToPaintMs),
                median<double>(program, &Sample::mainToPaintMs), programKb);
    std::printf("median empty:   start_to_first_paint_ms %.1f main_to_first_paint_ms %.1f "
                "peak_rss_kb %ld\n",
                median<double>(empty, &Sample::startToPaintMs),
                median<double>(empty, &Sample::mainToPaintMs), emptyKb);
    std::printf("peak_rss_ratio %.3f (goal <= 1.15)\n", double(programKb) / double(emptyKb));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double mainEntered = nowMs();
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        if (std::strcmp(argv[2], "program") == 0) return runProgram(childArgc, argv, mainEntered);
        if (std::strcmp(argv[2], "empty") == 0) return runEmptyWindow(childArgc, argv, mainEntered);
        return 2;
    }
    return runComparison("/proc/self/exe");
}
