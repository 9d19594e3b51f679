// NameHash against two common string hashes on names of the length the game uses (8-24 bytes):
// every key is hashed from its name at run time, so this is the price of a registry lookup key.
// "ratio_*" is ours over each yardstick.
#include "core/NameHash.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names(size_t length)
{
    std::vector<std::string> out;
    for (int i = 0; i < 256; ++i) {
        std::string n = "name_" + std::to_string(i * 7919);
        n.resize(length, char('a' + i % 26));
        out.push_back(n);
    }
    return out;
}

uint32_t fnv1a(std::string_view s)
{
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

template <typename Hash> double secondsToHash(const std::vector<std::string>& list, Hash hash)
{
    const auto start = std::chrono::steady_clock::now();
    for (const auto& n : list)
        benchmark::DoNotOptimize(hash(n));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours and both yardsticks hash the same names in each iteration, so all three see the same
// machine load; the iteration time is ours.
void BM_NameHashAgainstFnv1aAndStdHash(benchmark::State& state)
{
    const auto list = names(size_t(state.range(0)));
    double ours = 0, fnv = 0, standard = 0;
    for (auto _ : state) {
        const double mine
            = secondsToHash(list, [](const std::string& n) { return NameHash(std::string_view(n)).value; });
        fnv += secondsToHash(list, [](const std::string& n) { return fnv1a(n); });
        standard += secondsToHash(list, [](const std::string& n) { return std::hash<std::string> {}(n); });
        ours += mine;
        state.SetIterationTime(mine);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(list.size()) * state.range(0));
    state.counters["ratio_fnv1a"] = fnv > 0 ? ours / fnv : 0;
    state.counters["ratio_std_hash"] = standard > 0 ? ours / standard : 0;
}

} // namespace

BENCHMARK(BM_NameHashAgainstFnv1aAndStdHash)->UseManualTime()->Arg(8)->Arg(16)->Arg(24);
