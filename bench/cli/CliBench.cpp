// kv350-cli as a script runs it, each command a process of its own: read and
// write against the board simulator with 9600-baud wire pacing, each wall
// time divided by the waits the protocol itself prescribes (goal: at most
// 1.03) with the process's CPU time against its wall time (goal: under 3 %);
// and dump + encode of one code plug (goal: under 20 ms for the two).
//
// A command also finds the board first, as the window's watch does before
// its Pager menu opens: the probe's exchange (18 bytes out, 17 back, 36.5 ms
// of wire time at 9600 baud) is shown beside the goal, which counts the
// operation's waits alone.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SimulatorProcess.h"
#include "codeplug/CodePlug.h"
#include "codeplug/TextFormat.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Timed {
    int status;
    double wall;  // seconds
    double cpu;   // seconds, user and system
};

// Runs kv350-cli with the simulator's tree in its environment.
Timed runCli(const std::vector<std::string>& args, const fs::path& root,
             const fs::path& directory) {
    std::vector<std::string> strings = {KV350_CLI};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string sysfs = (root / "sys").string();
    const std::string dev = (root / "dev").string();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("KV350_SYSFS_ROOT", sysfs.c_str(), 1);
        setenv("KV350_DEV_ROOT", dev.c_str(), 1);
        if (chdir(directory.c_str()) != 0) _exit(126);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, wall, cpu};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const fs::path base =
        fs::temp_directory_path() / ("kv350-cli-bench-" + std::to_string(getpid()));
    const fs::path root = base / "board";
    fs::create_directories(base);
    const pid_t simulator = kv350::bench::startSimulator(root, {"--pace"});
    int failures = 0;

    // The fixed waits of the operations: Read reads the model block and nine
    // blocks (280 ms each); Write reads three blocks and writes nine (450 ms).
    const double readWaits = 10 * 0.280, writeWaits = 3 * 0.280 + 9 * 0.450;
    constexpr double kProbeExchange = (18 + 17) * 10 / 9600.0;
    auto measure = [&](const char* name, double waits, const std::vector<std::string>& args) {
        const Timed t = runCli(args, root, base);
        const double ratio = t.wall / waits;
        const bool met = t.status == 0 && ratio <= 1.03 && t.cpu / t.wall < 0.03;
        std::printf(
            "kv350-cli %-6s wall %.3f s  prescribed waits %.3f s  ratio %.4f (%.4f with the "
            "probe's exchange)  cpu %.1f ms (%.2f %% of wall)%s\n",
            name, t.wall, waits, ratio, t.wall / (waits + kProbeExchange), t.cpu * 1e3,
            100 * t.cpu / t.wall, t.status == 0 ? "" : "  FAILED");
        if (!met) ++failures;
    };
    measure("read", readWaits, {"read", "pager.tbl"});
    measure("write", writeWaits, {"write", "pager.tbl"});
    kill(simulator, SIGTERM);
    waitpid(simulator, nullptr, 0);

    // dump + encode: the text both ways in the program (the first run builds
    // the format's tables), and the two commands, whose table file is
    // flushed to disk before it replaces the old one.
    kv350::CodePlug plug;
    plug.StampIdentity();
    std::vector<double> inProgram, dumps, encodes;
    for (int run = 0; run < 50; ++run) {
        const auto start = Clock::now();
        const std::string text = kv350::codePlugToText(plug.image());
        const auto back = kv350::codePlugFromText(text);
        inProgram.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (!back.image || *back.image != plug.image()) ++failures;
    }
    for (int run = 0; run < 20; ++run) {
        const Timed dump = runCli({"dump", "pager.tbl", "-o", "pager.yaml"}, root, base);
        const Timed encode = runCli({"encode", "pager.yaml", "-o", "again.tbl"}, root, base);
        if (dump.status != 0 || encode.status != 0) ++failures;
        dumps.push_back(dump.wall);
        encodes.push_back(encode.wall);
    }
    const double firstMs = inProgram.front() * 1e3, medianMs = median(inProgram) * 1e3;
    std::printf(
        "dump + encode in the program: first %.2f ms, median %.2f ms; as commands: dump "
        "%.2f ms, encode %.2f ms (medians, each a process)\n",
        firstMs, medianMs, median(dumps) * 1e3, median(encodes) * 1e3);
    if (firstMs >= 20 || medianMs >= 20 || (median(dumps) + median(encodes)) * 1e3 >= 20)
        ++failures;

    std::error_code ec;
    fs::remove_all(base, ec);
    std::printf("goals (ratio <= 1.03, cpu < 3 %%, dump + encode < 20 ms): %s\n",
                failures == 0 ? "met" : "NOT MET");
    return failures == 0 ? 0 : 1;
}
