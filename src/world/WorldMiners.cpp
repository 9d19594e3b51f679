/*
 * Keeps a world's miners in one ordered list and answers position queries by walking it from the
 * front, so ties go to the lower index. Slot 0 is the player by order of insertion: the first
 * miner added becomes the player, and later ones follow. Miners are attached to the world before
 * they enter the list, so list members can reach their stage as soon as they run.
 */
#include "world/WorldMiners.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

WorldMiners::WorldMiners(World& owner)
    : owner(&owner)
{
}

// Defined here because destroying the list needs the complete Miner type, which the header only
// declares.
WorldMiners::~WorldMiners() = default;

Miner& WorldMiners::player() const
{
    if (minerList.empty() || !minerList.front())
        fatalError("a world without a player");
    return *minerList.front();
}

Miner* WorldMiners::at(int index) const
{
    return index >= 0 && size_t(index) < minerList.size() ? minerList[size_t(index)].get() : nullptr;
}

int WorldMiners::add(std::unique_ptr<Miner> miner)
{
    if (miner)
        miner->attachTo(*owner);
    minerList.push_back(std::move(miner));
    return int(minerList.size()) - 1;
}

void WorldMiners::replacePlayer(int col, int row)
{
    auto fresh = std::make_unique<Miner>(col, row);
    fresh->attachTo(*owner);
    // Only slot 0 changes, so rivals keep their indexes; the old player is destroyed here, and
    // references from player() to it end.
    if (minerList.empty())
        minerList.push_back(std::move(fresh));
    else
        minerList.front() = std::move(fresh);
}

bool WorldMiners::isMinerAt(int col, int row) const
{
    for (const auto& miner : minerList)
        if (miner->col() == col && miner->row() == row)
            return true;
    return false;
}

Miner* WorldMiners::findNear(int col, int row) const
{
    Miner* nearest = nullptr;
    int64_t best = 0;
    for (const auto& miner : minerList) {
        const int64_t dx = int64_t(miner->col()) - col;
        const int64_t dy = int64_t(miner->row()) - row;
        if (dx == 0 && dy == 0)
            return miner.get();
        const int64_t distance = dx * dx + dy * dy;
        // Strictly less keeps the earlier miner on a tie. From (5, 5), miners at (2, 5) and (7, 7)
        // score 9 and 8, so the second wins.
        if (!nearest || distance < best) {
            nearest = miner.get();
            best = distance;
        }
    }
    return nearest;
}

namespace {

// Among the miners whose `line` coordinate equals `line`, the smallest distance of the other
// coordinate to `along`; the index of the first of equals in `index`.
template <typename Line, typename Along>
int nearestMinerOnLine(
    const std::vector<std::unique_ptr<Miner>>& miners, Line lineOf, Along alongOf, int line, int along, int* index)
{
    int64_t best = WorldMiners::kNoMiner;
    // Index 0 is also what remains when no miner matches, so callers must check the distance
    // against kNoMiner.
    if (index)
        *index = 0;
    for (size_t i = 0; i < miners.size(); ++i) {
        if (lineOf(*miners[i]) != line)
            continue;
        // Widened before subtracting so that far-apart coordinates cannot overflow int.
        const int64_t distance = std::abs(int64_t(alongOf(*miners[i])) - along);
        if (distance < best) {
            best = distance;
            if (index)
                *index = int(i);
        }
    }
    return int(std::min<int64_t>(best, WorldMiners::kNoMiner));
}

} // namespace

int WorldMiners::nearestInColumn(int col, int row, int* index) const
{
    return nearestMinerOnLine(
        minerList, [](const Miner& m) { return m.col(); }, [](const Miner& m) { return m.row(); }, col, row, index);
}

int WorldMiners::nearestInRow(int row, int col, int* index) const
{
    return nearestMinerOnLine(
        minerList, [](const Miner& m) { return m.row(); }, [](const Miner& m) { return m.col(); }, row, col, index);
}

void WorldMiners::keepOnlyPlayer()
{
    while (minerList.size() > 1)
        minerList.pop_back();
}

bool WorldMiners::occupies(int col, int row) const
{
    for (const auto& miner : minerList)
        if (miner->occupiesCell(col, row))
            return true;
    return false;
}

void WorldMiners::rememberCells()
{
    for (const auto& miner : minerList)
        miner->rememberCell();
}

void WorldMiners::update()
{
    // The size is read again each round, so a miner added by an update is itself updated in this
    // same pass.
    for (size_t i = 0; i < minerList.size(); ++i)
        minerList[i]->update();
}

void WorldMiners::draw(float alpha, int32_t micros)
{
    Miner& p = player();
    for (size_t i = 1; i < minerList.size(); ++i)
        minerList[i]->draw(alpha, micros);
    p.draw(alpha, micros);
}
