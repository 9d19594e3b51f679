#include "core/json/JsonMemory.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kMostChunks = 1024; // 64 MiB of chunks
constexpr std::size_t kMostBlocks = 4;
constexpr std::size_t kSmallestBlock = std::size_t(64) << 10; // below this the C library reuses well
constexpr std::size_t kLargestBlock = std::size_t(256) << 20;

struct Block
{
    void* memory;
    std::size_t capacity;
};

struct Cache
{
    std::mutex lock;
    std::vector<void*> chunks;
    std::vector<Block> blocks;
};

// Made on first use and never destroyed, so documents that die during static destruction still
// find it; what it holds stays reachable.
Cache& cache()
{
    static Cache* const shared = new Cache;
    return *shared;
}

} // namespace

void* JsonMemory::takeChunk()
{
    Cache& c = cache();
    {
        std::lock_guard guard(c.lock);
        if (!c.chunks.empty()) {
            void* chunk = c.chunks.back();
            c.chunks.pop_back();
            return chunk;
        }
    }
    return ::operator new(kChunkBytes);
}

void JsonMemory::giveChunk(void* chunk)
{
    Cache& c = cache();
    {
        std::lock_guard guard(c.lock);
        if (c.chunks.size() < kMostChunks) {
            c.chunks.push_back(chunk);
            return;
        }
    }
    ::operator delete(chunk);
}

// The smallest cached block that fits and wastes less than three quarters of itself.
void* JsonMemory::takeBlock(std::size_t bytes, std::size_t& capacity)
{
    if (bytes >= kSmallestBlock) {
        Cache& c = cache();
        std::lock_guard guard(c.lock);
        std::size_t best = c.blocks.size();
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const std::size_t size = c.blocks[i].capacity;
            if (size >= bytes && size / 4 <= bytes && (best == c.blocks.size() || size < c.blocks[best].capacity))
                best = i;
        }
        if (best != c.blocks.size()) {
            const Block found = c.blocks[best];
            c.blocks.erase(c.blocks.begin() + static_cast<std::ptrdiff_t>(best));
            capacity = found.capacity;
            return found.memory;
        }
    }
    capacity = bytes;
    return ::operator new(bytes);
}

// A full cache drops its smallest block for a larger one.
void JsonMemory::giveBlock(void* block, std::size_t capacity)
{
    if (block == nullptr)
        return;
    if (capacity >= kSmallestBlock && capacity <= kLargestBlock) {
        Cache& c = cache();
        std::lock_guard guard(c.lock);
        if (c.blocks.size() < kMostBlocks) {
            c.blocks.push_back({block, capacity});
            return;
        }
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < c.blocks.size(); ++i)
            if (c.blocks[i].capacity < c.blocks[smallest].capacity)
                smallest = i;
        if (c.blocks[smallest].capacity < capacity) {
            std::swap(c.blocks[smallest].memory, block);
            std::swap(c.blocks[smallest].capacity, capacity);
        }
    }
    ::operator delete(block);
}
