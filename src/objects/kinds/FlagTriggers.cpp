/*
 * Writes named flags of a world when something happens in a trigger's area. The bases supply the
 * events onEnter, whileInside and interact, and the classes here answer them by storing setTo
 * under flagName or by stepping the flag by one. FlagWriter holds the name and value for these
 * kinds, and FlagOnceWriter chooses between a single write followed by removal and a write on each
 * whileInside call. fields() fixes the stored order of a trigger's values, while
 * editorProperties() lists its rows in an order of its own.
 */
#include "objects/kinds/FlagTriggers.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <climits>

namespace {

const ObjectKindRegistration kSet("trig_flag_set", objectFactory<FlagSetTrigger>());
const ObjectKindRegistration kStomp("trig_stomp_flag_set", objectFactory<FlagStompSetTrigger>());
const ObjectKindRegistration kInc("trig_flag_inc", objectFactory<FlagIncTrigger>());
const ObjectKindRegistration kDec("trig_flag_dec", objectFactory<FlagDecTrigger>());
const ObjectKindRegistration kObj("trig_obj_flag_set", objectFactory<FlagObjSetTrigger>());
const ObjectKindRegistration kBlock("trig_block_flag_set", objectFactory<FlagBlockSetTrigger>());
const ObjectKindRegistration kInteractive("trig_intr_flag_set", objectFactory<FlagSetInteractive>());

using FlagTrigger::kMaxSize;

PropertyDescriptor setToRow(int32_t& setTo)
{
    return numberProperty(PropInt32, "Set To", INT32_MIN, INT32_MAX, &setTo, 0);
}
PropertyDescriptor onceRow(bool& once) { return numberProperty(PropBool, "Trigger only Once", 0, 0, &once, 1); }

} // namespace

// The length is counted with size(), so a name of 64 bytes passes and one of 65 is refused, and
// characters that take several bytes in UTF-8 use the limit up sooner. Both refusals share one
// message, whose wording depends on whether the name is empty.
bool FlagTrigger::acceptsFlagName(const std::string& flagName, const char* kindName, int32_t col, int32_t row)
{
    if (!flagName.empty() && flagName.size() <= std::size_t(kMaxFlagLength))
        return true;
    logWarning(std::string(kindName) + " at (" + std::to_string(col) + ", " + std::to_string(row) + "): "
        + (flagName.empty() ? "no flag name" : "a flag name longer than " + std::to_string(kMaxFlagLength) + " bytes")
        + "; the trigger is left out");
    return false;
}

void FlagTrigger::writeFlag(AreaObject& area, const std::string& flagName, int32_t value)
{
    setNamedFlag(area.world(), flagName, value);
}

PropertyDescriptor FlagTrigger::flagRow(std::string& flagName)
{
    return textProperty("Flag", kMaxFlagLength, &flagName, "");
}

void FlagTrigger::drawTag(const AreaObject& area, const char* tag)
{
    Objects::drawAreaLabel(area.col, area.row, area.areaWidth, area.areaHeight, kLabelColour, tag, "", false);
}

// Defined here rather than in the header because it needs setToRow, which is local to this file.
// Other files can link against it only through the explicit instantiations at the end.
template <class Base> std::vector<PropertyDescriptor> FlagWriter<Base>::setterRows()
{
    return {
        FlagTrigger::flagRow(flagName), setToRow(setTo), this->widthProperty(kMaxSize), this->heightProperty(kMaxSize)};
}

FlagSetTrigger::FlagSetTrigger(int32_t col, int32_t row)
    : FlagWriter("trig_flag_set", "FlgSet", col, row, 1)
{
}

FlagStompSetTrigger::FlagStompSetTrigger(int32_t col, int32_t row)
    : FlagWriter("trig_stomp_flag_set", "StmpSet", col, row, 1)
{
}

void FlagStompSetTrigger::whileInside()
{
    // The flag is written on each call that finds stompHit set, so being inside is not enough by
    // itself. Without a world there is no player to ask, and nothing is written.
    const World* stage = world();
    if (stage && stage->player().stompHit)
        writeFlag();
}

// The sign of step picks the kind name and the tag: 1 gives "trig_flag_inc" and "FlgInc", -1 gives
// "trig_flag_dec" and "FlgDec".
FlagStepTrigger::FlagStepTrigger(int32_t col, int32_t row, int32_t step)
    : FlagWriter(step > 0 ? "trig_flag_inc" : "trig_flag_dec", step > 0 ? "FlgInc" : "FlgDec", col, row, 1)
    , step(step)
{
}

SerialFieldList FlagStepTrigger::fields()
{
    return {makeStringField(flagName), makeInt32Field(areaWidth), makeInt32Field(areaHeight)};
}

std::vector<PropertyDescriptor> FlagStepTrigger::editorProperties()
{
    return {FlagTrigger::flagRow(flagName), widthProperty(kMaxSize), heightProperty(kMaxSize)};
}

void FlagStepTrigger::onEnter()
{
    // Only the sign of step counts; its size is not passed on, so a step of 5 would still call the
    // increment once.
    if (step > 0)
        (void)incrementNamedFlag(world(), flagName);
    else
        (void)decrementNamedFlag(world(), flagName);
}

FlagObjSetTrigger::FlagObjSetTrigger(int32_t col, int32_t row)
    : FlagOnceWriter("trig_obj_flag_set", "OFlgSet", col, row)
{
}

SerialFieldList FlagObjSetTrigger::fields()
{
    SerialFieldList list = setterFields();
    // These follow the four setter fields, giving flag, value, width, height, kind name, kind
    // number, once. Changing the order would misread stored triggers. The kind number has no
    // editor row.
    for (const SerialField& field : {makeStringField(kindName), makeInt32Field(kind), makeBoolField(once)})
        list.push_back(field);
    return list;
}

std::vector<PropertyDescriptor> FlagObjSetTrigger::editorProperties()
{
    return {FlagTrigger::flagRow(flagName),
        textProperty("Triggering Object type\n(Blank for all objects)", FlagTrigger::kMaxNameLength, &kindName, ""),
        setToRow(setTo), widthProperty(kMaxSize), heightProperty(kMaxSize), onceRow(once)};
}

FlagBlockSetTrigger::FlagBlockSetTrigger(int32_t col, int32_t row)
    : FlagOnceWriter("trig_block_flag_set", "BFlgSet", col, row)
{
}

SerialFieldList FlagBlockSetTrigger::fields()
{
    SerialFieldList list = setterFields();
    for (const SerialField& field :
        {makeStringField(tileName), makeInt16Field(tileType), makeBoolField(once), makeBoolField(invert)})
        list.push_back(field);
    return list;
}

std::vector<PropertyDescriptor> FlagBlockSetTrigger::editorProperties()
{
    return {FlagTrigger::flagRow(flagName),
        textProperty("Triggering Block type\n(Blank for all blocks)", FlagTrigger::kMaxNameLength, &tileName, ""),
        setToRow(setTo), widthProperty(kMaxSize), heightProperty(kMaxSize), onceRow(once),
        numberProperty(PropBool, "Trigger while the block is not there", 0, 0, &invert, 0)};
}

FlagSetInteractive::FlagSetInteractive(int32_t col, int32_t row)
    : FlagWriter("trig_intr_flag_set", "IntrFlg", col, row, 1, 1)
{
}

// A new base for FlagWriter needs its own line here if its class calls setterRows, or the program
// will not link.
template class FlagWriter<TriggerObject>;
template class FlagWriter<InteractiveObject>;
template class FlagWriter<ObjTriggerObject>;
template class FlagWriter<BlockTriggerObject>;
