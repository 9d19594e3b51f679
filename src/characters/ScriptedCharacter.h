#pragma once
// The part shared by the single stage characters that scripts address and that start talk and
// touch scripts (the seated boar, the foreman, the giant): the two script names with their
// editor rows and their check, the touched latch, placing without a slide, and staying in place
// when told to walk. Each character adds its own layers, zone, poses and looks. Held by its
// world's object list; GUI thread only.

#include "characters/BaseNPC.h"
#include "characters/CommandableActor.h"

#include <cstdint>
#include <string>
#include <vector>

class ScriptedCharacter : public BaseNPC, public CommandableActor
{
public:
    static constexpr int32_t kScriptNameLength = 64;

    ScriptedCharacter(int32_t col, int32_t row, const char* sheetName);

    // "Exectute Script on Talk" then "Exectute Script on Touch", text of at most 64 each.
    std::vector<PropertyDescriptor> editorProperties() override;
    // Script names that are not plain names are dropped with a warning.
    void afterLoad() override;

    // These characters keep their seats.
    void walk(int32_t direction) override;
    void setPosition(int32_t atCol, int32_t atRow, int32_t newFacing) override;
    void setTouchScript(const std::string& name) override;
    void setTalkScript(const std::string& name) override;
    using BaseNPC::setIdleAnimation;

    std::string touchScript;
    std::string talkScript;
    bool touched = false;
};
