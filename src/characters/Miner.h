#pragma once
// The digging character on the tile grid: the player (element 0 of the world's miner list) and
// the rival. Owned by its world; GUI thread only.
// Minimal form: the cell, the queued steps, the scripted control record and the animation request,
// which the tile world and the scripts use; walking, digging, abilities and drawing come with the
// player code.

#include <cstdint>
#include <deque>

// The control record of one miner tick.
struct MinerControls
{
    int32_t direction = 0; // 0 none, 1 right, 2 left, 3 down, 4 up
    int32_t lookX = 0;
    int32_t lookY = 0;
    uint8_t climb = 0;
    uint8_t abilityHeld = 0;
    uint8_t hover = 0;
    uint8_t recall = 0;
    uint8_t calm = 0;
    uint8_t freeze = 0; // scripts only: the miner does nothing of its own this tick
    uint8_t lookMode = 0;
    uint8_t stomp = 0;
};

// One queued step of a multi-tick move; its cell belongs to the miner while it is queued.
struct MinerStep
{
    int32_t col = 0;
    int32_t row = 0;
    uint32_t animation = 0;
    uint8_t keepControls = 0;
    uint8_t forceAnimation = 0;
};

class Miner
{
public:
    // The player placed at a cell, facing right.
    Miner(int col, int row);

    // Registers the player's animation frame events (dig and step sounds, dust); once at
    // resource load. Minimal form: the frame events come with the player code.
    static void registerFrameEvents() { }

    int col() const { return cellCol; }
    int row() const { return cellRow; }
    int facing() const { return facingDir; }
    void setFacing(int direction) { facingDir = direction; }
    // Moves the miner to a column (row), shifting every queued step by the same amount.
    void setCol(int col);
    void setRow(int row);
    // The miner's cell or the cell of a queued step.
    bool occupiesCell(int col, int row) const;
    void queueStep(const MinerStep& step) { steps.push_back(step); }
    bool hasQueuedSteps() const { return !steps.empty(); }

    // The next tick takes this record instead of the player's controls.
    void forceControls(const MinerControls& controls);
    // An all-zero scripted record with `freeze` = b, for the next tick.
    void forceButton(uint8_t b);
    const MinerControls& scriptedControls() const { return scripted; }
    bool scriptedPending() const { return pending; }

    // Requests an animation (NameHash); nothing happens when it is already requested and `force`
    // is false.
    void playAnimation(bool force, uint32_t animation);
    uint32_t requestedAnimation() const { return requested; }
    int ticksSinceRequest() const { return sinceRequest; }

private:
    std::deque<MinerStep> steps;
    MinerControls scripted;
    bool pending = false;
    int cellCol = 0;
    int cellRow = 0;
    int facingDir = 1;
    uint32_t requested = 0;
    int sinceRequest = 0;
};
