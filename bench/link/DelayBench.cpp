// The protocol's waits with the Qt wait installed, as the program runs them:
// how far past its deadline a 280 ms and a 450 ms DelayMicroseconds returns
// (goal: median under 2 ms), and the CPU it uses over 10 s of waiting (goal:
// under 2% of one core).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "link/PagerLink.h"
#include "toolkit/EventWait.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;
constexpr auto kCpuWindow = std::chrono::seconds(10);

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::size_t(p * double(v.size() - 1) + 0.5)];
}

// Overshoot of each of kRuns waits, in milliseconds.
std::vector<double> overshoots(std::int64_t us) {
    std::vector<double> result;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        kv350::PagerLink::DelayMicroseconds(us);
        const auto took = std::chrono::duration<double, std::milli>(Clock::now() - start);
        result.push_back(took.count() - double(us) / 1000.0);
    }
    return result;
}

// Share of one core used while waiting `us` at a time for kCpuWindow.
double cpuShare(std::int64_t us) {
    const double cpuBefore = processCpuSeconds();
    const auto start = Clock::now();
    while (Clock::now() - start < kCpuWindow) kv350::PagerLink::DelayMicroseconds(us);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return (processCpuSeconds() - cpuBefore) / wall * 100.0;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kv350::toolkit::installEventWait();
    // A timer ticking meanwhile, as the window's own events would.
    QTimer busy;
    busy.setInterval(16);
    QObject::connect(&busy, &QTimer::timeout, [] {});
    busy.start();

    std::printf("DelayMicroseconds overshoot, %d runs each, a 16 ms timer ticking:\n", kRuns);
    for (const std::int64_t us : {280'000, 450'000}) {
        const std::vector<double> o = overshoots(us);
        const double median = percentile(o, 0.5);
        std::printf("  %3lld ms: median %.3f ms, p90 %.3f ms, max %.3f ms  (goal median < 2 ms: %s)\n",
                    static_cast<long long>(us / 1000), median, percentile(o, 0.9),
                    *std::max_element(o.begin(), o.end()), verdict(median < 2.0));
    }

    const double longWaits = cpuShare(450'000);
    std::printf("CPU over %lld s of 450 ms waits: %.3f%% of one core  (goal < 2%%: %s)\n",
                static_cast<long long>(kCpuWindow.count()), longWaits, verdict(longWaits < 2.0));
    const double polls = cpuShare(1'000);
    std::printf("CPU over %lld s of 1 ms reply polls: %.3f%% of one core\n",
                static_cast<long long>(kCpuWindow.count()), polls);
    return 0;
}
