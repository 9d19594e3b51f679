// Reading 5,000 twenty-field records from their field blobs, against copying the same bytes with
// memcpy: the cost of building the field list and checking every field on top of moving bytes.
#include "core/Serializable.h"

#include <benchmark/benchmark.h>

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

    std::vector<SerialField> fields() override
    {
        std::vector<SerialField> list;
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

void BM_DeserializeFields(benchmark::State& state)
{
    const Blobs& b = blobs();
    std::vector<TwentyFields> records(kRecords);
    for (auto _ : state) {
        for (size_t i = 0; i < kRecords; ++i)
            deserializeFields(records[i], std::span(b.all).subspan(b.spans[i].first, b.spans[i].second));
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRecords));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.all.size()));
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    const Blobs& b = blobs();
    Bytes target(b.all.size());
    for (auto _ : state) {
        for (size_t i = 0; i < kRecords; ++i)
            std::memcpy(target.data() + b.spans[i].first, b.all.data() + b.spans[i].first, b.spans[i].second);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRecords));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.all.size()));
}

} // namespace

BENCHMARK(BM_DeserializeFields)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);
