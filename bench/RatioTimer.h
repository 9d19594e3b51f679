#pragma once
// Times our work and its yardstick in the same run, iteration by iteration, so both see the same
// machine load: the benchmark's own time is ours; the counters give both averages and "ratio",
// ours over the yardstick's. `prepare`, when given, runs before each pair untimed. With
// `threadCpuTime` both are timed as this thread's CPU time instead of wall time; with
// `processCpuTime` as the whole process's (work that the driver spreads over threads of its own),
// so that a figure holds on a machine that other work keeps busy.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

struct RatioTimer
{
    std::string ours = "ours";
    std::string theirs;
    // Seconds to the unit of the counters: 1e3 for milliseconds, 1e6 for microseconds.
    double scale = 1e6;
    std::string unit = "us";
    int warmUps = 2;
    bool threadCpuTime = false;
    bool processCpuTime = false;

    static double secondsOf(const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static double cpuSecondsOf(clockid_t clock, const std::function<void()>& work)
    {
        const auto now = [clock] {
            timespec t {};
            clock_gettime(clock, &t);
            return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
        };
        const double start = now();
        work();
        return now() - start;
    }
    static double cpuSecondsOf(const std::function<void()>& work)
    {
        return cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID, work);
    }
    static double processCpuSecondsOf(const std::function<void()>& work)
    {
        return cpuSecondsOf(CLOCK_PROCESS_CPUTIME_ID, work);
    }

    void run(benchmark::State& state, const std::function<void()>& mine, const std::function<void()>& yardstick,
        const std::function<void()>& prepare = {}) const
    {
        for (int i = 0; i < warmUps; ++i) {
            if (prepare)
                prepare();
            mine();
            yardstick();
        }
        double (*time)(const std::function<void()>&) = secondsOf;
        if (processCpuTime)
            time = processCpuSecondsOf;
        else if (threadCpuTime)
            time = cpuSecondsOf;
        double ourSeconds = 0, theirSeconds = 0;
        for (auto _ : state) {
            if (prepare)
                prepare();
            const double seconds = time(mine);
            ourSeconds += seconds;
            theirSeconds += time(yardstick);
            state.SetIterationTime(seconds);
        }
        const double n = double(state.iterations());
        state.counters[ours + "_" + unit] = ourSeconds / n * scale;
        state.counters[theirs + "_" + unit] = theirSeconds / n * scale;
        state.counters["ratio"] = theirSeconds > 0 ? ourSeconds / theirSeconds : 0;
    }
};
