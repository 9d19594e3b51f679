#pragma once
// The program's spatial index: a region quadtree whose leaves hold items (a payload with an integer
// rectangle). An item is filed in every leaf its rectangle overlaps; a leaf splits when it is full
// unless it is already small, so a small leaf holds any number of items. The owner (the world, the
// editor, the world map) rebuilds it freely, or keeps it up to date by removing and inserting the
// items that moved; GUI thread only, no locks.
//
// Items are ordered by payload alone (Compare), so two items with equal payloads are one item even
// when their rectangles differ, and the set-valued queries answer in payload order.

#include "core/FatalError.h"
#include "core/IntPoint.h"
#include "core/IntRect.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

template <typename T, typename Compare = std::less<T>> class QuadTree
{
public:
    struct Item
    {
        T payload;
        IntRect bounds;
    };
    struct ItemOrder
    {
        bool operator()(const Item& a, const Item& b) const { return Compare {}(a.payload, b.payload); }
    };
    // A leaf's items, sorted by payload and unique: a flat set, since leaves are small and the
    // owner refills them in payload order every frame (each insert then lands at the end).
    using ItemSet = std::vector<Item>;
    using PayloadSet = std::set<T, Compare>;

    // An empty leaf over the (normalised) region. A leaf whose larger side is at most `minSide`
    // never splits; a larger one splits when it already holds `capacity` items.
    QuadTree(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t minSide, int32_t capacity)
        : region(x0, y0, x1, y1)
        , smallestSide(minSide)
        , leafCapacity(capacity)
    {
    }

    // Files the item in every leaf its rectangle overlaps strictly (touching an edge is not enough).
    // False when the item lies outside this node, or when its rectangle has no area: such an item
    // could sit exactly on a middle line that no child overlaps, so it is refused up front. An item
    // whose payload is already present keeps the stored one.
    bool insert(const Item& item)
    {
        if (!item.bounds.hasArea() || !item.bounds.overlaps(region))
            return false;
        insertOverlapping(item);
        return true;
    }
    bool insert(Item&& item)
    {
        if (!item.bounds.hasArea() || !item.bounds.overlaps(region))
            return false;
        insertOverlapping(std::move(item));
        return true;
    }
    bool insert(const T& payload, const IntRect& bounds) { return insert(Item {payload, bounds}); }

    // Whether `insert` takes an item under these bounds: they have area and overlap the region.
    bool accepts(const IntRect& bounds) const { return bounds.hasArea() && bounds.overlaps(region); }

    // Empties the tree and files the items: the tree that inserting them one by one into the
    // emptied tree gives (the same leaves holding the same items), without the items `insert`
    // would refuse. Items in payload order with no two equal payloads are filed top down: a node
    // that receives more than its capacity splits once and hands each item down once, where
    // inserting moves a full leaf's items again at every split. Items in any other order are
    // inserted one by one.
    void rebuild(ItemSet items)
    {
        clear();
        std::erase_if(items, [this](const Item& item) { return !accepts(item.bounds); });
        const auto notAscending = [](const Item& a, const Item& b) { return !ItemOrder {}(a, b); };
        if (std::adjacent_find(items.begin(), items.end(), notAscending) != items.end()) {
            for (Item& item : items)
                insertOverlapping(std::move(item));
            return;
        }
        fileFromAbove(std::move(items));
    }

    // Takes the item filed under exactly these bounds out of every leaf that holds it; false when
    // it was not filed. A split node left holding no more items than its capacity becomes a leaf
    // again, so with unique payloads the tree has the shape (and the leaves the items) that
    // inserting the remaining items afresh would give, whatever the order of the inserts.
    bool remove(const Item& item)
    {
        if (!item.bounds.hasArea() || !item.bounds.overlaps(region))
            return false;
        return removeOverlapping(item);
    }

    // Coarse: every payload of every leaf that overlaps the rectangle, without testing the items.
    void collectNear(const IntRect& rect, PayloadSet& out) const
    {
        forEachLeafInRect(rect, [&](const QuadTree& leaf) {
            for (const Item& item : leaf.itemSet)
                out.insert(item.payload);
        });
    }
    // Payloads whose rectangles overlap `rect` strictly; an item filed in several leaves comes once.
    void collectInRect(const IntRect& rect, PayloadSet& out) const
    {
        forEachLeafInRect(rect, [&](const QuadTree& leaf) {
            for (const Item& item : leaf.itemSet) {
                if (item.bounds.overlaps(rect))
                    out.insert(item.payload);
            }
        });
    }
    // Payloads whose rectangles contain the point (edges included), leaf by leaf in child order and
    // in payload order inside a leaf. A point on a middle line reaches every leaf that touches it,
    // so an item filed in two of them is appended twice.
    void collectAtPoint(const IntPoint& point, std::vector<T>& out) const
    {
        forEachLeafAtPoint(point, [&](const QuadTree& leaf) {
            for (const Item& item : leaf.itemSet) {
                if (item.bounds.contains(point))
                    out.push_back(item.payload);
            }
        });
    }
    void collectAtPoint(int32_t x, int32_t y, std::vector<T>& out) const { collectAtPoint(IntPoint(x, y), out); }

    // The leaves that overlap the rectangle strictly, in child order.
    void leavesInRect(const IntRect& rect, std::vector<const QuadTree*>& out) const
    {
        forEachLeafInRect(rect, [&](const QuadTree& leaf) { out.push_back(&leaf); });
    }
    // The leaves that contain the point, edges included, in child order.
    void leavesAtPoint(const IntPoint& point, std::vector<const QuadTree*>& out) const
    {
        forEachLeafAtPoint(point, [&](const QuadTree& leaf) { out.push_back(&leaf); });
    }

    // A leaf becomes four children split at the truncated middle: top-left, top-right,
    // bottom-right, bottom-left, sharing the middle lines. A split node subdivides each child. The
    // leaf's items stay where they are; `insert` hands them down.
    void subdivide()
    {
        if (!isLeaf()) {
            for (auto& child : *children)
                child.subdivide();
            return;
        }
        // In 64 bits so regions near the ends of the int32 range do not overflow; the quotient
        // truncates toward zero and always lies inside the region.
        const auto mx = static_cast<int32_t>((int64_t(region.x0) + region.x1) / 2);
        const auto my = static_cast<int32_t>((int64_t(region.y0) + region.y1) / 2);
        children = std::make_unique<Quadrants>(Quadrants {
            QuadTree(region.x0, region.y0, mx, my, smallestSide, leafCapacity),
            QuadTree(mx, region.y0, region.x1, my, smallestSide, leafCapacity),
            QuadTree(mx, my, region.x1, region.y1, smallestSide, leafCapacity),
            QuadTree(region.x0, my, mx, region.y1, smallestSide, leafCapacity),
        });
    }

    // Frees the children and empties the items; the region and the parameters stay.
    void clear()
    {
        children.reset();
        itemSet.clear();
        held = 0;
    }
    // As clear, over a new region (the world map re-lays its stages on a canvas of a new size).
    void reset(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        clear();
        region = IntRect(x0, y0, x1, y1);
    }

    const IntRect& bounds() const { return region; }
    bool isLeaf() const { return children == nullptr; }
    // Child 0-3 of a split node, null in a leaf.
    const QuadTree* child(int index) const { return children ? &(*children)[size_t(index)] : nullptr; }
    // A leaf's items; empty in a split node.
    const ItemSet& items() const { return itemSet; }
    int32_t minSide() const { return smallestSide; }
    int32_t capacity() const { return leafCapacity; }

private:
    static constexpr int32_t kMaxReserve = 64;

    // A leaf of side 1 split at its truncated middle gives a child as large as itself, so however
    // small the caller sets the minimum side, a leaf of side 1 or less never splits.
    bool maySplit() const
    {
        const int64_t larger = std::max(int64_t(region.x1) - region.x0, int64_t(region.y1) - region.y0);
        return larger > std::max<int64_t>(smallestSide, 1);
    }

    // `item` overlaps this node strictly and has area. Taken by value and moved down, so an item
    // that lands in one leaf is copied once however deep the tree is.
    void insertOverlapping(Item item)
    {
        ++held;
        if (isLeaf()) {
            if (int64_t(itemSet.size()) < leafCapacity || !maySplit()) {
                addToLeaf(std::move(item));
                return;
            }
            subdivide();
            ItemSet held = std::move(itemSet);
            itemSet.clear();
            for (Item& h : held) {
                if (!offerToChildren(std::move(h)))
                    fatalError("QuadTree: no quadrant took an item of its parent");
            }
        }
        offerToChildren(std::move(item));
    }

    // This node is an empty leaf and every item overlaps it strictly, in payload order, no two
    // equal. A leaf takes up to its capacity (any number once it may not split), as inserting
    // fills it; a node that receives more splits, as inserting the one past its capacity makes it.
    void fileFromAbove(ItemSet items)
    {
        held = int32_t(items.size());
        if (int64_t(items.size()) <= leafCapacity || !maySplit()) {
            itemSet = std::move(items);
            return;
        }
        subdivide();
        Quadrants& quadrants = *children;
        std::array<size_t, 4> counts {};
        for (const Item& item : items)
            for (size_t i = 0; i < 4; ++i)
                counts[i] += size_t(item.bounds.overlaps(quadrants[i].region));
        std::array<ItemSet, 4> parts;
        for (size_t i = 0; i < 4; ++i)
            parts[i].reserve(counts[i]);
        for (Item& item : items) {
            size_t last = 4;
            for (size_t i = 0; i < 4; ++i)
                if (item.bounds.overlaps(quadrants[i].region))
                    last = i;
            if (last == 4)
                fatalError("QuadTree: no quadrant took an item of its parent");
            for (size_t i = 0; i < last; ++i)
                if (item.bounds.overlaps(quadrants[i].region))
                    parts[i].push_back(item);
            parts[last].push_back(std::move(item));
        }
        items = ItemSet();
        for (size_t i = 0; i < 4; ++i)
            quadrants[i].fileFromAbove(std::move(parts[i]));
    }

    void addToLeaf(Item&& item)
    {
        // A leaf that may split fills to its capacity: one allocation instead of a growing series.
        if (itemSet.empty() && leafCapacity > 0 && leafCapacity <= kMaxReserve)
            itemSet.reserve(size_t(leafCapacity));
        const auto at = std::lower_bound(itemSet.begin(), itemSet.end(), item, ItemOrder {});
        if (at == itemSet.end() || ItemOrder {}(item, *at))
            itemSet.insert(at, std::move(item));
    }

    bool removeOverlapping(const Item& item)
    {
        bool found = false;
        if (isLeaf()) {
            const auto at = std::lower_bound(itemSet.begin(), itemSet.end(), item, ItemOrder {});
            found = at != itemSet.end() && !ItemOrder {}(item, *at);
            if (found)
                itemSet.erase(at);
        } else {
            for (auto& child : *children)
                if (item.bounds.overlaps(child.region) && child.removeOverlapping(item))
                    found = true;
        }
        if (!found)
            return false;
        --held;
        if (!isLeaf() && held <= leafCapacity)
            merge();
        return true;
    }

    // A split node becomes a leaf holding each item of its leaves once, in payload order.
    void merge()
    {
        ItemSet all;
        forEachLeaf([](const IntRect&) { return true; },
            [&all](const QuadTree& leaf) { all.insert(all.end(), leaf.itemSet.begin(), leaf.itemSet.end()); });
        std::sort(all.begin(), all.end(), ItemOrder {});
        all.erase(std::unique(all.begin(), all.end(),
                      [](const Item& a, const Item& b) { return !ItemOrder {}(a, b) && !ItemOrder {}(b, a); }),
            all.end());
        children.reset();
        itemSet = std::move(all);
        held = int32_t(itemSet.size());
    }

    // Each child the item overlaps stores it (a copy for all but the last); false when none does.
    bool offerToChildren(Item&& item)
    {
        int last = -1;
        for (int i = 0; i < 4; ++i) {
            if (item.bounds.overlaps((*children)[size_t(i)].region))
                last = i;
        }
        for (int i = 0; i < last; ++i) {
            if (item.bounds.overlaps((*children)[size_t(i)].region))
                (*children)[size_t(i)].insertOverlapping(item);
        }
        if (last >= 0)
            (*children)[size_t(last)].insertOverlapping(std::move(item));
        return last >= 0;
    }

    // Every leaf whose region `reaches` accepts, in child order; a split node whose region it
    // refuses is not entered.
    template <typename Reaches, typename Visit> void forEachLeaf(const Reaches& reaches, const Visit& visit) const
    {
        if (!reaches(region))
            return;
        if (isLeaf()) {
            visit(*this);
            return;
        }
        for (const auto& child : *children)
            child.forEachLeaf(reaches, visit);
    }
    template <typename Visit> void forEachLeafInRect(const IntRect& rect, const Visit& visit) const
    {
        forEachLeaf([&](const IntRect& r) { return rect.overlaps(r); }, visit);
    }
    template <typename Visit> void forEachLeafAtPoint(const IntPoint& point, const Visit& visit) const
    {
        forEachLeaf([&](const IntRect& r) { return r.contains(point); }, visit);
    }

    IntRect region;
    // Null in a leaf; in a split node the four children side by side, so a walk down the tree
    // reads one block per level.
    using Quadrants = std::array<QuadTree, 4>;
    std::unique_ptr<Quadrants> children;
    ItemSet itemSet;
    // The items filed at or below this node (inserts less removes): what decides a merge.
    int32_t held = 0;
    int32_t smallestSide;
    int32_t leafCapacity;
};
