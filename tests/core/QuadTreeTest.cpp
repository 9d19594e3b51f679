#include "core/QuadTree.h"

#include "support/QuadTreeShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Tree = QuadTree<int>;

std::vector<int> near(const Tree& tree, const IntRect& rect)
{
    Tree::PayloadSet out;
    tree.collectNear(rect, out);
    return {out.begin(), out.end()};
}

std::vector<int> inRect(const Tree& tree, const IntRect& rect)
{
    Tree::PayloadSet out;
    tree.collectInRect(rect, out);
    return {out.begin(), out.end()};
}

std::vector<int> atPoint(const Tree& tree, int x, int y)
{
    std::vector<int> out;
    tree.collectAtPoint(x, y, out);
    return out;
}

// Number of leaves below (and including) a node.
int leafCount(const Tree& node)
{
    if (node.isLeaf())
        return 1;
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += leafCount(*node.child(i));
    return n;
}

} // namespace

TEST(QuadTree, InsertNeedsStrictOverlapWithTheNode)
{
    Tree tree(0, 0, 100, 100, 8, 16);
    EXPECT_FALSE(tree.insert(1, IntRect(100, 0, 110, 10))); // touches the right edge
    EXPECT_FALSE(tree.insert(2, IntRect(-10, -10, 0, 5))); // touches the left edge
    EXPECT_FALSE(tree.insert(3, IntRect(10, 100, 20, 120))); // touches the bottom edge
    EXPECT_TRUE(tree.insert(4, IntRect(99, 99, 101, 101)));
    EXPECT_TRUE(tree.insert(5, IntRect(-50, -50, 500, 500))); // covers the whole node
    EXPECT_EQ(inRect(tree, IntRect(0, 0, 100, 100)), (std::vector<int> {4, 5}));
}

TEST(QuadTree, FullLeafSplitsAtTheTruncatedMiddleAndHandsItsItemsDown)
{
    // 20 x 512 with capacity 16: sixteen items fit, the seventeenth splits the leaf into four
    // children of 10 x 256 in the order top-left, top-right, bottom-right, bottom-left.
    Tree tree(0, 0, 20, 512, 8, 16);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(tree.insert(i, IntRect((i % 2) * 10 + 1, (i / 2) * 60 + 1, (i % 2) * 10 + 3, (i / 2) * 60 + 3)));
    EXPECT_TRUE(tree.isLeaf());
    EXPECT_EQ(tree.items().size(), 16u);

    ASSERT_TRUE(tree.insert(16, IntRect(5, 250, 15, 260))); // crosses both middle lines
    ASSERT_FALSE(tree.isLeaf());
    EXPECT_TRUE(tree.items().empty());
    const IntRect quadrants[4] = {{0, 0, 10, 256}, {10, 0, 20, 256}, {10, 256, 20, 512}, {0, 256, 10, 512}};
    size_t filed = 0;
    for (int q = 0; q < 4; ++q) {
        const Tree& child = *tree.child(q);
        EXPECT_EQ(child.bounds(), quadrants[q]) << q;
        EXPECT_TRUE(child.isLeaf());
        EXPECT_EQ(child.minSide(), 8);
        EXPECT_EQ(child.capacity(), 16);
        for (const auto& item : child.items())
            EXPECT_TRUE(item.bounds.overlaps(quadrants[q])) << item.payload;
        filed += child.items().size();
    }
    // Five items of each column lie above y 256 and three below; the crossing item is in all four.
    EXPECT_EQ(tree.child(0)->items().size(), 5u + 1u);
    EXPECT_EQ(tree.child(1)->items().size(), 5u + 1u);
    EXPECT_EQ(tree.child(2)->items().size(), 3u + 1u);
    EXPECT_EQ(tree.child(3)->items().size(), 3u + 1u);
    EXPECT_EQ(filed, 16u + 4u);
}

TEST(QuadTree, SmallLeafNeverSplitsAndSmallMinimumSidesStillEnd)
{
    Tree small(0, 0, 8, 8, 8, 16);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(small.insert(i, IntRect(0, 0, 8, 8)));
    EXPECT_TRUE(small.isLeaf());
    EXPECT_EQ(small.items().size(), 100u);

    // A minimum side of 0 splits down to leaves of side 1 and no further (a side-1 leaf split at its
    // truncated middle would have a child as large as itself, forever).
    Tree fine(0, 0, 4, 4, 0, 1);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(fine.insert(i, IntRect(0, 0, 4, 4)));
    std::vector<const Tree*> leaves;
    fine.leavesInRect(IntRect(0, 0, 4, 4), leaves);
    EXPECT_EQ(leaves.size(), 16u);
    for (const Tree* leaf : leaves) {
        EXPECT_EQ(leaf->bounds().width(), 1);
        EXPECT_EQ(leaf->items().size(), 10u);
    }
}

TEST(QuadTree, NegativeRegionsSplitTowardZero)
{
    Tree tree(-7, -7, 0, 0, 1, 1);
    tree.subdivide();
    // (-7 + 0) / 2 truncates to -3, not -4.
    EXPECT_EQ(tree.child(0)->bounds(), IntRect(-7, -7, -3, -3));
    EXPECT_EQ(tree.child(2)->bounds(), IntRect(-3, -3, 0, 0));
    // Subdividing a split node splits every child.
    tree.subdivide();
    EXPECT_EQ(leafCount(tree), 16);
    EXPECT_EQ(tree.child(0)->child(0)->bounds(), IntRect(-7, -7, -5, -5));

    Tree huge(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 8, 1);
    huge.subdivide();
    EXPECT_EQ(huge.child(0)->bounds(), IntRect(INT32_MIN, INT32_MIN, 0, 0));
}

TEST(QuadTree, ItemsCrossingMiddleLines)
{
    Tree tree(0, 0, 100, 100, 8, 1);
    ASSERT_TRUE(tree.insert(1, IntRect(40, 40, 60, 60))); // crosses both middle lines
    ASSERT_TRUE(tree.insert(2, IntRect(10, 10, 20, 20)));
    ASSERT_FALSE(tree.isLeaf());

    // The set-valued query merges the copies of item 1.
    EXPECT_EQ(inRect(tree, IntRect(0, 0, 100, 100)), (std::vector<int> {1, 2}));
    EXPECT_EQ(inRect(tree, IntRect(55, 55, 70, 70)), (std::vector<int> {1}));
    // Strict overlap: a rectangle that only touches item 1's edge misses it.
    EXPECT_EQ(inRect(tree, IntRect(60, 0, 70, 10)), (std::vector<int> {}));
    // The coarse query answers the whole leaf it reaches, item 1 included.
    EXPECT_EQ(near(tree, IntRect(60, 0, 70, 10)), (std::vector<int> {1}));
    // The top-left quadrant held item 1 when item 2 came, so it split again at 25.
    EXPECT_FALSE(tree.child(0)->isLeaf());
    EXPECT_EQ(near(tree, IntRect(30, 30, 35, 35)), (std::vector<int> {1}));
    EXPECT_EQ(near(tree, IntRect(0, 0, 26, 26)), (std::vector<int> {1, 2}));

    // A point on a middle line reaches every leaf containing it: once per leaf.
    EXPECT_EQ(atPoint(tree, 50, 50), (std::vector<int> {1, 1, 1, 1}));
    EXPECT_EQ(atPoint(tree, 50, 45), (std::vector<int> {1, 1}));
    EXPECT_EQ(atPoint(tree, 45, 45), (std::vector<int> {1}));
    // Edges of items count for points.
    EXPECT_EQ(atPoint(tree, 20, 20), (std::vector<int> {2}));
    EXPECT_EQ(atPoint(tree, 21, 20), (std::vector<int> {}));
    EXPECT_EQ(atPoint(tree, 101, 50), (std::vector<int> {}));
}

TEST(QuadTree, LeafQueriesVisitChildrenInOrder)
{
    Tree tree(0, 0, 100, 100, 8, 1);
    tree.subdivide();
    std::vector<const Tree*> leaves;
    tree.leavesInRect(IntRect(40, 40, 60, 60), leaves);
    ASSERT_EQ(leaves.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(leaves[size_t(i)], tree.child(i));

    leaves.clear();
    tree.leavesAtPoint({50, 20}, leaves);
    EXPECT_EQ(leaves, (std::vector<const Tree*> {tree.child(0), tree.child(1)}));
    leaves.clear();
    tree.leavesInRect(IntRect(50, 0, 60, 10), leaves); // touches child 0 only along its edge
    EXPECT_EQ(leaves, (std::vector<const Tree*> {tree.child(1)}));
}

TEST(QuadTree, ItemsWithoutAreaAreRefused)
{
    // Such an item on a middle line would overlap no child when its leaf splits.
    Tree tree(0, 0, 100, 100, 8, 1);
    ASSERT_TRUE(tree.insert(1, IntRect(10, 10, 20, 20)));
    EXPECT_FALSE(tree.insert(2, IntRect(50, 10, 50, 20)));
    EXPECT_FALSE(tree.insert(3, IntRect(10, 50, 20, 50)));
    EXPECT_FALSE(tree.insert(4, IntRect(30, 30, 30, 30)));
    EXPECT_TRUE(tree.isLeaf());
    ASSERT_TRUE(tree.insert(5, IntRect(60, 60, 70, 70)));
    EXPECT_EQ(inRect(tree, IntRect(0, 0, 100, 100)), (std::vector<int> {1, 5}));
}

TEST(QuadTree, EqualPayloadsAreOneItemAndTheFirstStays)
{
    Tree tree(0, 0, 100, 100, 8, 16);
    ASSERT_TRUE(tree.insert(7, IntRect(0, 0, 10, 10)));
    EXPECT_TRUE(tree.insert(7, IntRect(50, 50, 60, 60)));
    EXPECT_EQ(tree.items().size(), 1u);
    EXPECT_EQ(atPoint(tree, 5, 5), (std::vector<int> {7}));
    EXPECT_EQ(atPoint(tree, 55, 55), (std::vector<int> {}));
}

TEST(QuadTree, ClearAndResetKeepTheParameters)
{
    Tree tree(0, 0, 64, 64, 8, 1);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(tree.insert(i, IntRect(i * 10, i * 10, i * 10 + 5, i * 10 + 5)));
    ASSERT_FALSE(tree.isLeaf());

    tree.clear();
    EXPECT_TRUE(tree.isLeaf());
    EXPECT_TRUE(tree.items().empty());
    EXPECT_EQ(tree.bounds(), IntRect(0, 0, 64, 64));
    EXPECT_EQ(inRect(tree, IntRect(0, 0, 64, 64)), (std::vector<int> {}));
    ASSERT_TRUE(tree.insert(9, IntRect(1, 1, 2, 2)));
    EXPECT_EQ(atPoint(tree, 1, 1), (std::vector<int> {9}));

    tree.reset(200, 300, 100, 100);
    EXPECT_EQ(tree.bounds(), IntRect(100, 100, 200, 300));
    EXPECT_TRUE(tree.items().empty());
    EXPECT_EQ(tree.minSide(), 8);
    EXPECT_EQ(tree.capacity(), 1);
    EXPECT_FALSE(tree.insert(1, IntRect(1, 1, 2, 2)));
    EXPECT_TRUE(tree.insert(1, IntRect(150, 150, 160, 160)));
}

namespace {

std::string shapeOf(const Tree& tree)
{
    return quadTreeShape(tree, [](int payload) { return std::to_string(payload); });
}

} // namespace

// Removing and re-inserting what moved leaves the tree a fresh build of the same items would give:
// split nodes that fall to the capacity merge back, whatever the order of the changes.
TEST(QuadTree, RemovalsAndMovesGiveTheTreeAFreshBuildWouldGive)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        const auto rectAt = [&random] {
            const int32_t x = int32_t(random() % 120);
            const int32_t y = int32_t(random() % 80);
            return IntRect(x, y, x + 1 + int32_t(random() % 3), y + 1 + int32_t(random() % 2));
        };
        Tree tree(0, 0, 128, 80, 4, 4);
        std::vector<IntRect> where(300);
        for (int i = 0; i < 300; ++i) {
            where[size_t(i)] = rectAt();
            ASSERT_TRUE(tree.insert(i, where[size_t(i)]));
        }
        std::vector<bool> present(300, true);
        for (int step = 0; step < 2000; ++step) {
            const int i = int(random() % 300);
            if (present[size_t(i)]) {
                ASSERT_TRUE(tree.remove({i, where[size_t(i)]})) << step;
                present[size_t(i)] = false;
                if (random() % 2 == 0)
                    continue;
                where[size_t(i)] = rectAt();
            }
            ASSERT_TRUE(tree.insert(i, where[size_t(i)]));
            present[size_t(i)] = true;
        }
        Tree fresh(0, 0, 128, 80, 4, 4);
        for (int i = 0; i < 300; ++i)
            if (present[size_t(i)])
                fresh.insert(i, where[size_t(i)]);
        EXPECT_EQ(shapeOf(tree), shapeOf(fresh)) << "seed " << seed;
    }
}

TEST(QuadTree, RemoveTakesOnlyAnItemFiledUnderThoseBounds)
{
    Tree tree(0, 0, 16, 16, 2, 2);
    ASSERT_TRUE(tree.insert(1, IntRect(1, 1, 3, 3)));
    ASSERT_TRUE(tree.insert(2, IntRect(9, 9, 10, 10)));
    ASSERT_TRUE(tree.insert(3, IntRect(5, 1, 6, 2)));
    ASSERT_FALSE(tree.isLeaf());
    EXPECT_FALSE(tree.remove({4, IntRect(1, 1, 3, 3)})) << "not filed";
    EXPECT_FALSE(tree.remove({2, IntRect(1, 1, 3, 3)})) << "filed elsewhere";
    EXPECT_FALSE(tree.remove({1, IntRect(1, 1, 1, 3)})) << "no area";
    EXPECT_TRUE(tree.remove({2, IntRect(9, 9, 10, 10)}));
    EXPECT_TRUE(tree.isLeaf()) << "two items fit one leaf again";
    EXPECT_EQ(near(tree, IntRect(0, 0, 16, 16)), (std::vector<int> {1, 3}));
    EXPECT_FALSE(tree.remove({2, IntRect(9, 9, 10, 10)})) << "gone";
}

// A rebuild files what inserting the same items one by one files, leaf for leaf, and leaves the
// tree to later removals exactly as inserting does (a split node that falls to its capacity
// merges): items in order and shuffled, items crossing middle lines, refused ones, a tree whose
// small leaves hold any number, and regions of negative coordinates.
TEST(QuadTree, ARebuildFilesWhatInsertingOneByOneFiles)
{
    struct
    {
        IntRect region;
        int32_t minSide, capacity;
        int32_t maxSide; // items are 1 to maxSide a side
        int count;
    } const cases[] = {
        {{0, 0, 1024, 1024}, 8, 16, 1, 5000}, // a stage's objects
        {{0, 0, 128, 80}, 4, 4, 9, 400}, // many items crossing middle lines
        {{-64, -40, 64, 40}, 16, 2, 3, 300}, // small leaves overfull
        {{0, 0, 40, 30}, 1, 0, 2, 50}, // every item splits its leaf
        {{0, 0, 64, 64}, 8, 16, 4, 10}, // too few to split
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", " << c.count << " items");
        std::mt19937 random(uint32_t(c.count));
        std::vector<Tree::Item> items;
        for (int i = 0; i < c.count; ++i) {
            // Now and then outside the region or without area: refused by both.
            const int32_t x = c.region.x0 - 4 + int32_t(random() % uint32_t(c.region.x1 - c.region.x0 + 8));
            const int32_t y = c.region.y0 - 4 + int32_t(random() % uint32_t(c.region.y1 - c.region.y0 + 8));
            const int32_t w = i % 97 == 0 ? 0 : 1 + int32_t(random() % uint32_t(c.maxSide));
            items.push_back({i, IntRect(x, y, x + w, y + 1 + int32_t(random() % uint32_t(c.maxSide)))});
        }
        Tree inserted(c.region.x0, c.region.y0, c.region.x1, c.region.y1, c.minSide, c.capacity);
        for (const Tree::Item& item : items)
            EXPECT_EQ(inserted.insert(item), inserted.accepts(item.bounds));
        Tree rebuilt(c.region.x0, c.region.y0, c.region.x1, c.region.y1, c.minSide, c.capacity);
        rebuilt.insert(-1, IntRect(0, 0, 1, 1)); // what was there goes
        rebuilt.rebuild(items);
        std::vector<Tree::Item> shuffled = items;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        Tree unordered(c.region.x0, c.region.y0, c.region.x1, c.region.y1, c.minSide, c.capacity);
        unordered.rebuild(shuffled);
        ASSERT_EQ(shapeOf(rebuilt), shapeOf(inserted));
        ASSERT_EQ(shapeOf(unordered), shapeOf(inserted));

        for (int i = 0; i < c.count; i += 2) {
            const Tree::Item& item = items[size_t(i)];
            EXPECT_EQ(inserted.remove(item), rebuilt.remove(item));
        }
        EXPECT_EQ(shapeOf(rebuilt), shapeOf(inserted));
    }
}
