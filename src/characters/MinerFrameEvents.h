#pragma once
// The miners' animation frame events: dig, step and thud sounds chosen by the tile under or beside
// the player, and the dust and sweat effects of the turn and of holding up a block. Registered on
// the "boar", "hildi" and "sboar" animation sets once at resource load. The sets are the process's
// and know no world, so each callback works on the play world of the sprite's owner (the miner
// whose sprite passed the frame), which the sprite hands it; a sprite of no world does nothing.
// GUI thread only.

#include "render/SoundPlayCallback.h"

class Miner;
class World;

// The sheet index a callback is registered for: "boar" 0, "hildi" 1, "sboar" 2.
constexpr int kBoarSheet = 0;
constexpr int kHildiSheet = 1;
constexpr int kSboarSheet = 2;

// The dug cell next to the player (side 3 below, 4 above, else beside in its facing):
// "dig_dirt" outside the map and for dirt, sand and vegetation; "dig_stone" for wood, stone, metal.
class DigSoundPlayCallback final : public SoundPlayCallback
{
public:
    explicit DigSoundPlayCallback(int side)
        : side(side)
    {
    }
    const char* soundName(AnimationOwner* owner) override;

private:
    int side;
};

// The cell below the player: "step_" + its material ("step_dirt" outside the map).
class StepSoundPlayCallback final : public SoundPlayCallback
{
public:
    const char* soundName(AnimationOwner* owner) override;
};

// The turn's dust: runDust(-16) on the miner whose sheet this is; no sound.
class DustupCallback final : public SoundPlayCallback
{
public:
    explicit DustupCallback(int sheetIndex)
        : sheetIndex(sheetIndex)
    {
    }
    const char* soundName(AnimationOwner* owner) override;
    bool changesGame() const override { return true; }

private:
    int sheetIndex;
};

// Sweat drips in front of the miner whose sheet this is, mirrored by its facing; no sound.
class SweatCallback final : public SoundPlayCallback
{
public:
    explicit SweatCallback(int sheetIndex)
        : sheetIndex(sheetIndex)
    {
    }
    const char* soundName(AnimationOwner* owner) override;
    bool changesGame() const override { return true; }

private:
    int sheetIndex;
};

// Whether a sheet's sweat is mirrored for a miner facing that way: "hildi" when it faces right,
// the other sheets when it faces left.
bool sweatFlipped(int sheetIndex, int facing);

// The miner a sheet's event belongs to in `world`: the player while the sheet is the player's own
// (index 0 while the story flag "$character" is 0, index 1 while it is 1), else the world's second
// miner; null without a world or such a miner.
Miner* minerOfSheet(World* world, int sheetIndex);
// The play world of an animation's owner (a world's member); null for none.
World* worldOfOwner(AnimationOwner* owner);
