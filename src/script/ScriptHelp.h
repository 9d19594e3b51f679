#pragma once
// Small shared helpers of scripts, compiled sequences and characters: the marker finders, which
// turn a marker's name into the marker placed in the stage, and the commander, a queue of scripted
// inputs that drives the player for a given number of ticks. The finders and the commander work on
// the world the caller names (its own). GUI thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class ScriptedSequenceMarker;
class World;

// One entry of the commander's queue.
struct BoarCommand
{
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kDirection = 1;
    static constexpr int32_t kAnimation = 2;

    int32_t value = 0; // a direction code (kDirection), an animation's NameHash (kAnimation), else 0
    int32_t kind = kIdle;
    int32_t ticks = 1; // how many updates the entry lasts, at least 1
};

namespace ScriptHelp {

// The marker of exactly that name (case-sensitive) in the world, the earliest in its object list
// when several share it; false, with `out` untouched, when there is none (or no world).
bool findMarker(const World& world, const char* name, std::shared_ptr<ScriptedSequenceMarker>& out);
// The cells a marker covers: its own cell and the size it is given.
struct MarkerArea
{
    int32_t col = 0;
    int32_t row = 0;
    int32_t width = 0;
    int32_t height = 0;
};
// The area of the marker of that name in the world, or `missing` when there is none.
MarkerArea findMarkerArea(const World& world, const char* name, MarkerArea missing);
// Every marker named "cage_stop" of the world, in object-list order.
std::vector<std::shared_ptr<ScriptedSequenceMarker>> findCageStopMarkers(const World& world);

// A first-in first-out queue of scripted inputs for the player. A holder keeps one by value, queues
// entries and calls update once per logic tick; each update writes the front entry into the
// player's scripted control record, and an entry of n ticks does so on exactly n updates.
class BoarCommander
{
public:
    virtual ~BoarCommander() = default;

    // Queue an entry; a count of ticks below 1 is taken as 1 (an entry of 0 ticks would never end).
    void pressButtons(int32_t direction, int32_t ticks);
    void playAnimation(uint32_t animationHash, int32_t ticks);
    void wait(int32_t ticks);
    // One step on the player of `world`: false when the queue was empty and nothing was done.
    bool update(World& world);
    void clear();

    const std::deque<BoarCommand>& queue() const { return commands; }
    int32_t ticksOnCurrent = 0;

private:
    void push(int32_t value, int32_t kind, int32_t ticks);

    std::deque<BoarCommand> commands;
};

} // namespace ScriptHelp
