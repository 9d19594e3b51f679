#include "support/HeapBytes.h"

#include <malloc.h>

// Present only when a sanitiser's allocator is linked in.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

size_t liveHeapBytes()
{
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
