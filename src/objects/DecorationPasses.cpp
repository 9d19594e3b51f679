/*
 * Builds the five editor rows that animated and static decorations share, one for the picture and
 * four for numbers.
 */
#include "objects/DecorationPasses.h"

#include <utility>

std::vector<PropertyDescriptor> decorationProperties(const char* label,
    std::shared_ptr<Objects::CustomSettingObject> picker, int32_t* xOffset, int32_t* yOffset, bool* flipX,
    int32_t* startTick)
{
    std::vector<PropertyDescriptor> rows(5);
    // This row is filled by hand because its value is edited through the picker, not through a
    // number pointer; a null picker leaves it without a control.
    rows[0].kind = PropCustom;
    rows[0].label = label;
    rows[0].custom = std::move(picker);
    rows[1] = numberProperty(PropInt32, "X offset", -kDecorationMaxOffset, kDecorationMaxOffset, xOffset, 0);
    rows[2] = numberProperty(PropInt32, "Y offset", -kDecorationMaxOffset, kDecorationMaxOffset, yOffset, 0);
    rows[3] = numberProperty(PropBool, "Flip X", 0, 1, flipX, 0);
    rows[4] = numberProperty(PropInt32, "Start on Frame", 0, kDecorationMaxStartTick, startTick, 0);
    return rows;
}
