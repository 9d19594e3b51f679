#pragma once
// Two lists of a frame and the frame before, kept in drawing order, compared item by item: where
// they differ, the nearest later pair of places at which they agree again (fewest items passed
// over in both lists), so that an item coming or going counts only itself instead of shifting
// every later one by a place. The search looks at most `lookAhead` items ahead in each list; its
// cost is the square of that per place where the lists differ.

#include <algorithm>
#include <cstddef>

struct Resync
{
    // Items of each list to pass over before the two agree again.
    size_t skipA = 0, skipB = 0;
    bool found = false;
};

// `same(p, q)` says whether item p of the first list matches item q of the second. Places i and j
// are where they first differ.
template <typename Same>
[[nodiscard]] Resync resyncInOrder(size_t i, size_t sizeA, size_t j, size_t sizeB, size_t lookAhead, Same same)
{
    for (size_t d = 1; d <= 2 * lookAhead; ++d)
        for (size_t da = d > lookAhead ? d - lookAhead : 0; da <= std::min(d, lookAhead); ++da) {
            const size_t db = d - da;
            if (i + da < sizeA && j + db < sizeB && same(i + da, j + db))
                return Resync {da, db, true};
        }
    return Resync {};
}
