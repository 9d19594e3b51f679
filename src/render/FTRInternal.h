#pragma once
// The font renderer on FreeType: one face of an embedded font at 20 pixels, a glyph cache keyed by
// glyph index, shelf packing into the 1024 x 1024 "dynafont" atlas, and the pending bitmaps that
// the next upload copies into the texture. The Japanese face has no Latin letters, digits or
// Western punctuation, so the Japanese font takes the characters it lacks from the English face
// (their glyph indices carry kFallbackGlyph). The game's instance is the stand-in of fontRenderer(); tests make their
// own and point them at their own sprite render and texture manager. GUI thread only.

#include "render/FreetypeRenderer.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class GLTextureManager;
class SpriteRender;
struct FT_LibraryRec_;
struct FT_FaceRec_;

// Where one glyph's bitmap sits relative to the pen and in the atlas.
struct GlyphInfo
{
    // Pixels from the baseline up to the bitmap's top row.
    int32_t top = 0;
    // Pixels from the pen to the bitmap's left column.
    int32_t left = 0;
    // 26.6 fixed point (1/64 pixel).
    int32_t advanceX = 0;
    int32_t advanceY = 0;
    uint32_t width = 0;
    uint32_t rows = 0;
    // The bitmap's top-left texel in the atlas.
    int32_t atlasX = 0;
    int32_t atlasY = 0;
};

// One row band of the atlas: glyphs no taller than `height` are placed left to right.
struct GlyphShelf
{
    int32_t y = 0;
    int32_t height = 0;
    // The next free column.
    int32_t fillX = 0;

    bool operator==(const GlyphShelf&) const = default;
};

class FTRInternal : public FreetypeRenderer
{
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr int kPixelHeight = 20;
    static constexpr int kFirstShelfHeight = 32;
    // Marks a glyph index as one of the fallback face.
    static constexpr uint32_t kFallbackGlyph = 0x80000000u;

    // What the renderer draws into and uploads to; a null member means the engine renderer's own,
    // looked up at each call.
    struct Targets
    {
        SpriteRender* sprites = nullptr;
        GLTextureManager* textures = nullptr;
    };

    // Line advance, descent and ascent at a scale, in pixels.
    struct LineMetrics
    {
        float lineAdvance = 0;
        float descent = 0;
        float ascent = 0;
    };

    struct AtlasSpot
    {
        int32_t x = 0;
        int32_t y = 0;
    };

    FTRInternal();
    explicit FTRInternal(Targets targets);
    ~FTRInternal() override;
    FTRInternal(const FTRInternal&) = delete;
    FTRInternal& operator=(const FTRInternal&) = delete;

    void setFont(int type) override;
    void uploadGlyphs() override;
    void atlasCreated() override;
    void cacheGlyphs(const char16_t* text, unsigned count) override;
    void toWide(std::u16string& out, const std::string& text) override;
    TextBounds* drawString(TextBounds* out, float x, float y, const std::string& text, const TextStyle* style) override;
    TextBounds* drawWide(
        TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style) override;
    TextBounds* layoutDraw(
        TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style) override;
    TextBounds* measure(
        TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style) override;

    // Places a glyph of width x rows pixels: the first shelf (in ascending height) tall enough
    // takes it, a new shelf of that height opens when its row is full, a taller shelf class opens
    // when none is tall enough. Nothing when the atlas has no rows left for a new shelf (or the
    // glyph is wider than the atlas); nothing is then changed.
    std::optional<AtlasSpot> allocShelf(uint32_t width, uint32_t rows);
    LineMetrics lineMetrics(float scale) const;

    int fontType() const { return type_; }
    // FreeType's glyph index of a code point in the current face; when that face has none, the
    // fallback face's index with kFallbackGlyph set; 0 when neither has one or no font is set.
    uint32_t glyphIndex(char32_t codePoint) const;
    // The cached glyph, or null.
    const GlyphInfo* cachedGlyph(uint32_t index) const;
    size_t cachedCount() const { return cache_.size(); }
    const std::vector<GlyphShelf>& shelves() const { return shelves_; }
    int nextFreeRow() const { return nextRow_; }
    // Glyphs waiting for the next upload.
    size_t pendingCount() const { return queue_.size(); }
    // How many times the atlas ran full and was started over.
    unsigned flushCount() const { return generation_; }

private:
    struct Quad
    {
        UvRect uv;
        float x = 0;
        float y = 0;
    };

    // Lays out the text into `out`; records the quads in quads_ when `record` is set. Glyphs
    // missing from the cache are cached on the way, so a text drawn after the atlas was started
    // over still shows; when that starts the atlas over during the text, it is laid out once more.
    float layout(
        TextBounds& out, float x, float y, const char16_t* text, int count, const TextStyle& style, bool record);
    const GlyphInfo& cacheOne(uint32_t index);
    // Forgets every glyph and starts packing from the top; the texels stay until overwritten.
    void resetPacking();
    void flush();
    void releaseFont();
    // The face that holds a glyph index, and the index within it.
    std::pair<FT_FaceRec_*, uint32_t> faceOf(uint32_t index) const;
    float kerning(uint32_t previous, uint32_t current) const;
    SpriteRender* spriteTarget() const;
    GLTextureManager* textureTarget() const;

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    FT_FaceRec_* fallback_ = nullptr;
    int type_ = kFontNone;
    std::map<uint32_t, GlyphInfo> cache_;
    // Coverage bytes of each pending glyph, rows from the top, `width` bytes a row; empty when the
    // bitmap's pixel mode is one the atlas does not take (nothing is copied for it).
    std::map<uint32_t, std::vector<uint8_t>> pending_;
    std::deque<uint32_t> queue_;
    int nextRow_ = 0;
    std::vector<GlyphShelf> shelves_;
    Targets targets_;
    unsigned generation_ = 0;
    std::vector<Quad> quads_;
};
