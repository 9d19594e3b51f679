#pragma once
// Measures the heap while it lives, on every thread: the largest single allocation and the most
// bytes in use at once beyond those in use when it started. Counts through the sanitizer's
// allocation hooks, so it measures only in the sanitizer build the test suite runs in;
// `available()` says whether it does. One watch at a time.

#include <cstddef>

class AllocationWatch
{
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    static bool available();
    size_t largestAllocation() const;
    size_t peakBytes() const;
};
