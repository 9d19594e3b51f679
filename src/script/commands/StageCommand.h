#pragma once
// What the commands of this folder that act on the stage share: reading their arguments, the world
// their script plays in (null for a command that no playing script owns, which then changes
// nothing), and the one answer to a cell outside the stage's map: the cell is skipped with a script
// warning; the script and the game go on. Included only by the commands of this folder.

#include "script/CutCom.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"
#include "tiles/TileMap.h"

#include <cstdint>

class World;

// Stores the owner and reads the text into the arguments that `list` adds to its ScriptArgs; a text
// that does not fit them sets syntaxInvalid. Answers whether it fit.
template <typename List>
bool readArguments(CutCom& command, const char* argText, CutsceneController* owner, List&& list)
{
    command.owner = owner;
    ScriptArgs args(argText, scriptWorld(owner));
    list(args);
    const bool read = parseScriptArgs(args);
    if (!read)
        command.syntaxInvalid = 1;
    return read;
}

inline World* stageOf(const CutCom& command) { return scriptWorld(command.owner); }

// True when the cell lies in the map; otherwise warns that `command`'s cell is skipped.
inline bool cellInMapOrWarn(const TileMap& map, const char* command, int32_t col, int32_t row)
{
    if (map.contains(col, row))
        return true;
    scriptLog("%s: the cell (%d, %d) lies outside the map (%d x %d) and is skipped.", command, int(col), int(row),
        int(map.width()), int(map.height()));
    return false;
}
