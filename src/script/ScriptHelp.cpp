/*
 * Looks script markers up by name in a world's index, and plays a queue of timed commands on the
 * player. BoarCommander's push methods only append; each update then applies the front command to
 * the player's controls until its ticks are used up.
 */
#include "script/ScriptHelp.h"

#include "characters/Miner.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/ScriptMarkerIndex.h"
#include "world/World.h"

#include <algorithm>

namespace ScriptHelp {

namespace {

constexpr const char* kCageStopName = "cage_stop";

} // namespace

bool findMarker(const World& world, const char* name, std::shared_ptr<ScriptedSequenceMarker>& out)
{
    if (!name)
        return false;
    const ScriptMarkerIndex::Markers& found = world.scriptMarkers().named(name);
    if (found.empty())
        return false;
    // When several markers share the name, the first in the index's list wins.
    out = found.front();
    return true;
}

MarkerArea findMarkerArea(const World& world, const char* name, MarkerArea missing)
{
    std::shared_ptr<ScriptedSequenceMarker> marker;
    if (!findMarker(world, name, marker))
        return missing;
    MarkerArea area {marker->col, marker->row, 1, 1};
    marker->getSize(area.width, area.height);
    return area;
}

std::vector<std::shared_ptr<ScriptedSequenceMarker>> findCageStopMarkers(const World& world)
{
    return world.scriptMarkers().named(kCageStopName);
}

void BoarCommander::push(int32_t value, int32_t kind, int32_t ticks)
{
    // A duration of 0 or less is stored as 1, so each command gets at least one update.
    commands.push_back({value, kind, std::max(ticks, 1)});
}

void BoarCommander::pressButtons(int32_t direction, int32_t ticks) { push(direction, BoarCommand::kDirection, ticks); }

void BoarCommander::playAnimation(uint32_t animationHash, int32_t ticks)
{
    push(int32_t(animationHash), BoarCommand::kAnimation, ticks);
}

void BoarCommander::wait(int32_t ticks) { push(0, BoarCommand::kIdle, ticks); }

bool BoarCommander::update(World& world)
{
    if (commands.empty())
        return false;
    // The current update is counted before the comparison below: a command of 3 ticks acts on
    // three updates and is popped at the end of the third.
    ++ticksOnCurrent;
    Miner& player = world.player();
    const BoarCommand& front = commands.front();
    MinerControls record;
    if (front.kind == BoarCommand::kDirection) {
        record.direction = front.value;
    } else if (front.kind == BoarCommand::kAnimation) {
        record.freeze = 1;
    }
    // An idle command forces the default record, so the player's controls are overridden while
    // waiting as well.
    player.forceControls(record);
    if (front.kind == BoarCommand::kAnimation)
        player.playAnimation(false, uint32_t(front.value));
    if (ticksOnCurrent >= front.ticks) {
        commands.pop_front();
        ticksOnCurrent = 0;
    }
    // Still true on the update that pops the last command; false comes on the next one.
    return true;
}

void BoarCommander::clear()
{
    commands.clear();
    // Without this reset, the next command queued would be cut short by the ticks already counted.
    ticksOnCurrent = 0;
}

} // namespace ScriptHelp
