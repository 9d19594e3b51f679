#pragma once
// The flag triggers: invisible areas that write a named flag ("%" local to the stage, "$" or no
// prefix a story flag) when something happens in them. Entering the area sets, raises or lowers
// the flag; a stomp landing inside, objects (of one kind) lying in it, the tile on the trigger's
// own cell, or a press of the use button inside set it. A trigger without a flag name, or with
// one longer than the editor allows, is refused when it is made. Owned by the world's object
// list; GUI thread only.

#include "objects/BlockTriggerObject.h"
#include "objects/InteractiveObject.h"
#include "objects/ObjTriggerObject.h"
#include "objects/TriggerObject.h"

#include <cstdint>
#include <string>

namespace FlagTrigger {

constexpr int32_t kMaxFlagLength = 64;
constexpr int32_t kMaxNameLength = 64;
constexpr int32_t kMaxSize = 512;
constexpr uint32_t kLabelColour = 0x4000FFFFu;

// A usable flag name: not empty and at most kMaxFlagLength bytes; otherwise false with a warning
// naming the kind and the cell.
bool acceptsFlagName(const std::string& flagName, const char* kindName, int32_t col, int32_t row);
// Writes `value` into the flag of the object's world.
void writeFlag(AreaObject& area, const std::string& flagName, int32_t value);
// The "Flag" row, and the editor's tag over the area.
PropertyDescriptor flagRow(std::string& flagName);
void drawTag(const AreaObject& area, const char* tag);

} // namespace FlagTrigger

// An area of one of the bases that writes a flag: its name, the value it writes, the refusal of
// a bad name and the editor's tag. The kind's name and tag are given by the class.
template <class Base> class FlagWriter : public Base
{
public:
    template <class... Args>
    FlagWriter(const char* kindName, const char* tag, Args... baseArgs)
        : Base(baseArgs...)
        , kindLabel(kindName)
        , tagText(tag)
    {
    }
    bool isValidOnLoad() override { return FlagTrigger::acceptsFlagName(flagName, kindLabel, this->col, this->row); }
    void drawEditorLabel(float, int32_t) override { FlagTrigger::drawTag(*this, tagText); }

    std::string flagName;
    int32_t setTo = 0;

protected:
    void writeFlag() { FlagTrigger::writeFlag(*this, flagName, setTo); }
    // The flag, the value, the width and the height (the stored order of the plain setters).
    SerialFieldList setterFields()
    {
        return {makeStringField(flagName), makeInt32Field(setTo), makeInt32Field(this->areaWidth),
            makeInt32Field(this->areaHeight)};
    }
    // The rows of the plain setters: flag, value, width, height.
    std::vector<PropertyDescriptor> setterRows();

private:
    const char* kindLabel;
    const char* tagText;
};

// A writer that acts once (it then removes itself) or on every tick its condition holds.
template <class Base> class FlagOnceWriter : public FlagWriter<Base>
{
public:
    using FlagWriter<Base>::FlagWriter;
    void onEnter() override
    {
        this->writeFlag();
        if (once)
            this->remove();
    }
    void whileInside() override
    {
        if (!once)
            this->writeFlag();
    }

    bool once = true;
};

// Kind "trig_flag_set": the player entering the area sets the flag to `setTo`.
class FlagSetTrigger : public FlagWriter<TriggerObject>
{
public:
    FlagSetTrigger(int32_t col, int32_t row);
    SerialFieldList fields() override { return setterFields(); }
    std::vector<PropertyDescriptor> editorProperties() override { return setterRows(); }
    void onEnter() override { writeFlag(); }
};

// Kind "trig_stomp_flag_set": the player's stomp landing while the player is inside sets it.
class FlagStompSetTrigger : public FlagWriter<TriggerObject>
{
public:
    FlagStompSetTrigger(int32_t col, int32_t row);
    SerialFieldList fields() override { return setterFields(); }
    std::vector<PropertyDescriptor> editorProperties() override { return setterRows(); }
    void whileInside() override;
};

// Kinds "trig_flag_inc" and "trig_flag_dec": each entry of the player raises (lowers) the flag by
// one. They store no value.
class FlagStepTrigger : public FlagWriter<TriggerObject>
{
public:
    FlagStepTrigger(int32_t col, int32_t row, int32_t step);
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void onEnter() override;

private:
    int32_t step;
};

class FlagIncTrigger : public FlagStepTrigger
{
public:
    FlagIncTrigger(int32_t col, int32_t row)
        : FlagStepTrigger(col, row, 1)
    {
    }
};

class FlagDecTrigger : public FlagStepTrigger
{
public:
    FlagDecTrigger(int32_t col, int32_t row)
        : FlagStepTrigger(col, row, -1)
    {
    }
};

// Kind "trig_obj_flag_set": objects of a kind (any kind without a name) lying in the area set the
// flag, once (the trigger then goes) or on every tick they lie there.
class FlagObjSetTrigger : public FlagOnceWriter<ObjTriggerObject>
{
public:
    FlagObjSetTrigger(int32_t col, int32_t row);
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
};

// Kind "trig_block_flag_set": the tile on the trigger's own cell being of a type (any tile without
// a name), or with `invert` not being it, sets the flag, once or on every tick.
class FlagBlockSetTrigger : public FlagOnceWriter<BlockTriggerObject>
{
public:
    FlagBlockSetTrigger(int32_t col, int32_t row);
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
};

// Kind "trig_intr_flag_set": every new press of the use button inside sets the flag.
class FlagSetInteractive : public FlagWriter<InteractiveObject>
{
public:
    FlagSetInteractive(int32_t col, int32_t row);
    SerialFieldList fields() override { return setterFields(); }
    std::vector<PropertyDescriptor> editorProperties() override { return setterRows(); }
    void interact() override { writeFlag(); }
};
