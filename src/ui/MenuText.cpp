#include "ui/MenuText.h"

#include "render/TextTable.h"

namespace {

TextStyle withAlign(TextStyle style, int32_t align)
{
    style.align = align;
    return style;
}

// The style with the opacity of both its colours scaled by alpha.
TextStyle faded(TextStyle style, uint8_t alpha)
{
    const auto scale = [alpha](uint32_t argb) { return ((argb >> 24) * alpha / 255u) << 24 | (argb & 0xFFFFFFu); };
    style.colour = scale(style.colour);
    style.outlineColour = scale(style.outlineColour);
    return style;
}

struct CreditLine
{
    float x;
    float dy;
    const char* key;
    bool heading;
};
constexpr CreditLine kCreditLines[] = {
    {160, 0, "cr head design", true},
    {320, 0, "cr head prog", true},
    {480, 0, "cr head art", true},
    {160, 18, "cr name pelk", false},
    {320, 18, "cr name drusa", false},
    {480, 18, "cr name wemo", false},
    {160, 46, "cr head music", true},
    {320, 46, "cr head bass", true},
    {480, 46, "cr head guitar", true},
    {160, 64, "cr name tiroa", false},
    {320, 64, "cr name galm", false},
    {480, 64, "cr name osko", false},
    {320, 92, "cr head spec", true},
    {320, 110, "cr name spec1", false},
    {320, 128, "cr name spec2", false},
    {320, 146, "cr name spec3", false},
    {320, 172, "cr sound notice", false},
    {320, 190, "cr sound notice2", false},
};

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
    // A dark rose: set off from the black of the chosen value, yet at 3:1 against the pale wall (a
    // faded 0xB09090 stood at 1.5:1 there and hardly read).
    style.colour = 0xFF603838u;
    style.outlineColour = 0xFF808080u;
    style.shadow = 1;
    return withAlign(style, align);
}

TextStyle menuRowStyle(bool highlighted, int32_t align)
{
    return highlighted ? menuHighlightStyle(align) : menuNormalStyle(align);
}

TextStyle menuCentredLightStyle()
{
    // White glyphs vanish on the pale menu wall: the black outline pass is what makes them read.
    TextStyle style = withAlign(gTextStyleLeft, kAlignCentred);
    style.outline = 1;
    return style;
}

TextBounds drawMenuText(float x, float y, const char* key, const TextStyle& style)
{
    TextBounds bounds;
    textTable().drawByKey(&bounds, x, y, key, &style);
    return bounds;
}

void drawCreditLines(float titleY, uint8_t alpha)
{
    const TextStyle heading = faded(menuNormalStyle(kAlignCentred), alpha);
    const TextStyle name = faded(menuCentredLightStyle(), alpha);
    const TextBounds title = drawMenuText(kMenuCentreX, titleY, "menu credits", heading);
    // The title's height places the lines below it.
    const float y0 = title.bottom - title.top + titleY;
    for (const CreditLine& line : kCreditLines)
        drawMenuText(line.x, y0 + line.dy, line.key, line.heading ? heading : name);
}
