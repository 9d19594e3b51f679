// NameHash against two common string hashes on names of the length the game uses (8-24 bytes):
// every key is hashed from its name at run time, so this is the price of a registry lookup key.
#include "core/NameHash.h"

#include <benchmark/benchmark.h>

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

template <typename Hash> void hashNames(benchmark::State& state, Hash hash)
{
    const auto list = names(size_t(state.range(0)));
    for (auto _ : state) {
        for (const auto& n : list)
            benchmark::DoNotOptimize(hash(n));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(list.size()) * state.range(0));
}

void BM_NameHash(benchmark::State& state)
{
    hashNames(state, [](const std::string& n) { return NameHash(std::string_view(n)).value; });
}
void BM_Fnv1a(benchmark::State& state)
{
    hashNames(state, [](const std::string& n) { return fnv1a(n); });
}
void BM_StdHash(benchmark::State& state)
{
    hashNames(state, [](const std::string& n) { return std::hash<std::string> {}(n); });
}

} // namespace

BENCHMARK(BM_NameHash)->Arg(8)->Arg(16)->Arg(24);
BENCHMARK(BM_Fnv1a)->Arg(8)->Arg(16)->Arg(24);
BENCHMARK(BM_StdHash)->Arg(8)->Arg(16)->Arg(24);
