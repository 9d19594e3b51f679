/*
 * Stores the talk and touch script names of a character that keeps its seat, letting each name
 * through acceptScriptName or leaving it empty.
 */
#include "characters/ScriptedCharacter.h"

ScriptedCharacter::ScriptedCharacter(int32_t col, int32_t row, const char* sheetName)
    : BaseNPC(col, row, sheetName)
{
}

std::vector<PropertyDescriptor> ScriptedCharacter::editorProperties()
{
    return {scriptNameProperty("Exectute Script on Talk", kScriptNameLength, &talkScript),
        scriptNameProperty("Exectute Script on Touch", kScriptNameLength, &touchScript)};
}

// The editor rows hold pointers to the two strings and so go past the setters, which is why the
// same check is made here after loading.
void ScriptedCharacter::afterLoad()
{
    if (!acceptScriptName(talkScript, "talk"))
        talkScript.clear();
    if (!acceptScriptName(touchScript, "touch"))
        touchScript.clear();
}

void ScriptedCharacter::walk(int32_t direction) { (void)direction; }

void ScriptedCharacter::setPosition(int32_t atCol, int32_t atRow, int32_t newFacing)
{
    setCell(atCol, atRow);
    prevCol = atCol;
    prevRow = atRow;
    facing = newFacing;
}

void ScriptedCharacter::setTouchScript(const std::string& name)
{
    touchScript = acceptScriptName(name, "touch") ? name : "";
}

void ScriptedCharacter::setTalkScript(const std::string& name)
{
    talkScript = acceptScriptName(name, "talk") ? name : "";
}
