// The demo stages' objects. op01: the decorations on and around the first stretch of ground (on
// top of it, on the pit's walls, laid over a ground tile, painted behind); w1: one hanging from the
// floating ledge.

#include "DemoObjects.h"

#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

struct Setting
{
    const char* label;
    PropertyValue value;
};

PropertyValue number(int32_t n)
{
    PropertyValue value;
    value.number = n;
    return value;
}

PropertyValue text(std::string s)
{
    PropertyValue value;
    value.text = std::move(s);
    return value;
}

// The record of a kind at a cell with the named properties set; a label the kind lacks is a
// mistake in this file and is reported.
ObjectRecord placed(const char* kindName, int32_t col, int32_t row, const std::vector<Setting>& settings = {})
{
    auto& registry = ObjectTypeRegistry::instance();
    const ObjectType kind = registry.typeByName(kindName);
    const ObjectFactory factory = registry.factoryOf(kind);
    if (!factory) {
        std::fprintf(stderr, "demo objects: no kind \"%s\"\n", kindName);
        return {};
    }
    std::unique_ptr<Objects::GameObject> object = factory(col, row);
    const std::vector<PropertyDescriptor> rows = object->editorProperties();
    for (const Setting& setting : settings) {
        bool found = false;
        for (const PropertyDescriptor& row : rows) {
            if (std::string(row.label) == setting.label) {
                applyPropertyValue(row, setting.value);
                found = true;
            }
        }
        if (!found)
            std::fprintf(stderr, "demo objects: %s has no property \"%s\"\n", kindName, setting.label);
    }
    object->afterLoad();
    return makeObjectRecord(kind, *object);
}

} // namespace

std::vector<ObjectRecord> demoStageObjects(const std::string& stage)
{
    if (stage == "op01") {
        return {
            // On the ground the player starts on: one to walk through, one that breaks underfoot.
            placed("deco_top", 6, 6, {{"Render ID", number(52)}}),
            placed("deco_top", 8, 6, {{"Can Touch", number(0)}, {"Render ID", number(53)}}),
            // Laid over a ground tile: digging it shows the tile's damage through the picture.
            placed("deco_over", 3, 7, {{"Render ID", number(54)}}),
            // On the walls of the pit to the right and hanging from its ceiling.
            placed("deco_right", 9, 7, {{"Render ID", number(55)}}),
            placed("deco_left", 17, 7, {{"Render ID", number(56)}}),
            // A decoration that falls when the ground under it is dug away.
            placed("deco_top", 19, 6, {{"Will Fall", number(1)}, {"Render ID", number(58)}}),
            // Pictures painted behind the tiles above the start.
            placed("deco_under", 4, 3, {{"Render ID", number(59)}}),
            placed("deco_under_dark", 6, 3, {{"Render ID", number(60)}}),
        };
    }
    if (stage == "w1") {
        // Hanging under the floating ledge the player walks beneath.
        return {placed("deco_bottom", 14, 6, {{"Render ID", number(57)}})};
    }
    (void)text;
    return {};
}
