/*
 * Splits a door's target into stage and entry, and carries out the stage change. travel works out
 * the names and the passage flag and hands them to travelTo, which makes all its checks before it
 * changes anything.
 */
#include "objects/BaseDoor.h"

#include "core/GameControl.h"
#include "core/Log.h"
#include "core/SafeName.h"
#include "core/SaveGame.h"
#include "world/LevelFile.h"
#include "world/World.h"

std::string targetLevelName(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

// Only the first mark splits: "cave?left" gives "left", and "a?b?c" gives "b?c".
std::string targetEntryName(std::string_view target)
{
    const size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string() : std::string(target.substr(mark + 1));
}

namespace Objects {

// From stage "mine" with target "cave?left" the flag is "mine:cave?left".
bool BaseDoor::travel(World& from, const std::string& target)
{
    const char* here = from.levelName();
    return travelTo(
        from, targetLevelName(target), targetEntryName(target), std::string(here ? here : "") + ":" + target);
}

bool BaseDoor::travelTo(World& from, const std::string& stage, const std::string& entry, const std::string& passageFlag)
{
    // Both names come from level data and end up in file names and the save: checked before any
    // file is opened for them.
    if (!isPlainStageName(stage)) {
        logWarning("a door leads to \"" + stage + "\", which is not a plain stage name; the player stays");
        return false;
    }
    if (!entry.empty() && !isSafeDataName(entry)) {
        logWarning("a door leads to the entry \"" + entry + "\" of \"" + stage
            + "\", which is not a plain name; the player stays");
        return false;
    }
    if (!canLoadStage(stage)) {
        logWarning("a door leads to the stage \"" + stage + "\", which cannot be loaded; the player stays");
        return false;
    }
    const char* here = from.levelName();
    const std::string fromStage = here ? here : "";
    gameControl().goToStage(entry.empty() ? nullptr : entry.c_str(), stage.c_str(), false);
    // The flag and the resume point must be set before save(), or the written file would lack this
    // passage.
    saveGame().setFlag(passageFlag, 1);
    saveGame().setResumePoint(stage, fromStage, entry);
    // A failed write only warns: the stage has already been requested, so the answer remains true.
    if (saveGame().save() == SaveGame::WriteResult::Failed)
        logWarning("the save could not be written at the door to \"" + stage + "\"");
    return true;
}

} // namespace Objects
