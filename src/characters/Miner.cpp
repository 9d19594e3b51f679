#include "characters/Miner.h"

#include "core/NameHash.h"

Miner::Miner(int col, int row)
    : cellCol(col)
    , cellRow(row)
    , requested(NameHash("standing").value)
{
}

void Miner::setCol(int col)
{
    const int shift = col - cellCol;
    cellCol = col;
    for (auto& step : steps)
        step.col += shift;
}

void Miner::setRow(int row)
{
    const int shift = row - cellRow;
    cellRow = row;
    for (auto& step : steps)
        step.row += shift;
}

bool Miner::occupiesCell(int col, int row) const
{
    if (col == cellCol && row == cellRow)
        return true;
    for (const auto& step : steps)
        if (step.col == col && step.row == row)
            return true;
    return false;
}

void Miner::forceControls(const MinerControls& controls)
{
    scripted = controls;
    pending = true;
}

void Miner::forceButton(uint8_t b)
{
    scripted = MinerControls {};
    scripted.freeze = b;
    pending = true;
}

void Miner::playAnimation(bool force, uint32_t animation)
{
    if (animation == requested && !force)
        return;
    requested = animation;
    sinceRequest = 0;
}
