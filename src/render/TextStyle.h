#pragma once
// How a text is drawn: alignment, glyph colour, the colour of the outline and shadow passes, scale
// and the two pass flags; plus the bounds record every text draw and measure call returns, and the
// three global styles callers copy and adjust. Plain values, copied freely; the globals are
// constant-initialised, so static initialisers elsewhere may read them.

#include <cstdint>

// Values of TextStyle::align.
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentred = 1;
constexpr int32_t kAlignRight = 2;

struct TextStyle
{
    int32_t align = kAlignLeft;
    // ARGB of the glyphs.
    uint32_t colour = 0xFF000000u;
    // ARGB of the outline and shadow passes.
    uint32_t outlineColour = 0xFFFFFFFFu;
    // Multiplies glyph sizes, advances, kerning and the line metrics.
    float scale = 0.5f;
    // Eight one-pixel offset copies in the outline colour under the glyphs.
    uint8_t outline = 0;
    // One copy in the outline colour half a pixel down and right, under the glyphs.
    uint8_t shadow = 0;

    // The default style: left-aligned black text with a white outline colour at half scale.
    constexpr TextStyle() = default;
    constexpr TextStyle(
        int32_t align_, uint32_t colour_, float scale_, uint8_t outline_, uint8_t shadow_, uint32_t outlineColour_)
        : align(align_)
        , colour(colour_)
        , outlineColour(outlineColour_)
        , scale(scale_)
        , outline(outline_)
        , shadow(shadow_)
    {
    }

    bool operator==(const TextStyle&) const = default;
};

// Screen pixels of the view the sprite render draws in.
struct TextBounds
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    bool operator==(const TextBounds&) const = default;
};

// White left-aligned text; black centred text; black right-aligned text.
extern constinit const TextStyle gTextStyleLeft;
extern constinit const TextStyle gTextStyleCentred;
extern constinit const TextStyle gTextStyleRight;
