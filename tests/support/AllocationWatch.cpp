/*
 * Two hooks that run on every thread feed a set of global atomic counters, and the watch object
 * only resets, enables and reads them. The constructor zeroes the counters before raising the
 * flag, and the destructor lowers it. Without the hooks, both readings stay 0.
 */
#include "support/AllocationWatch.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>

// From the sanitizer runtime when it is linked in; null otherwise.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*)) __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

namespace {

std::atomic<bool> watching {false};
std::atomic<size_t> largest {0};
// Signed, because freeing a block older than the watch takes it below zero.
std::atomic<int64_t> inUse {0}; // relative to the start of the watch
std::atomic<int64_t> peak {0};

template <typename T> void raiseTo(std::atomic<T>& target, T value)
{
    T seen = target.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop ends once another thread has stored a larger
    // value.
    while (value > seen && !target.compare_exchange_weak(seen, value, std::memory_order_relaxed)) { }
}

void onMalloc(const volatile void*, size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    raiseTo(largest, size);
    // fetch_add returns the old total, hence the second addition: 100 in use plus 50 offers 150 as
    // the peak.
    raiseTo(peak, inUse.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size));
}

void onFree(const volatile void* p)
{
    if (p && watching.load(std::memory_order_relaxed))
        inUse.fetch_sub(int64_t(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

// The static makes repeated calls register the hooks once.
bool installHooks()
{
    // The hooks cannot be removed again: they stay installed and count only while a watch lives.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size
        && __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}

} // namespace

bool AllocationWatch::available() { return installHooks(); }

AllocationWatch::AllocationWatch()
{
    // A throwing constructor runs no destructor, so the living watch keeps counting.
    if (watching.load())
        throw std::logic_error("only one AllocationWatch at a time");
    installHooks();
    largest = 0;
    inUse = 0;
    peak = 0;
    watching = true;
}

AllocationWatch::~AllocationWatch() { watching = false; }

size_t AllocationWatch::largestAllocation() const { return largest.load(); }

size_t AllocationWatch::peakBytes() const { return size_t(std::max<int64_t>(peak.load(), 0)); }
