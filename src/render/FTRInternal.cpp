/*
 * Turns text into textured quads: FreeType renders a glyph when it is first needed, a shelf packer
 * gives it a place in one atlas, and sprites are submitted that refer to that place. setFont has
 * to open a face first; after that the draw and measure calls go through layout, which caches
 * missing glyphs with cacheOne. The pixels take a separate path: cacheOne leaves them in pending_
 * and queue_, and uploadGlyphs later copies them into the atlas texture. When the atlas is full,
 * flush forgets the placements and raises generation_, which makes layout run the text again.
 */
#include "render/FTRInternal.h"

#include "core/FatalError.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/Utf16.h"
#include "platform/EmbeddedResources.h"
#include "render/GLTextureManager.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

// The game's one font renderer, built before start-up and kept until the process ends.
FTRInternal theFontRenderer;

// Units of the text before `count` and before its first zero unit.
size_t textLength(const char16_t* text, int count)
{
    // Negative counts must stop here, because the cast to size_t below would turn them into huge
    // limits.
    if (!text || count <= 0)
        return 0;
    size_t n = 0;
    while (n < size_t(count) && text[n] != 0)
        ++n;
    return n;
}

// The slot's bitmap as coverage bytes, rows from the top: 256 grey levels byte for byte, one bit
// per pixel as 0xFF or 0x00 (most significant bit first); any other form gives nothing.
std::vector<uint8_t> coverageOf(const FT_Bitmap& bitmap)
{
    std::vector<uint8_t> out;
    const size_t width = bitmap.width;
    const size_t rows = bitmap.rows;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (width == 0 || rows == 0 || !bitmap.buffer || !(grey || mono))
        return out;
    out.resize(width * rows);
    // A negative pitch means the buffer holds its rows from the bottom.
    const long pitch = bitmap.pitch;
    for (size_t row = 0; row < rows; ++row) {
        // Rows are stepped by the size of the pitch, not by the width, because a row may end in
        // padding. With a pitch of -8 and 3 rows, target row 0 is read from source row 2, at byte
        // 16.
        const long sourceRow = pitch >= 0 ? long(row) : long(rows - 1 - row);
        const uint8_t* source = bitmap.buffer + sourceRow * std::labs(pitch);
        uint8_t* target = &out[row * width];
        if (grey) {
            std::copy(source, source + width, target);
            continue;
        }
        // Eight pixels share a byte: column 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
        for (size_t column = 0; column < width; ++column)
            target[column] = (source[column >> 3] & (0x80 >> (column & 7))) ? 0xFF : 0x00;
    }
    return out;
}

// A face on the bytes of an embedded font resource, at the game's pixel height.
FT_Face openFace(FT_Library library, const char* resource)
{
    // FreeType reads from these bytes for as long as the face is open and does not copy them, so
    // they must outlive the face.
    const std::span<const uint8_t> bytes = findRawResource(resource);
    FT_Face face = nullptr;
    if (bytes.empty() || FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0)
        fatalError(std::string("the font resource ") + resource + " cannot be opened");
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face, 0, FTRInternal::kPixelHeight);
    return face;
}

// Offsets of the outline pass, in submission order.
constexpr float kOutlineOffsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}};

} // namespace

template <> FreetypeRenderer& Current<FreetypeRenderer>::standIn() { return theFontRenderer; }

FTRInternal::FTRInternal()
    : FTRInternal(Targets())
{
}

FTRInternal::FTRInternal(Targets targets)
    : targets_(targets)
{
    // Only the packing state is prepared here. FreeType starts in setFont; as long as there is no
    // face, layout moves over the text without caching or recording glyphs.
    resetPacking();
}

FTRInternal::~FTRInternal() { releaseFont(); }

void FTRInternal::releaseFont()
{
    // Releasing the library releases its face too.
    if (library_)
        FT_Done_FreeType(library_);
    library_ = nullptr;
    face_ = nullptr;
    fallback_ = nullptr;
}

void FTRInternal::resetPacking()
{
    cache_.clear();
    pending_.clear();
    queue_.clear();
    // One empty shelf, starting at row 1 and column 1, with nextRow_ just below it. Placements,
    // waiting pixels and shelves are reset together, since an entry left in one of them would
    // refer to a place that is about to be given away again.
    shelves_.assign(1, GlyphShelf {1, kFirstShelfHeight, 1});
    nextRow_ = 1 + kFirstShelfHeight;
}

void FTRInternal::atlasCreated() { resetPacking(); }

void FTRInternal::flush()
{
    resetPacking();
    // A layout in progress compares this number to find out that the places it has already
    // recorded are void. The other callers of resetPacking leave it alone, because only flush can
    // be reached from inside a layout.
    ++generation_;
    logMessage("The glyph atlas is full: its glyphs are cached again as they are drawn");
}

void FTRInternal::setFont(int type)
{
    if (type > kFontJapanese)
        type = kFontEnglish;
    if (type == type_)
        return;
    // Glyph indices belong to one font, so cached entries would name different glyphs in the next
    // one. The old library is released before library_ is overwritten below.
    resetPacking();
    releaseFont();
    type_ = type;
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        fatalError("FreeType cannot be started");
    }
    const char* resource = type == kFontEnglish ? "DYNAFONT_EN" : type == kFontJapanese ? "DYNAFONT_JP" : "";
    if (findRawResource(resource).empty())
        fatalError("font type " + std::to_string(type) + " has no font resource");
    face_ = openFace(library_, resource);
    if (type == kFontJapanese)
        fallback_ = openFace(library_, "DYNAFONT_EN");
}

uint32_t FTRInternal::glyphIndex(char32_t codePoint) const
{
    if (!face_)
        return 0;
    // FreeType answers 0 for a character the face does not have. If the fallback face lacks it
    // too, the result stays 0 and the main face's missing-glyph shape is drawn.
    const uint32_t index = FT_Get_Char_Index(face_, FT_ULong(codePoint));
    if (index != 0 || !fallback_)
        return index;
    // The flag bit keeps the two faces apart in the cache: glyph 57 of the fallback face and glyph
    // 57 of the main face get different keys. faceOf takes the bit off again before FreeType sees
    // the index.
    const uint32_t other = FT_Get_Char_Index(fallback_, FT_ULong(codePoint));
    return other != 0 ? other | kFallbackGlyph : 0;
}

std::pair<FT_FaceRec_*, uint32_t> FTRInternal::faceOf(uint32_t index) const
{
    if ((index & kFallbackGlyph) && fallback_)
        return {fallback_, index & ~kFallbackGlyph};
    return {face_, index};
}

float FTRInternal::kerning(uint32_t previous, uint32_t current) const
{
    const auto [face, first] = faceOf(previous);
    const auto [currentFace, second] = faceOf(current);
    // Glyphs of two different faces have no kerning pair.
    if (!face || face != currentFace || !FT_HAS_KERNING(face))
        return 0;
    // FreeType gives the kerning in 1/64 pixel, so a delta of -32 moves the pen back by half a
    // pixel, before the caller applies the text scale.
    FT_Vector delta {0, 0};
    FT_Get_Kerning(face, first, second, FT_KERNING_DEFAULT, &delta);
    return float(delta.x) / 64.0f;
}

const GlyphInfo* FTRInternal::cachedGlyph(uint32_t index) const
{
    const auto found = cache_.find(index);
    return found != cache_.end() ? &found->second : nullptr;
}

std::optional<FTRInternal::AtlasSpot> FTRInternal::allocShelf(uint32_t width, uint32_t rows)
{
    // Even an empty shelf keeps a column free on the left and needs two more on the right.
    if (width >= uint32_t(kAtlasSize - 3))
        return std::nullopt;
    const int32_t w = int32_t(width);
    // Capping the height keeps the doubling below from overflowing. A glyph as tall as the atlas
    // still gets no new shelf, because nextRow_ is at least 1.
    const int32_t r = int32_t(std::min<uint32_t>(rows, kAtlasSize));
    auto place = [w](GlyphShelf& shelf) {
        const AtlasSpot spot {shelf.fillX, shelf.y};
        // One column stays blank between neighbours: a glyph 10 wide placed at column 1 moves the
        // fill mark to 12.
        shelf.fillX += w + 1;
        return spot;
    };
    auto openShelf = [this](size_t at, int32_t height) -> GlyphShelf* {
        if (nextRow_ + height > kAtlasSize)
            return nullptr;
        const auto inserted = shelves_.insert(shelves_.begin() + ptrdiff_t(at), GlyphShelf {nextRow_, height, 1});
        nextRow_ += height + 1;
        // The list stays sorted: an equal-height shelf goes before the full one, a taller class
        // goes last. The stable sort only restates that.
        const GlyphShelf opened = *inserted;
        std::stable_sort(shelves_.begin(), shelves_.end(),
            [](const GlyphShelf& a, const GlyphShelf& b) { return a.height < b.height; });
        // Sorting may have moved the new shelf, so it is looked up by value; its starting row
        // makes it unique. The pointer holds only until the next insertion into shelves_.
        return &*std::find(shelves_.begin(), shelves_.end(), opened);
    };

    // Shelves are sorted by height, so the first one tall enough wastes the least space.
    for (size_t k = 0; k < shelves_.size(); ++k) {
        if (shelves_[k].height < r)
            continue;
        if (w + 2 < kAtlasSize - shelves_[k].fillX)
            return place(shelves_[k]);
        // A full shelf is followed by another of the same height, not by a search among taller
        // ones. The new shelf lands in front of the full one, so later searches meet it first.
        GlyphShelf* opened = openShelf(k, shelves_[k].height);
        return opened ? std::optional(place(*opened)) : std::nullopt;
    }
    // No shelf is tall enough, so the tallest height is doubled until the glyph fits: from 16, a
    // glyph of 50 rows gets 32, then 64.
    int32_t height = shelves_.empty() ? kFirstShelfHeight : shelves_.back().height;
    do
        height *= 2;
    while (height < r);
    GlyphShelf* opened = openShelf(shelves_.size(), height);
    return opened ? std::optional(place(*opened)) : std::nullopt;
}

const GlyphInfo& FTRInternal::cacheOne(uint32_t index)
{
    const auto [face, faceIndex] = faceOf(index);
    if (FT_Load_Glyph(face, faceIndex, FT_LOAD_DEFAULT) != 0)
        fatalError("glyph " + std::to_string(index) + " cannot be loaded");
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        fatalError("glyph " + std::to_string(index) + " cannot be rendered");
    const FT_GlyphSlot slot = face->glyph;
    GlyphInfo glyph;
    glyph.top = slot->bitmap_top;
    glyph.left = slot->bitmap_left;
    glyph.advanceX = int32_t(slot->advance.x);
    glyph.advanceY = int32_t(slot->advance.y);
    glyph.width = slot->bitmap.width;
    glyph.rows = slot->bitmap.rows;

    // The first failure may only mean that the atlas is full, so it is emptied and tried once
    // more. A second failure, on an empty atlas, means that the glyph itself is too large.
    std::optional<AtlasSpot> spot = allocShelf(glyph.width, glyph.rows);
    if (!spot) {
        flush();
        spot = allocShelf(glyph.width, glyph.rows);
    }
    if (spot) {
        glyph.atlasX = spot->x;
        glyph.atlasY = spot->y;
        // The pixels are copied now because the glyph slot belongs to the face, and loading the
        // next glyph overwrites it.
        pending_[index] = coverageOf(slot->bitmap);
    } else {
        // Larger than the whole atlas: it keeps its advance and draws no quad.
        logWarning("glyph " + std::to_string(index) + " is too large for the glyph atlas");
        glyph.width = 0;
        glyph.rows = 0;
    }
    // Queued only after a possible flush, which would have cleared the entry. Glyphs without
    // pixels, such as a space, are queued too and skipped by uploadGlyphs.
    queue_.push_back(index);
    // The reference must not be kept across another cacheOne call, which may flush and clear
    // cache_.
    return cache_[index] = glyph;
}

void FTRInternal::cacheGlyphs(const char16_t* text, unsigned count)
{
    if (!face_ || !text)
        return;
    const size_t n = textLength(text, int(std::min<unsigned>(count, unsigned(INT32_MAX))));
    for (size_t i = 0; i < n;) {
        // nextCodePoint moves i forward itself, by two units for a surrogate pair, which is why
        // the loop has no increment. The cache is keyed by glyph, so characters that share a glyph
        // share one entry.
        const uint32_t index = glyphIndex(nextCodePoint(text, n, i));
        if (!cache_.contains(index))
            cacheOne(index);
    }
}

SpriteRender* FTRInternal::spriteTarget() const
{
    if (targets_.sprites)
        return targets_.sprites;
    return currentSpriteRender();
}

GLTextureManager* FTRInternal::textureTarget() const
{
    if (targets_.textures)
        return targets_.textures;
    // The cast gives null when the current manager is of another class; uploadGlyphs then does
    // nothing.
    return dynamic_cast<GLTextureManager*>(gameRenderer().getTextureManager());
}

void FTRInternal::uploadGlyphs()
{
    if (queue_.empty())
        return;
    GLTextureManager* textures = textureTarget();
    // Without a usable atlas texture the function returns before clearing anything, so the waiting
    // glyphs are kept for a later call.
    GLTexture* atlas = textures ? textures->getTexture(NameHash("dynafont")) : nullptr;
    if (!atlas || !atlas->valid())
        return;
    std::vector<uint8_t> flipped;
    for (const uint32_t index : queue_) {
        const auto glyph = cache_.find(index);
        const auto bitmap = pending_.find(index);
        if (glyph == cache_.end() || bitmap == pending_.end() || bitmap->second.empty())
            continue;
        const GlyphInfo& g = glyph->second;
        if (g.width == 0 || g.rows == 0)
            continue;
        // The texture holds its rows from the bottom; the atlas counts them from the top.
        const size_t width = g.width;
        flipped.resize(bitmap->second.size());
        for (size_t row = 0; row < g.rows; ++row)
            std::copy_n(&bitmap->second[row * width], width, &flipped[(g.rows - 1 - row) * width]);
        // Position and row order are both turned over: with an atlas 512 high, a glyph at row 10
        // with 12 rows goes to 512 - 10 - 12 = 490.
        if (!atlas->upload(g.atlasX, atlas->height() - g.atlasY - int(g.rows), int(g.width), int(g.rows),
                GLTexture::Pixels::AlphaBytes, flipped))
            logWarning("glyph " + std::to_string(index) + " does not fit the glyph texture");
    }
    // Glyphs whose upload failed are dropped as well, so they are not tried again while they stay
    // cached.
    pending_.clear();
    queue_.clear();
}

void FTRInternal::toWide(std::u16string& out, const std::string& text)
{
    // UTF-8 never needs more UTF-16 units than it has bytes, so nothing is cut off.
    out = utf8ToUtf16(text);
    // Padding to the byte count plus one lets drawString pass the byte count as its limit. A
    // three-byte character becomes one unit followed by three zeros, and textLength stops at the
    // first zero.
    out.resize(text.size() + 1, u'\0');
}

TextBounds* FTRInternal::drawString(TextBounds* out, float x, float y, const std::string& text, const TextStyle* style)
{
    std::u16string wide;
    toWide(wide, text);
    return drawWide(out, x, y, wide.data(), int(std::min<size_t>(text.size(), INT32_MAX)), style);
}

TextBounds* FTRInternal::drawWide(
    TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style)
{
    // The layout caches every glyph it does not find, in text order, which is all that caching
    // the text first would do; one pass saves a glyph lookup per character.
    return layoutDraw(out, x, y, text, count, style);
}

FTRInternal::LineMetrics FTRInternal::lineMetrics(float scale) const
{
    // Each metric is ceil(10 x font units / units per EM) + 1, doubled and scaled; the quotient
    // is a single-precision float.
    auto metric = [this, scale](long fontUnits) {
        const float perEm = face_ && face_->units_per_EM ? float(face_->units_per_EM) : 0.0f;
        const float quotient = perEm > 0 ? float(10 * fontUnits) / perEm : 0.0f;
        return (std::ceil(quotient) + 1.0f) * 2.0f * scale;
    };
    if (!face_)
        return {metric(0), metric(0), metric(0)};
    // FreeType's descender is normally negative, below the baseline, hence the sign change. With
    // 1000 units per EM, a height of 1230 gives 12.3, rounded up to 13, then (13 + 1) x 2 = 28 at
    // scale 1.
    return {metric(face_->height), metric(-long(face_->descender)), metric(face_->ascender)};
}

float FTRInternal::layout(
    TextBounds& out, float x, float y, const char16_t* text, int count, const TextStyle& style, bool record)
{
    const float s = style.scale;
    const LineMetrics m = lineMetrics(s);
    const size_t n = textLength(text, count);
    // A flush in mid-text voids the quads recorded so far, so the text is laid out again from the
    // start. The second pass is the last, which keeps a text that overfills the atlas from looping
    // for ever.
    for (int attempt = 0;; ++attempt) {
        const unsigned generation = generation_;
        quads_.clear();
        out = TextBounds {x, y - m.descent, 0, y + m.ascent};
        float penX = x;
        float penY = y;
        uint32_t previous = 0;
        for (size_t i = 0; i < n;) {
            const char32_t codePoint = nextCodePoint(text, n, i);
            if (codePoint == U'\n') {
                penY += m.lineAdvance;
                penX = x;
                previous = glyphIndex(codePoint);
                out.bottom = penY + m.lineAdvance;
                continue;
            }
            // Skipped without touching the pen or the previous glyph, so "\r\n" counts as a single
            // line break.
            if (codePoint == U'\r')
                continue;
            const uint32_t index = glyphIndex(codePoint);
            // Zero means that there is no glyph to pair with, which is so at the start of the text
            // and after a missing glyph.
            if (previous != 0)
                penX += kerning(previous, index) * s;
            previous = index;
            if (!face_)
                continue;
            const GlyphInfo* glyph = cachedGlyph(index);
            if (!glyph)
                glyph = &cacheOne(index);
            if (record) {
                Quad quad;
                quad.uv = SheetSize(kAtlasSize, kAtlasSize)
                              .makeUvRect(float(glyph->atlasX) + 1.0f / kAtlasSize,
                                  float(glyph->atlasY) + 1.0f / kAtlasSize, float(glyph->width), float(glyph->rows));
                quad.uv.width *= s;
                quad.uv.height *= s;
                quad.x = penX + float(glyph->left) * s;
                quad.y = penY - float(glyph->top) * s;
                quads_.push_back(quad);
            }
            // Advances are in 1/64 pixel: 640 at scale 0.5 moves the pen by 5. This also happens
            // when nothing is recorded, so measuring and drawing agree on the width.
            penX += float(glyph->advanceX) / 64.0f * s;
            out.right = std::max(out.right, penX);
        }
        // Caching this text started the atlas over: glyphs laid out before that moved.
        if (generation_ == generation || attempt == 1)
            break;
    }
    // One offset for every line: the widest line decides.
    const float width = out.right - out.left;
    // Rounding down keeps the shift a whole number of pixels: a centred width of 101 gives -50.5,
    // so -51. The bounds are shifted here, but the quads are not; layoutDraw adds the returned
    // offset to them.
    const float offset = style.align == kAlignCentred ? std::floor(-width / 2)
        : style.align == kAlignRight                  ? std::floor(-width)
                                                      : 0.0f;
    out.left += offset;
    out.right += offset;
    return offset;
}

TextBounds* FTRInternal::layoutDraw(
    TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style)
{
    // Without a style the reference binds to a default one, whose lifetime it extends to the end
    // of the function.
    const TextStyle& st = style ? *style : TextStyle {};
    const float offset = layout(*out, x, y, text, count, st, true);

    SpriteRender* sprites = spriteTarget();
    // The bounds in out are already complete here, so the caller gets them even when nothing is
    // drawn.
    if (!sprites || quads_.empty())
        return out;
    const uint32_t atlas = NameHash("dynafont").value;
    auto pass = [&](float dx, float dy, uint32_t colour) {
        for (const Quad& q : quads_)
            sprites->addText(q.x + offset + dx, q.y + dy, atlas, &q.uv, colour);
    };
    // Outline and shadow are submitted before the text itself and share outlineColour. With both
    // on, each glyph costs 8 + 1 + 1 = 10 sprites.
    if (st.outline)
        for (const Quad& q : quads_)
            for (const auto& d : kOutlineOffsets)
                sprites->addText(q.x + offset + d[0], q.y + d[1], atlas, &q.uv, st.outlineColour);
    if (st.shadow)
        pass(0.5f, 0.5f, st.outlineColour);
    pass(0, 0, st.colour);
    return out;
}

TextBounds* FTRInternal::measure(
    TextBounds* out, float x, float y, const char16_t* text, int count, const TextStyle* style)
{
    // Measuring records no quads but still caches missing glyphs, since their advances come from
    // the cache, so it can also fill the atlas and flush it.
    layout(*out, x, y, text, count, style ? *style : TextStyle {}, false);
    return out;
}
