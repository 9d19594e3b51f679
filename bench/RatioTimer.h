#pragma once
// Times our work and its yardstick in the same run, iteration by iteration, so both see the same
// machine load: the benchmark's own time is ours; the counters give both averages and "ratio",
// ours over the yardstick's. `prepare`, when given, runs before each pair untimed.

#include <benchmark/benchmark.h>

#include <chrono>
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

    static double secondsOf(const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
        double ourSeconds = 0, theirSeconds = 0;
        for (auto _ : state) {
            if (prepare)
                prepare();
            const double seconds = secondsOf(mine);
            ourSeconds += seconds;
            theirSeconds += secondsOf(yardstick);
            state.SetIterationTime(seconds);
        }
        const double n = double(state.iterations());
        state.counters[ours + "_" + unit] = ourSeconds / n * scale;
        state.counters[theirs + "_" + unit] = theirSeconds / n * scale;
        state.counters["ratio"] = theirSeconds > 0 ? ourSeconds / theirSeconds : 0;
    }
};
