#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

/// The pile sizes every frame benchmark runs at; one iteration is a whole settle-and-run protocol and the main
/// time column is its mean frame.
inline void PileSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

/// Times a run of frames (or physics steps) both by the wall clock and by the thread's own CPU clock, and reports
/// them as benchmark counters. The CPU figures hold steady on a busy machine, where other work stretches the
/// wall-clock ones.
class FrameTimes {
public:
    explicit FrameTimes(int expected) {
        wallMs.reserve(static_cast<std::size_t>(expected));
        cpuMs.reserve(static_cast<std::size_t>(expected));
    }

    template <typename Work>
    void Time(Work&& work) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        work();
        cpuMs.push_back(ThreadCpuMs() - cpuStart);
        wallMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count());
    }

    /// The mean wall-clock time is the benchmark's time; the counters add the spread and the CPU view.
    void Report(benchmark::State& state) {
        const double mean = Mean(wallMs);
        state.SetIterationTime(mean / 1000.0);
        std::sort(wallMs.begin(), wallMs.end());
        std::sort(cpuMs.begin(), cpuMs.end());
        state.counters["mean_ms"] = mean;
        state.counters["p95_ms"] = Percentile(wallMs, 95);
        state.counters["worst_ms"] = wallMs.back();
        state.counters["over16.7ms"] = static_cast<double>(CountOver(wallMs, 1000.0 / 60.0));
        state.counters["cpu_mean_ms"] = Mean(cpuMs);
        state.counters["cpu_p95_ms"] = Percentile(cpuMs, 95);
        state.counters["cpu_worst_ms"] = cpuMs.back();
        state.counters["cpu_over16.7ms"] = static_cast<double>(CountOver(cpuMs, 1000.0 / 60.0));
    }

    /// This thread's CPU time so far, in milliseconds: what the CPU figures are differences of.
    static double ThreadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    }

private:
    static double Mean(const std::vector<double>& values) {
        double total = 0.0;
        for (const double value : values) total += value;
        return values.empty() ? 0.0 : total / static_cast<double>(values.size());
    }
    static double Percentile(const std::vector<double>& sorted, int percent) {
        return sorted[sorted.size() * static_cast<std::size_t>(percent) / 100];
    }
    static long CountOver(const std::vector<double>& sorted, double limit) {
        return sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), limit);
    }

    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};
