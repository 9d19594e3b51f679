#include "ui/MenuText.h"

#include "render/TextTable.h"

namespace {

TextStyle withAlign(TextStyle style, int32_t align)
{
    style.align = align;
    return style;
}

} // namespace

TextStyle menuNormalStyle(int32_t align)
{
    TextStyle style;
    style.outlineColour = 0xFF808080u;
    style.shadow = 1;
    return withAlign(style, align);
}

TextStyle menuHighlightStyle(int32_t align)
{
    TextStyle style;
    style.outlineColour = 0xFF82E27Du;
    style.outline = 1;
    return withAlign(style, align);
}

TextStyle menuDimStyle(int32_t align)
{
    TextStyle style;
    style.colour = 0xFFB09090u;
    style.outlineColour = 0xFF808080u;
    style.shadow = 1;
    return withAlign(style, align);
}

TextStyle menuRowStyle(bool highlighted, int32_t align)
{
    return highlighted ? menuHighlightStyle(align) : menuNormalStyle(align);
}

TextStyle menuCentredLightStyle() { return withAlign(gTextStyleLeft, kAlignCentred); }

TextBounds drawMenuText(float x, float y, const char* key, const TextStyle& style)
{
    TextBounds bounds;
    gTextTable.drawByKey(&bounds, x, y, key, &style);
    return bounds;
}
