/*
 * Hands a chosen background set and a vertical offset to the world when its area is entered. The
 * style is an index into one table of names, which the editor's choices, the label and the range
 * check in onEnter() share.
 */
#include "objects/kinds/BGSetter.h"

#include "core/Log.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FreetypeRenderer.h"
#include "render/TextStyle.h"
#include "world/World.h"

#include <string>

namespace {

const ObjectKindRegistration kSetter("bg_changer", objectFactory<BGSetter>());

bool inTable(int32_t style) { return style >= 0 && style < int32_t(BGSetter::backgroundSetNames.size()); }

} // namespace

// The position in this table is the number kept in `style` and passed to the world, so reordering
// entries would change what existing setters select.
const std::array<const char*, 10> BGSetter::backgroundSetNames
    = {"Blue Sky", "Dark Blue Caves", "Red Lava", "Green Ancient Ruins", "Pitch Black", "Scrapyard Overworld",
        "Scrapyard Underworld", "Dark Ruin", "Dark Dark Ruin", "Undeground Ocean"};

BGSetter::BGSetter(int32_t col, int32_t row)
    : TriggerObject(col, row, 1)
{
}

SerialFieldList BGSetter::fields()
{
    // `reserved` is stored but has no row in the editor.
    return {makeInt32Field(style), makeInt32Field(areaWidth), makeInt32Field(areaHeight), makeInt32Field(yOffset),
        makeInt32Field(reserved)};
}

std::vector<PropertyDescriptor> BGSetter::editorProperties()
{
    std::vector<PropertyChoice> sets;
    for (size_t i = 0; i < backgroundSetNames.size(); ++i)
        sets.push_back({backgroundSetNames[i], int32_t(i)});
    return {choiceProperty("Style", &style, 0, std::move(sets)),
        numberProperty(PropInt32, "Width", 1, kMaxSize, &areaWidth, 1),
        numberProperty(PropInt32, "Height", 1, kMaxSize, &areaHeight, 1),
        numberProperty(PropInt32, "Y Offset", -65535, 65535, &yOffset, -60)};
}

void BGSetter::onEnter()
{
    // Checked first, so a bad index changes neither the set nor the offset.
    if (!inTable(style)) {
        logWarning("The background setter at (" + std::to_string(col) + ", " + std::to_string(row) + ") names set "
            + std::to_string(style) + ", which is not one of the " + std::to_string(backgroundSetNames.size())
            + "; the background is left as it is");
        return;
    }
    World* stage = world();
    if (!stage)
        return;
    stage->setBackground(style);
    // With yOffset -60 in row 10 the offset is -60 - 80 = -140. The 64-bit arithmetic keeps
    // extreme stored values from overflowing before the conversion.
    stage->setBackgroundOffset(int32_t(int64_t(yOffset) - int64_t(row) * 8));
}

void BGSetter::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, kLabelColour, "BG Set", "", false);
    // A copy, so that removing the outline does not alter the shared style.
    TextStyle plain = gTextStyleLeft;
    plain.outline = 0;
    TextBounds bounds;
    // A set outside the table shows as "?".
    const std::string name = inTable(style) ? backgroundSetNames[size_t(style)] : "?";
    fontRenderer().drawString(&bounds, float(col) * 32.0f + 4.0f, float(row) * 32.0f + 32.0f, name, &plain);
}
