// Reading 5,000 twenty-field records from their field blobs, timed in the same loop as copying the
// same bytes record by record with memcpy, the yardstick: the "ratio" counter is the cost of
// finding each record's fields and checking them on top of moving the bytes. Records whose type
// names a shared layout read by its compiled steps; the others build their field list per read.
#include "core/SerialLayout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr size_t kRecords = 5000;

struct TwentyFields : Serializable
{
    int32_t ints[12] = {};
    bool flags[3] = {};
    uint8_t bytes[2] = {};
    int16_t shorts[2] = {};
    std::string name;

    SerialFieldList fields() override
    {
        SerialFieldList list;
        for (auto& v : ints)
            list.push_back(makeInt32Field(v));
        for (auto& v : flags)
            list.push_back(makeBoolField(v));
        for (auto& v : bytes)
            list.push_back(makeByteField(v));
        for (auto& v : shorts)
            list.push_back(makeInt16Field(v));
        list.push_back(makeStringField(name));
        return list;
    }
};

// The same record naming its type's shared layout, as records with a fixed list do.
struct TwentyFieldsWithLayout : TwentyFields
{
    SerialLayout* fieldLayout() override { return &SerialLayout::of<TwentyFieldsWithLayout>(); }
};

struct Blobs
{
    Bytes all;
    std::vector<std::pair<size_t, size_t>> spans; // offset, size of each record's blob
};

const Blobs& blobs()
{
    static const Blobs b = [] {
        Blobs out;
        for (size_t i = 0; i < kRecords; ++i) {
            TwentyFields r;
            for (int k = 0; k < 12; ++k)
                r.ints[k] = int32_t(i * 31 + size_t(k));
            r.flags[i % 3] = true;
            r.bytes[0] = uint8_t(i);
            r.shorts[1] = int16_t(i);
            r.name = "object_" + std::to_string(i);
            const size_t at = out.all.size();
            serializeFields(out.all, r);
            out.spans.emplace_back(at, out.all.size() - at);
        }
        return out;
    }();
    return b;
}

template <typename Record> void BM_FieldBlobsAgainstMemcpy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Blobs& b = blobs();
    std::vector<Record> records(kRecords);
    Bytes target(b.all.size());
    Clock::duration ours {};
    Clock::duration yardstick {};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (size_t i = 0; i < kRecords; ++i)
            deserializeFields(records[i], std::span(b.all).subspan(b.spans[i].first, b.spans[i].second));
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        for (size_t i = 0; i < kRecords; ++i)
            std::memcpy(target.data() + b.spans[i].first, b.all.data() + b.spans[i].first, b.spans[i].second);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        ours += middle - start;
        yardstick += Clock::now() - middle;
    }
    const double iterations = double(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / iterations;
    state.counters["memcpy_us"] = std::chrono::duration<double, std::micro>(yardstick).count() / iterations;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(yardstick.count(), 1));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRecords));
}

} // namespace

// Records with a shared layout (what the game's object kinds name), and records read by their list.
BENCHMARK(BM_FieldBlobsAgainstMemcpy<TwentyFieldsWithLayout>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldBlobsAgainstMemcpy<TwentyFields>)->Unit(benchmark::kMicrosecond);
