/*
 * On each update, looks up the objects filed over the area and tells notice whether one besides
 * the trigger itself matches the kind.
 */
#include "objects/ObjTriggerObject.h"

#include "objects/ObjectTypeRegistry.h"
#include "world/ObjectHost.h"
#include "world/WorldObjects.h"

#include <algorithm>

SerialFieldList ObjTriggerObject::fields()
{
    SerialFieldList list = AreaTrigger::fields();
    list.push_back(makeStringField(kindName));
    list.push_back(makeInt32Field(kind));
    return list;
}

void ObjTriggerObject::reset()
{
    // With no name the stored kind stays as it is, and 0 matches any object.
    if (!kindName.empty())
        kind = ObjectTypeRegistry::instance().typeByName(kindName.c_str());
}

void ObjTriggerObject::update()
{
    if (areaWidth < 1 || areaHeight < 1) {
        notice(false);
        return;
    }
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const ObjectHost* stage = host();
    if (!stage)
        return;
    // The far corner is inclusive: column 5 with width 3 asks for columns 5 to 7. The sum is made
    // in 64 bits and clamped, so it cannot overflow.
    const std::vector<ObjectEntry> found = stage->objects().entriesInRect(
        col, row, clamp32(int64_t(col) + areaWidth - 1), clamp32(int64_t(row) + areaHeight - 1));
    // The trigger's own rectangle always meets its area; it never counts itself.
    const bool entered = std::any_of(found.begin(), found.end(),
        [this](const ObjectEntry& entry) { return entry.object.get() != this && (kind == 0 || entry.type == kind); });
    notice(entered);
}
