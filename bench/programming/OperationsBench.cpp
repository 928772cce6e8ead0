// Read, Write and Verify against the board simulator running as its own
// process with 9600-baud wire pacing and the bursts of a USB adapter (at most
// 8 bytes, one at least every 16 ms), in one run. Each wall time is divided by
// the waits the protocol itself prescribes for the operation (goal: at most
// 1.03), and the CPU time of the whole Write is set against its wall time
// (goal: under 3 %). The waits run the Qt event loop, as in the program.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SimulatorProcess.h"
#include "codeplug/CodePlug.h"
#include "link/CommPort.h"
#include "link/ConnectionWatch.h"
#include "link/PagerLink.h"
#include "programming/Operations.h"
#include "toolkit/EventWait.h"

namespace {
using Clock = std::chrono::steady_clock;

class QuietView : public kv350::ProgrammingView, public kv350::ConnectionView {
public:
    void setOperationText(const std::string&) override {}
    void setProgressMaximum(int) override {}
    void setProgress(int) override {}
    void stepProgress() override {}
    void showMessage(const std::string& text) override { last = text; }
    void setWindowEnabled(bool) override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    void setFirmwareText(const std::string&) override {}
    void setSerialNumberText(const std::string&) override {}
    void selectRangeFromImage() override {}
    void checkScBox(int) override {}
    void refreshEditors() override {}
    void autoIncreaseCapcodes() override {}
    void focusSerialNumberField() override {}
    void setConnectionText(const std::string&) override {}
    void setConnectionColour(kv350::Rgb) override {}
    void setConnectionToolTip(const std::string&) override {}
    void setPagerMenuEnabled(bool) override {}
    void setTimer1Enabled(bool) override {}
    std::string last;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measure {
    const char* name;
    double prescribedSeconds;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kv350::toolkit::installEventWait();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kv350-bench-" + std::to_string(getpid()));
    const pid_t simulator = kv350::bench::startSimulator(root, {"--pace", "--bursts", "8,16"});

    kv350::CodePlug plug;
    kv350::TCommPort port(root / "dev");
    kv350::PagerLink link(port);
    QuietView view;
    kv350::ConnectionWatch watch(port, link, view, root / "sys");
    kv350::ProgrammingOperations operations(plug, port, link, watch, view);
    watch.start();
    watch.Timer1Timer();
    if (!watch.BoardConnected()) {
        std::fprintf(stderr, "the simulated board did not answer\n");
        kill(simulator, SIGTERM);
        return 1;
    }

    const double read = 10 * 0.280, write = 3 * 0.280 + 9 * 0.450, verify = 9 * 0.280;
    int failures = 0;
    auto run = [&](const char* name, double prescribed, auto operation, const char* success) {
        const double cpuBefore = cpuSeconds();
        const auto start = Clock::now();
        operation();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = cpuSeconds() - cpuBefore;
        const double ratio = wall / prescribed;
        std::printf("%-7s wall %.3f s  prescribed waits %.3f s  ratio %.4f  cpu %.1f ms (%.2f %% of wall)%s\n",
                    name, wall, prescribed, ratio, cpu * 1e3, 100 * cpu / wall,
                    view.last == success ? "" : "  FAILED");
        if (view.last != success || ratio > 1.03) ++failures;
        return cpu / wall;
    };
    run("Read", read, [&] { operations.Read(); }, "Read Success!");
    const double writeCpuShare = run("Write", write, [&] { operations.Write(); }, "Write Success !");
    run("Verify", verify, [&] { operations.Verify(); }, "Verify Success!");
    if (writeCpuShare >= 0.03) ++failures;

    kill(simulator, SIGTERM);
    waitpid(simulator, nullptr, 0);
    std::printf("goals (ratio <= 1.03, Write cpu < 3 %%): %s\n", failures == 0 ? "met" : "NOT MET");
    return failures == 0 ? 0 : 1;
}
