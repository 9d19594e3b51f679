/*
 * Connects objects to the editor holding their map and opens a door's target level on a key press.
 */
#include "objects/EditorMapFiles.h"

#include "core/Log.h"
#include "input/RawInputState.h"
#include "objects/BaseDoor.h"
#include "objects/NPCRivalWaypoint.h"
#include "world/LevelFile.h"
#include "world/ObjectHost.h"
#include "world/WorldMember.h"

#include <algorithm>

EditorMapFiles& editorOf(const WorldMember& member)
{
    static EditorMapFiles none;
    EditorMapFiles* editor = member.host() ? member.host()->mapEditor() : nullptr;
    return editor ? *editor : none;
}

int32_t EditorMapFiles::largestRivalWaypointId()
{
    // With no waypoints this stays -1, which makes the first new id 0.
    int32_t largest = -1;
    for (const auto& waypoint : rivalWaypoints())
        if (waypoint)
            largest = std::max(largest, waypoint->id);
    return largest;
}

namespace Objects {

bool openTargetLevelOnKey(const WorldMember& object, const std::string& target)
{
    if (!rawInput().wasKeyPressed('G'))
        return false;
    const std::string stage = targetLevelName(target);
    // Checked before the name becomes part of a file path.
    if (!isPlainStageName(stage)) {
        logWarning("\"" + stage + "\" is not a plain stage name; the editor opens nothing for it");
        return true;
    }
    EditorMapFiles& editor = editorOf(object);
    // Saving must come first: after openMap the current map would be the newly opened one.
    editor.saveCurrentMap();
    editor.openMap("./levels/" + stage + ".dat");
    return true;
}

} // namespace Objects
