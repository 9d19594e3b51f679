#pragma once
// The target text every level-transition object carries: where a door, an exit or a shrine leads
// (a stage name, or a stage name, "?" and an entry name), or an entry portal's own name; and the
// stage change they share. A plain base beside the object's class; the stage loader finds arrival
// points through it. GUI thread only.

#include <string>
#include <string_view>

class World;

namespace Objects {

struct BaseDoor
{
    // Leaves `from` through a door of it whose target is `target`: the stage before the first
    // "?", arriving at the entry after it (none without a "?"). The story flag
    // "<from's stage>:<target>" records the passage. See travelTo.
    static bool travel(World& from, const std::string& target);
    // The stage change of doors, exits and shrines, in this order: the game controller is asked
    // for the stage (arriving at `entry`, none when empty, from `from`'s stage), the story flag
    // `passageFlag` is set to 1, the save's resume point becomes (stage, from's stage, entry) and
    // the save is written. The stage name is a plain name and the stage's level must be found and
    // readable; otherwise nothing changes (no request, no flag, no save), a warning says why and
    // the answer is false, so the player stays where they were and the save stays whole.
    static bool travelTo(
        World& from, const std::string& stage, const std::string& entry, const std::string& passageFlag);

    std::string target;
};

} // namespace Objects

// The text before the first "?" of a target, or all of it when it has none.
std::string targetLevelName(std::string_view target);
// The text after the first "?", or "" when it has none.
std::string targetEntryName(std::string_view target);
