#pragma once
// The bytes the process's heap holds live, for a test that bounds what an operation keeps: the
// sanitiser allocator's own count in a sanitised build (its quarantine and shadow are not counted),
// else the C library's.

#include <cstddef>

size_t liveHeapBytes();
