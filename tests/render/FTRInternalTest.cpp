// The font renderer against FreeType itself: a second face opened on the same embedded bytes is the
// oracle for every position and size, the recording sprite render shows what was submitted, and a
// real GL context shows that the glyphs' ink lands where FreeType puts it.
#include "render/FTRInternal.h"

#include "core/FatalError.h"
#include "platform/EmbeddedResources.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/BasicCamera.h"
#include "render/GLSpriteRender.h"
#include "render/GLTextureManager.h"
#include "support/RecordingSpriteRender.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// FreeType's own view of a face: what the renderer must agree with.
class Oracle
{
public:
    // The ASSERT macros cannot be used in a constructor, so a failed open is recorded as a test
    // failure and the test body still runs.
    explicit Oracle(const char* resource)
    {
        const auto bytes = findRawResource(resource);
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        // FreeType does not copy a memory face. It reads glyphs out of these bytes for as long as
        // the face is open, so the resource must stay valid after this constructor returns.
        EXPECT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
        // A width of 0 means "same as the height", so glyphs are rasterised at a nominal 20
        // pixels. The renderer has to use the same size, or every comparison below fails.
        FT_Set_Pixel_Sizes(face, 0, 20);
    }
    // Closing the library also closes the faces opened from it, so there is no separate
    // FT_Done_Face.
    ~Oracle() { FT_Done_FreeType(library); }

    struct Glyph
    {
        int left, top, width, rows;
        float advance;
        std::vector<uint8_t> coverage; // rows from the top
    };
    uint32_t index(char32_t c) const { return FT_Get_Char_Index(face, c); }
    // Loading a glyph overwrites the face's single glyph slot, so everything needed is copied into
    // the result. That lets callers hold several glyphs at once.
    Glyph glyph(char32_t c) const
    {
        FT_Load_Glyph(face, index(c), FT_LOAD_DEFAULT);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& b = face->glyph->bitmap;
        // FreeType gives advances in 26.6 fixed point, so 704 becomes 704 / 64 = 11 pixels.
        Glyph g {face->glyph->bitmap_left, face->glyph->bitmap_top, int(b.width), int(b.rows),
            float(face->glyph->advance.x) / 64.0f, {}};
        // The pitch is the distance between bitmap rows in bytes and can exceed the width. Copying
        // row by row drops that padding, so callers find row r, column k at r * width + k.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                g.coverage.push_back(b.buffer[r * b.pitch + c]);
        return g;
    }
    float kerning(char32_t a, char32_t b) const
    {
        // The vector starts at zero, so a pair without kerning adds nothing to the pen.
        FT_Vector v {0, 0};
        FT_Get_Kerning(face, index(a), index(b), FT_KERNING_DEFAULT, &v);
        return float(v.x) / 64.0f;
    }
    // (ceil(10 * units / unitsPerEM) + 1) * 2 * scale
    float metric(long units, float scale) const
    {
        // With 1160 units in an em of 1000, 11.6 rounds up to 12, and (12 + 1) * 2 gives 26 at
        // scale 1 and 13 at scale 0.5. The scale is applied after the rounding, so metrics stay
        // exactly proportional to it.
        return (std::ceil(float(10 * units) / float(face->units_per_EM)) + 1) * 2 * scale;
    }
    float lineAdvance(float s) const { return metric(face->height, s); }
    // FreeType stores the descender as a negative number below the baseline; the sign is turned so
    // that the result is a positive distance.
    float descent(float s) const { return metric(-face->descender, s); }
    float ascent(float s) const { return metric(face->ascender, s); }

    // The quads of a one-line text as FreeType places them: (x, y, width, height) each.
    std::vector<std::array<float, 4>> quads(const std::u32string& text, float x, float y, float s) const
    {
        std::vector<std::array<float, 4>> out;
        float pen = x;
        char32_t previous = 0;
        for (char32_t c : text) {
            // Kerning belongs between two characters, so it moves the pen before the second one is
            // placed. The initial 0 marks that the first character has no predecessor.
            if (previous)
                pen += kerning(previous, c) * s;
            previous = c;
            const Glyph g = glyph(c);
            // Here y is the baseline and grows downwards, while the glyph's top is measured
            // upwards from the baseline. A top of 14 on a baseline at 40 puts the quad at 26.
            out.push_back({pen + float(g.left) * s, y - float(g.top) * s, float(g.width) * s, float(g.rows) * s});
            pen += g.advance * s;
        }
        return out;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// With outline and shadow both 0 a glyph gives a single sprite, which is why tests using this
// style can count sprites as glyphs.
TextStyle plainStyle(float scale = 1.0f, int32_t align = kAlignLeft)
{
    return TextStyle {align, 0xFF102030u, scale, 0, 0, 0xFF000000u};
}

class FTRInternalTest : public ::testing::Test
{
protected:
    void SetUp() override { fonts.setFont(kFontEnglish); }

    // The recorder is emptied first, so the result holds the sprites of this call alone. It is
    // returned by value and survives the next draw, which lets tests compare two drawings. The
    // text's box is left in bounds.
    std::vector<RecordedSprite> draw(const std::u16string& text, float x, float y, const TextStyle& style)
    {
        sprites.reset();
        fonts.drawWide(&bounds, x, y, text.data(), int(text.size()), &style);
        return sprites.sprites();
    }

    RecordingSpriteRender sprites;
    // The null texture manager means that there is no atlas to write to: glyphs are rasterised,
    // cached and queued, but stay pending. The recorder is declared earlier because this object is
    // given its address.
    FTRInternal fonts {FTRInternal::Targets {&sprites, nullptr}};
    Oracle english {"DYNAFONT_EN"};
    TextBounds bounds;
};

} // namespace

TEST_F(FTRInternalTest, SetFontKeepsTheCacheForTheSameTypeAndFallsBackToEnglish)
{
    const std::u16string text = u"Hello";
    fonts.cacheGlyphs(text.data(), unsigned(text.size()));
    ASSERT_EQ(fonts.cachedCount(), 4u) << "H, e, l, o";
    fonts.setFont(kFontEnglish);
    EXPECT_EQ(fonts.cachedCount(), 4u) << "the current type changes nothing";

    fonts.setFont(kFontJapanese);
    EXPECT_EQ(fonts.fontType(), kFontJapanese);
    EXPECT_EQ(fonts.cachedCount(), 0u);
    EXPECT_EQ(fonts.pendingCount(), 0u);
    // A shelf is its top row, its height and the next free column. Changing the font leaves one
    // empty 32-high shelf that starts at row 1 and column 1.
    EXPECT_EQ(fonts.shelves(), (std::vector<GlyphShelf> {{1, 32, 1}}));
    EXPECT_EQ(fonts.nextFreeRow(), 33);
    Oracle japanese {"DYNAFONT_JP"};
    EXPECT_EQ(fonts.glyphIndex(U'\u3042'), japanese.index(U'\u3042'));
    EXPECT_NE(fonts.glyphIndex(U'\u3042'), 0u) << "the Japanese face has hiragana";

    // An unknown type such as 5 falls back to English, but 0 does not: it is refused with a fatal
    // error below.
    fonts.setFont(5);
    EXPECT_EQ(fonts.fontType(), kFontEnglish);
    EXPECT_EQ(fonts.glyphIndex(U'A'), english.index(U'A'));

    EXPECT_THROW(fonts.setFont(0), FatalErrorException) << "no font resource for type 0";
}

TEST_F(FTRInternalTest, TheJapaneseFontTakesLatinCharactersFromTheEnglishFace)
{
    fonts.setFont(kFontJapanese);
    Oracle japanese {"DYNAFONT_JP"};
    ASSERT_EQ(japanese.index(U'A'), 0u) << "the Japanese face has no Latin letters";
    const uint32_t a = fonts.glyphIndex(U'A');
    // Both faces number their glyphs from 0, so an index alone would be ambiguous. The flag bit
    // marks one that belongs to the fallback face, and it stays part of the value used to look the
    // glyph up in the cache.
    EXPECT_EQ(a, english.index(U'A') | FTRInternal::kFallbackGlyph);
    EXPECT_EQ(fonts.glyphIndex(U'\u65E5'), japanese.index(U'\u65E5'));
    EXPECT_EQ(fonts.glyphIndex(U'\uFFFF'), 0u) << "neither face: glyph 0";

    const auto got = draw(u"\u65E5A", 10, 40, plainStyle());
    ASSERT_EQ(got.size(), 2u);
    const auto kanji = japanese.glyph(U'\u65E5');
    const auto latin = english.glyph(U'A');
    // The kanji's advance alone moves the pen from 10. A kerning value cannot be looked up for two
    // glyphs that live in different faces.
    EXPECT_FLOAT_EQ(got[1].x, 10 + kanji.advance + float(latin.left)) << "no kerning across faces";
    EXPECT_FLOAT_EQ(got[1].y, 40 - float(latin.top));
    EXPECT_FLOAT_EQ(got[1].frame.width, float(latin.width));
    EXPECT_FLOAT_EQ(bounds.right, 10 + kanji.advance + latin.advance);
    EXPECT_FLOAT_EQ(bounds.bottom, 40 + japanese.ascent(1)) << "line metrics stay the Japanese face's";
}

TEST_F(FTRInternalTest, ShelvesGrowByHeightClassAndOpenNewRowsWhenFull)
{
    auto spot = fonts.allocShelf(10, 32);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->x, 1);
    EXPECT_EQ(spot->y, 1);
    EXPECT_EQ(fonts.shelves()[0].fillX, 12) << "width + 1";

    // A height of 40 does not fit the 32 class and takes the next one, 64. The new shelf's fill
    // column is 1 + 5 + 1 = 7, and the next free row moves by the 64 rows and one gap row.
    spot = fonts.allocShelf(5, 40);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->y, 33) << "a 64-high shelf opens at the next free row";
    EXPECT_EQ(fonts.shelves().back(), (GlyphShelf {33, 64, 7}));
    EXPECT_EQ(fonts.nextFreeRow(), 33 + 65);

    // A short glyph still goes to the short shelf, not to the taller one with room.
    EXPECT_EQ(fonts.allocShelf(3, 20)->y, 1);

    // Fill the 32-high shelf to column 1000: 1000 - 15 - 1 = 984 wide.
    ASSERT_EQ(fonts.shelves()[0].fillX, 16);
    // A width of 983 and its gap column take the fill from 16 to exactly 1000, which leaves 24
    // columns for the boundary check that follows.
    ASSERT_TRUE(fonts.allocShelf(983, 10));
    ASSERT_EQ(fonts.shelves()[0].fillX, 1000);
    spot = fonts.allocShelf(21, 10);
    EXPECT_EQ(spot->y, 1) << "21 + 2 < 1024 - 1000 still fits";
}

TEST_F(FTRInternalTest, AFullShelfRowOpensANewShelfOfTheSameHeightBeforeIt)
{
    // 1 + 998 + 1 = 1000, so 24 columns stay free, as in the test above. This time the glyph is
    // one column wider than what fits.
    ASSERT_TRUE(fonts.allocShelf(998, 10));
    ASSERT_EQ(fonts.shelves()[0].fillX, 1000);
    const auto spot = fonts.allocShelf(22, 10); // 22 + 2 >= 24
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->x, 1);
    EXPECT_EQ(spot->y, 33);
    // The new shelf stands in front of the full one of its height, and the comparison depends on
    // that order. Its fill is 1 + 22 + 1 = 24.
    EXPECT_EQ(fonts.shelves(), (std::vector<GlyphShelf> {{33, 32, 24}, {1, 32, 1000}}));
    EXPECT_EQ(fonts.nextFreeRow(), 66);
}

TEST_F(FTRInternalTest, TheAtlasNeverHandsOutRowsPastItsBottom)
{
    // 31 shelves of 32 rows and a gap each reach row 1022; a 32nd would end past the last row.
    for (int shelf = 0; shelf < 31; ++shelf)
        ASSERT_TRUE(fonts.allocShelf(1019, 32)) << shelf;
    // The first shelf ends at row 33 and the 30 others take 32 rows and a gap each: 33 + 30 * 33 =
    // 1023.
    EXPECT_EQ(fonts.nextFreeRow(), 1023);
    const auto before = fonts.shelves();
    // The shelves are filled to column 1 + 1019 + 1 = 1021. That leaves 3 columns, too few even
    // for a glyph one column wide, and a new shelf from row 1023 would pass row 1024.
    EXPECT_FALSE(fonts.allocShelf(1019, 32));
    EXPECT_FALSE(fonts.allocShelf(1, 100)) << "no room for a taller class either";
    // 1021 + 2 = 1023 is not below the 1024 - 1 = 1023 columns that an empty shelf offers, so this
    // width is refused whatever the rows allow.
    EXPECT_FALSE(fonts.allocShelf(1021, 1)) << "wider than any shelf";
    EXPECT_EQ(fonts.shelves(), before) << "a refusal changes nothing";
}

TEST_F(FTRInternalTest, AFullAtlasStartsOverAndTextsStillDrawCompletely)
{
    fonts.setFont(kFontJapanese);
    // About 1,500 CJK glyphs fill the atlas at 20 pixels; 2,400 distinct ones overflow it.
    std::u16string text;
    for (char16_t c = 0x4E00; c < 0x4E00 + 2400; ++c)
        text.push_back(c);
    fonts.cacheGlyphs(text.data(), unsigned(text.size()));
    EXPECT_GE(fonts.flushCount(), 1u);
    EXPECT_LE(fonts.nextFreeRow(), FTRInternal::kAtlasSize);

    // A glyph evicted by the restart is cached again when a text needs it.
    const std::u16string first = text.substr(0, 3);
    const auto submitted = draw(first, 10, 50, plainStyle());
    ASSERT_EQ(submitted.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The lookup goes through glyphIndex so that it uses the same value as the renderer,
        // including the flag for a glyph of the fallback face.
        const GlyphInfo* g = fonts.cachedGlyph(fonts.glyphIndex(first[i]));
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->width, 0u);
        EXPECT_LE(g->atlasY + int(g->rows), FTRInternal::kAtlasSize);
        EXPECT_LE(g->atlasX + int(g->width), FTRInternal::kAtlasSize);
    }
}

TEST_F(FTRInternalTest, QuadsAndAdvancesFollowFreeTypeIncludingKerning)
{
    // Without a kerned pair the test would pass even if the renderer ignored kerning, so this is
    // checked first.
    ASSERT_NE(english.kerning(U'A', U'V'), 0.0f) << "the English face kerns A and V";
    // At scale 0.5 the quads shrink, but the texture rectangle checked below stays that of the 20
    // pixel bitmap: scaling stretches the cached glyph and does not rasterise a new one.
    for (const float scale : {1.0f, 0.5f}) {
        const auto got = draw(u"AVo", 100, 200, plainStyle(scale));
        const auto want = english.quads(U"AVo", 100, 200, scale);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("scale " + std::to_string(scale) + " glyph " + std::to_string(i));
            EXPECT_EQ(got[i].call, RecordedSprite::Call::Text);
            EXPECT_EQ(got[i].texture, NameHash("dynafont").value);
            EXPECT_EQ(got[i].colour, 0xFF102030u);
            EXPECT_FLOAT_EQ(got[i].x, want[i][0]);
            EXPECT_FLOAT_EQ(got[i].y, want[i][1]);
            EXPECT_FLOAT_EQ(got[i].frame.width, want[i][2]);
            EXPECT_FLOAT_EQ(got[i].frame.height, want[i][3]);
        }
        // The glyph's texels: its atlas rectangle, offset by 1/1024 texel.
        const GlyphInfo* a = fonts.cachedGlyph(english.index(U'A'));
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(got[0].frame.u, (float(a->atlasX) + 1.0f / 1024) / 1024);
        EXPECT_FLOAT_EQ(got[0].frame.v, (float(a->atlasY) + 1.0f / 1024) / 1024);
        EXPECT_FLOAT_EQ(got[0].frame.uSize, float(a->width) / 1024);
        EXPECT_FLOAT_EQ(got[0].frame.vSize, float(a->rows) / 1024);

        // The box follows the pen and not the ink: it starts at x itself, without the first
        // glyph's left offset, and ends after the last advance.
        float right = 100;
        right += english.glyph(U'A').advance * scale + english.kerning(U'A', U'V') * scale;
        right += english.glyph(U'V').advance * scale + english.kerning(U'V', U'o') * scale;
        right += english.glyph(U'o').advance * scale;
        EXPECT_FLOAT_EQ(bounds.left, 100);
        EXPECT_FLOAT_EQ(bounds.right, right);
        EXPECT_FLOAT_EQ(bounds.top, 200 - english.descent(scale));
        EXPECT_FLOAT_EQ(bounds.bottom, 200 + english.ascent(scale));
    }
    const auto half = fonts.lineMetrics(0.5f);
    const auto full = fonts.lineMetrics(1.0f);
    EXPECT_FLOAT_EQ(full.lineAdvance, english.lineAdvance(1));
    EXPECT_FLOAT_EQ(half.lineAdvance * 2, full.lineAdvance);
    EXPECT_FLOAT_EQ(half.descent * 2, full.descent);
    EXPECT_FLOAT_EQ(half.ascent * 2, full.ascent);
}

TEST_F(FTRInternalTest, LineFeedsStartLinesAndCarriageReturnsAreIgnored)
{
    const float L = english.lineAdvance(1);
    // The last text has carriage returns before, between and after the letters. None of them may
    // give a sprite, move the pen or count as a line.
    for (const std::u16string text : {u"A\nB", u"A\r\nB", u"\rA\n\rB\r"}) {
        const auto got = draw(text, 40, 100, plainStyle());
        ASSERT_EQ(got.size(), 2u);
        // The B is expected where a text of its own would start, one line lower. The pen returns
        // to x, and no kerning is carried over from the A before the line feed.
        const auto b = english.quads(U"B", 40, 100 + L, 1);
        EXPECT_FLOAT_EQ(got[1].x, b[0][0]);
        EXPECT_FLOAT_EQ(got[1].y, b[0][1]);
        // With two lines the box ends at y plus two line advances, whereas the one-line texts
        // above end at y plus the ascent.
        EXPECT_FLOAT_EQ(bounds.bottom, 100 + 2 * L);
    }
}

TEST_F(FTRInternalTest, AlignmentMovesEveryLineByTheWidestLinesOffset)
{
    const std::u16string text = u"Wide line\nab";
    const auto left = draw(text, 300, 100, plainStyle());
    const TextBounds leftBounds = bounds;
    const float width = leftBounds.right - leftBounds.left;
    // The offset is rounded down to a whole pixel. For a width of 85, centring gives floor(-42.5)
    // = -43 and right alignment -85. The short second line gets the same offset, so the text moves
    // as one block and its lines stay flush left.
    for (const auto& [align, offset] :
        {std::pair {kAlignCentred, std::floor(-width / 2)}, std::pair {kAlignRight, std::floor(-width)}}) {
        const auto got = draw(text, 300, 100, plainStyle(1, align));
        ASSERT_EQ(got.size(), left.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i].x, left[i].x + offset) << "align " << align << " glyph " << i;
        EXPECT_FLOAT_EQ(bounds.left, leftBounds.left + offset);
        EXPECT_FLOAT_EQ(bounds.right, leftBounds.right + offset);
        EXPECT_FLOAT_EQ(bounds.top, leftBounds.top);
        EXPECT_FLOAT_EQ(bounds.bottom, leftBounds.bottom);
    }
}

TEST_F(FTRInternalTest, MeasureMatchesLayoutDrawAndSubmitsNothing)
{
    const std::u16string text = u"Measure me\nplease";
    const TextStyle style = plainStyle(0.5f, kAlignCentred);
    // The test calls layoutDraw and measure directly instead of drawWide, so it caches the glyphs
    // itself first.
    fonts.cacheGlyphs(text.data(), unsigned(text.size()));
    TextBounds drawn, measured;
    fonts.layoutDraw(&drawn, 320, 180, text.data(), int(text.size()), &style);
    // Clearing the recorder between the two calls makes the check for no calls speak of measure
    // alone.
    sprites.reset();
    fonts.measure(&measured, 320, 180, text.data(), int(text.size()), &style);
    EXPECT_EQ(measured, drawn);
    EXPECT_TRUE(sprites.calls.empty());
}

TEST_F(FTRInternalTest, AnEmptyTextHasOnlyItsLineMetrics)
{
    // With no glyphs the right edge stays at 0 while the left is x, so the width is 0 - 50 = -50
    // and the offsets turn positive. Centring gives 25, for a box from 75 to 25; right alignment
    // gives 50, for a box from 100 to 50.
    for (const auto& [align, offset] :
        {std::pair {kAlignLeft, 0.0f}, std::pair {kAlignCentred, std::floor(-(0.0f - 50) / 2)},
            std::pair {kAlignRight, std::floor(-(0.0f - 50))}}) {
        EXPECT_TRUE(draw(u"", 50, 60, plainStyle(1, align)).empty());
        EXPECT_FLOAT_EQ(bounds.left, 50 + offset);
        EXPECT_FLOAT_EQ(bounds.top, 60 - english.descent(1));
        EXPECT_FLOAT_EQ(bounds.right, offset);
        EXPECT_FLOAT_EQ(bounds.bottom, 60 + english.ascent(1));
    }
}

TEST_F(FTRInternalTest, OutlineShadowAndGlyphPassesComeInThatOrder)
{
    TextStyle style = plainStyle();
    style.outline = 1;
    style.shadow = 1;
    style.outlineColour = 0x80FF00FFu;
    const auto got = draw(u"ab", 10, 40, style);
    // Eight outline copies, one shadow and the glyph itself make ten. For two glyphs, sprites 0 to
    // 15 are outlines, 16 and 17 shadows, 18 and 19 the glyphs. Each pass covers the whole text
    // before the next starts, so an outline cannot cover a neighbouring letter.
    ASSERT_EQ(got.size(), 20u) << "ten quads per glyph";
    const auto plain = draw(u"ab", 10, 40, plainStyle());
    // The order is part of the check: the four sides come first, then the diagonals.
    const float offsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
    for (size_t g = 0; g < 2; ++g)
        for (size_t k = 0; k < 8; ++k) {
            const RecordedSprite& s = got[g * 8 + k];
            EXPECT_EQ(s.colour, 0x80FF00FFu);
            EXPECT_FLOAT_EQ(s.x, plain[g].x + offsets[k][0]) << g << "," << k;
            EXPECT_FLOAT_EQ(s.y, plain[g].y + offsets[k][1]) << g << "," << k;
        }
    for (size_t g = 0; g < 2; ++g) {
        // The shadow takes the outline's colour and lies half a pixel to the right and below.
        EXPECT_EQ(got[16 + g].colour, 0x80FF00FFu);
        EXPECT_FLOAT_EQ(got[16 + g].x, plain[g].x + 0.5f);
        EXPECT_FLOAT_EQ(got[16 + g].y, plain[g].y + 0.5f);
        EXPECT_EQ(got[18 + g].colour, 0xFF102030u);
        EXPECT_FLOAT_EQ(got[18 + g].x, plain[g].x);
    }
}

TEST_F(FTRInternalTest, TextsEndAtTheirCountOrFirstZeroAndSurrogatesStayInside)
{
    EXPECT_EQ(draw(u"abc", 0, 20, plainStyle()).size(), 3u);
    // The explicit length keeps the zero and the letters after it in the string. Built from the
    // pointer alone it would end at "ab", and the zero inside the count would go untested.
    const std::u16string withZero(u"ab\0cd", 5);
    EXPECT_EQ(draw(withZero, 0, 20, plainStyle()).size(), 2u);
    sprites.reset();
    const TextStyle style = plainStyle();
    fonts.drawWide(&bounds, 0, 20, u"abcd", 2, &style);
    EXPECT_EQ(sprites.sprites().size(), 2u);

    // A lone high surrogate as the last unit: exactly one unit allocated, so a read past it would
    // be caught by the address sanitizer.
    auto lone = std::make_unique<char16_t[]>(1);
    lone[0] = 0xD83D;
    sprites.reset();
    fonts.drawWide(&bounds, 0, 20, lone.get(), 1, &style);
    EXPECT_EQ(sprites.sprites().size(), 1u);
    // A pair is one glyph; a high surrogate before an ordinary unit is a glyph of its own.
    EXPECT_EQ(draw(u"\U0001F600", 0, 20, plainStyle()).size(), 1u);
    // The A is no low surrogate, so it must not be swallowed as the second half of a pair.
    EXPECT_EQ(draw(std::u16string {char16_t(0xD83D), u'A'}, 0, 20, plainStyle()).size(), 2u);
}

TEST_F(FTRInternalTest, DrawStringConvertsUtf8)
{
    std::u16string wide;
    fonts.toWide(wide, "h\xC3\xA9!");
    // The input is 4 bytes, as the accented letter takes two, so the buffer has 4 + 1 = 5 units.
    // Three hold characters and the last two stay zero.
    EXPECT_EQ(wide, std::u16string(u"h\u00E9!\0\0", 5)) << "narrow length + 1 units, zero-filled";
    // The byte FF cannot occur in valid UTF-8 and becomes the replacement character. Reusing the
    // buffer also shows that nothing of the longer text before is left.
    fonts.toWide(wide, "\xFF");
    EXPECT_EQ(wide, std::u16string(u"\uFFFD\0", 2));

    sprites.reset();
    const TextStyle style = plainStyle();
    fonts.drawString(&bounds, 5, 30, "h\xC3\xA9!", &style);
    const auto viaString = sprites.sprites();
    EXPECT_EQ(viaString.size(), 3u);
    const auto viaWide = draw(u"h\u00E9!", 5, 30, plainStyle());
    ASSERT_EQ(viaWide.size(), 3u);
    EXPECT_FLOAT_EQ(viaString[1].x, viaWide[1].x);
}

TEST_F(FTRInternalTest, CachingQueuesEachGlyphOnceAndUploadWaitsForTheTexture)
{
    const std::u16string text = u"aaab";
    fonts.cacheGlyphs(text.data(), unsigned(text.size()));
    // The repeated letter is queued once, leaving one a and one b.
    EXPECT_EQ(fonts.pendingCount(), 2u);
    fonts.cacheGlyphs(text.data(), unsigned(text.size()));
    EXPECT_EQ(fonts.pendingCount(), 2u);
    fonts.uploadGlyphs(); // no texture manager anywhere: everything stays pending
    EXPECT_EQ(fonts.pendingCount(), 2u);
    const GlyphInfo* a = fonts.cachedGlyph(english.index(U'a'));
    const GlyphInfo* b = fonts.cachedGlyph(english.index(U'b'));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->atlasX, 1);
    EXPECT_EQ(a->atlasY, 1);
    // The first glyph starts at column 1, and one empty column separates it from the next.
    EXPECT_EQ(b->atlasX, 1 + int(a->width) + 1);
    const auto oracle = english.glyph(U'a');
    EXPECT_EQ(a->top, oracle.top);
    EXPECT_EQ(a->left, oracle.left);
    EXPECT_EQ(int(a->width), oracle.width);
    EXPECT_EQ(int(a->rows), oracle.rows);
    // The cache keeps the advance in FreeType's 26.6 form, so it is divided by 64 before the
    // comparison.
    EXPECT_EQ(float(a->advanceX) / 64, oracle.advance);
}

namespace {

// A real context, G-buffer and sprite render, with the glyph atlas made by the texture manager.
class FontDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context comes first because the GL objects made below need a current one. A failed
        // ASSERT here keeps the test body from running.
        ASSERT_TRUE(display.createContext(true));
        ASSERT_TRUE(display.makeCurrent());
        ASSERT_TRUE(gbuffer.create(1280, 720, 3));
        camera.setCentre(640, 360);
        render.createResources(1280, 720);
        // The atlas has to measure 1024 by 1024, since glyph positions and texture coordinates are
        // worked out for that size.
        textures.createTexture("dynafont", 1024, 1024, true);
        textures.update();
        fonts.setFont(kFontEnglish);
    }

    // Call this after the text has been submitted. Glyphs are uploaded first, so that the atlas
    // holds them when the sprites sample it.
    void drawFrame()
    {
        fonts.uploadGlyphs();
        render.swapBuffers();
        render.setView(0, 0, 1280, 720);
        gbuffer.bindForDrawing();
        // Clearing to zero alpha lets the tests treat a pixel with non-zero alpha as ink.
        gbuffer.clear(0, 0, 0, 0);
        render.draw(1);
        colour = gbuffer.readRgbaTopDown(0);
    }
    // There is no range check, so x must stay below 1280 and y below 720. The pointer leads into
    // the last picture read, and the next drawFrame replaces that.
    const uint8_t* at(int x, int y) const { return &colour[(size_t(y) * 1280 + x) * 4]; }

    TempFolder temp;
    // Members are destroyed in reverse order, so the display declared here outlives the textures,
    // framebuffer and sprite render that use its context.
    HeadlessGLDisplay display;
    GLTextureManager textures {temp.path() + "/", false};
    GLFramebuffer gbuffer;
    BasicCamera camera;
    GLSpriteRender render {&camera, &textures};
    FTRInternal fonts {FTRInternal::Targets {&render, &textures}};
    Oracle english {"DYNAFONT_EN"};
    std::vector<uint8_t> colour;
};

} // namespace

TEST_F(FontDraw, GlyphBitmapsLandInTheAtlasTexelForTexel)
{
    const std::u16string text = u"gQ";
    fonts.cacheGlyphs(text.data(), unsigned(text.size()));
    fonts.uploadGlyphs();
    EXPECT_EQ(fonts.pendingCount(), 0u);
    const GLTexture* atlas = textures.getTexture(NameHash("dynafont"));
    ASSERT_NE(atlas, nullptr);
    const std::vector<uint8_t> texels = atlas->readRgba(); // rows from the bottom
    for (const char32_t c : {U'g', U'Q'}) {
        const auto want = english.glyph(c);
        const GlyphInfo* g = fonts.cachedGlyph(english.index(c));
        ASSERT_NE(g, nullptr);
        int bad = 0;
        for (int r = 0; r < want.rows; ++r)
            for (int k = 0; k < want.width; ++k) {
                // Atlas rows count from the top and the texels read back from the bottom, so atlas
                // row 1 is found at row 1022.
                const int row = 1023 - (g->atlasY + r);
                // A glyph's coverage is in the alpha channel, the fourth byte of a texel.
                const uint8_t got = texels[(size_t(row) * 1024 + size_t(g->atlasX + k)) * 4 + 3];
                bad += got != want.coverage[size_t(r * want.width + k)];
            }
        EXPECT_EQ(bad, 0) << "glyph " << char(c);
    }
}

TEST_F(FontDraw, ADrawnStringShowsInkExactlyWhereFreeTypePutsTheGlyphs)
{
    const TextStyle style {kAlignLeft, 0xFFFFFFFFu, 1.0f, 0, 0, 0xFF000000u};
    TextBounds b;
    fonts.drawString(&b, 200, 300, "Kestrel", &style);
    drawFrame();

    // Coverage of the whole text as FreeType lays it out, in screen pixels.
    std::vector<int> coverage(1280 * 720, -1);
    float pen = 200;
    char32_t previous = 0;
    for (const char32_t c : std::u32string(U"Kestrel")) {
        if (previous)
            pen += english.kerning(previous, c);
        previous = c;
        const auto g = english.glyph(c);
        // The pen is rounded to the nearest whole pixel before the glyph's offset is added, as the
        // comparison is made pixel by pixel.
        const int x0 = int(std::lround(pen)) + g.left;
        const int y0 = 300 - g.top;
        for (int r = 0; r < g.rows; ++r)
            for (int k = 0; k < g.width; ++k) {
                // Neighbouring boxes may overlap; the inked one counts.
                int& cell = coverage[size_t((y0 + r) * 1280 + x0 + k)];
                cell = std::max(cell, int(g.coverage[size_t(r * g.width + k)]));
            }
        pen += g.advance;
    }
    int inked = 0, missing = 0, stray = 0;
    for (int y = 250; y < 330; ++y)
        for (int x = 180; x < 320; ++x) {
            const int want = coverage[size_t(y * 1280 + x)];
            const uint8_t* p = at(x, y);
            // Pixels with coverage from 1 to 127 are not judged either way, which leaves room for
            // faint edges. From 128 there must be ink, and at the full 255 it must also be close
            // to the text's white.
            if (want >= 128) {
                ++inked;
                missing += p[3] == 0 || (want == 255 && (p[0] < 200 || p[1] < 200 || p[2] < 200));
            } else if (want <= 0) {
                stray += p[3] != 0;
            }
        }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(missing, 0) << "glyph pixels without ink";
    EXPECT_EQ(stray, 0) << "ink outside the glyphs";
}

// The game makes its renderer (and so an empty "dynafont") more than once in a process only in
// tests, but the one font renderer lives on: a new atlas must get its glyphs again.
TEST_F(FontDraw, AnAtlasMadeAnewGetsItsGlyphsAgain)
{
    const TextStyle style {kAlignLeft, 0xFFFFFFFFu, 1.0f, 0, 0, 0xFF000000u};
    // Counts the pixels with ink in the window around the text. The capture is by reference, so it
    // reads whichever frame was drawn last.
    const auto inkIn = [&] {
        int inked = 0;
        for (int y = 250; y < 330; ++y)
            for (int x = 180; x < 320; ++x)
                inked += at(x, y)[3] != 0;
        return inked;
    };
    TextBounds b;
    fonts.drawString(&b, 200, 300, "Kestrel", &style);
    drawFrame();
    const int first = inkIn();
    // Without this, two empty pictures would satisfy the equality at the end.
    ASSERT_GT(first, 100);

    textures.createTexture("dynafont", 1024, 1024, true);
    textures.update();
    // This must follow the making of the new texture. The cache still lists the glyphs as
    // uploaded, so without the call they would not be queued again and the text would sample an
    // empty atlas.
    fonts.atlasCreated();
    EXPECT_EQ(fonts.cachedCount(), 0u);
    // The text is submitted again because this is what caches and queues its glyphs for the upload
    // in drawFrame.
    fonts.drawString(&b, 200, 300, "Kestrel", &style);
    drawFrame();
    EXPECT_EQ(inkIn(), first) << "the text drawn into the new atlas shows as before";
}
