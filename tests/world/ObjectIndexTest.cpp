/*
 * Checks that entries filed in the spatial index come back in a fixed order. The first test splits
 * the index across leaves and queries it as a whole; the second exercises the comparator directly,
 * then its effect on duplicates. Both build entries with one helper, and object identity is the
 * shared pointer's address, not its contents.
 */
#include "world/ObjectIndex.h"

#include "objects/GameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ObjectIndexEntry entry(uint32_t position, uint32_t type, std::shared_ptr<Objects::GameObject> object)
{
    return {position, {type, std::move(object)}};
}

} // namespace

TEST(ObjectIndex, QueriesAnswerInListOrderWhateverTheInsertOrder)
{
    ObjectIndex index(0, 0, 64, 32, kObjectIndexMinSide, kObjectIndexCapacity);
    std::vector<std::shared_ptr<Objects::GameObject>> objects;
    // Forty objects along a diagonal, filed from the last list position to the first, enough to
    // split the index so the objects come from several leaves.
    for (int i = 0; i < 40; ++i)
        objects.push_back(std::make_shared<Objects::GameObject>(0, 0));
    // The kind falls as the position rises (position 0 has kind 100, position 39 has kind 61), so
    // sorting by kind first would fail too.
    for (int i = 39; i >= 0; --i)
        ASSERT_TRUE(index.insert(
            entry(uint32_t(i), uint32_t(100 - i), objects[size_t(i)]), IntRect(i + 10, i / 2, i + 12, i / 2 + 2)));
    ASSERT_FALSE(index.isLeaf());

    ObjectIndex::PayloadSet found;
    index.collectInRect(IntRect(0, 0, 64, 32), found);
    ASSERT_EQ(found.size(), 40u);
    uint32_t expected = 0;
    for (const auto& e : found) {
        EXPECT_EQ(e.first, expected);
        EXPECT_EQ(e.second.second, objects[expected]);
        ++expected;
    }
}

TEST(ObjectIndex, OrderIsPositionThenKindThenAddress)
{
    auto a = std::make_shared<Objects::GameObject>(0, 0);
    auto b = std::make_shared<Objects::GameObject>(0, 0);
    // Allocation addresses vary between runs, so the pair is sorted here to know which object must
    // come first.
    auto [low, high] = a.get() < b.get() ? std::pair(a, b) : std::pair(b, a);
    const ObjectIndexOrder less;
    // The later keys point the other way in these checks, so only the earlier key can decide.
    EXPECT_TRUE(less(entry(1, 9, high), entry(2, 0, low)));
    EXPECT_TRUE(less(entry(3, 1, high), entry(3, 2, low)));
    EXPECT_TRUE(less(entry(3, 2, low), entry(3, 2, high)));
    EXPECT_FALSE(less(entry(3, 2, high), entry(3, 2, high)));
    // Kinds compare unsigned.
    EXPECT_TRUE(less(entry(3, 5, low), entry(3, 0x80000000u, low)));

    // Equal entries are one item of the index.
    ObjectIndex index(0, 0, 8, 8, kObjectIndexMinSide, kObjectIndexCapacity);
    ASSERT_TRUE(index.insert(entry(0, 1, a), IntRect(0, 0, 1, 1)));
    ASSERT_TRUE(index.insert(entry(0, 1, a), IntRect(4, 4, 5, 5)));
    ASSERT_TRUE(index.insert(entry(0, 1, b), IntRect(4, 4, 5, 5)));
    // The second insert of a succeeds though its rectangle differs, yet adds no item; b differs by
    // address, giving two.
    EXPECT_EQ(index.items().size(), 2u);
}
