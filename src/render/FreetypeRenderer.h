#pragma once
// The text renderer every text of the game is drawn through: glyphs rasterised with FreeType from
// the face of the current font, packed once each into the alpha-only "dynafont" texture, and drawn
// as one quad per glyph through the sprite render, with optional outline and shadow passes. Texts
// are UTF-16. Reached with fontRenderer(), `Current<FreetypeRenderer>`: a test installs its own
// double with a scope; GUI thread only.

#include "core/Current.h"
#include "render/TextStyle.h"

#include <string>

// Font types of setFont.
constexpr int kFontNone = 0;
constexpr int kFontEnglish = 1;
constexpr int kFontJapanese = 2;

// Every call's point (x, y) is the pen position of the first glyph: x the left end of the first
// line before alignment, y its baseline, in the sprite render's view pixels. A text ends after
// `count` units or at its first zero unit, whichever comes first. The draw and measure calls fill
// *out (which must not be null) and return it.
class FreetypeRenderer
{
public:
    virtual ~FreetypeRenderer() = default;

    // Switches to font type 1 (English) or 2 (Japanese); a type above 2 means 1, the current type
    // changes nothing. A change empties the glyph cache; glyphs return on demand.
    virtual void setFont(int type) = 0;
    // Copies the glyphs cached since the last upload into "dynafont". Called once per frame before
    // drawing; when the texture does not exist yet, everything stays pending.
    virtual void uploadGlyphs() = 0;
    // "dynafont" was made anew and holds no glyph yet: every cached glyph is forgotten, so each
    // comes back (and is uploaded again) the next time a text draws it.
    virtual void atlasCreated() = 0;
    // Rasterises and places every glyph of the text that is not cached yet.
    virtual void cacheGlyphs(const char16_t* text, unsigned count) = 0;
    // Narrow (UTF-8) text to UTF-16: `text.size() + 1` units, zero-filled after the converted text.
    virtual void toWide(std::u16string& out, const std::string& text) = 0;
    // toWide, then drawWide.
    virtual TextBounds* drawString(TextBounds* out, float x, float y, const std::string& text, const TextStyle* style)
        = 0;
    // cacheGlyphs, then layoutDraw.
    virtual TextBounds* drawWide(
        TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style)
        = 0;
    // Lays the text out and submits its quads.
    virtual TextBounds* layoutDraw(
        TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style)
        = 0;
    // The bounds layoutDraw would return; submits nothing.
    virtual TextBounds* measure(
        TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style)
        = 0;
};

// The stand-in is the process's own text renderer (render/FTRInternal.h), made on first use: one
// glyph cache over the one "dynafont" texture, which the frame runner uploads and the controller
// resets when the texture is made anew. Nobody installs another in the game; tests install doubles.
template <> FreetypeRenderer& Current<FreetypeRenderer>::standIn();

inline FreetypeRenderer& fontRenderer() { return Current<FreetypeRenderer>::get(); }
