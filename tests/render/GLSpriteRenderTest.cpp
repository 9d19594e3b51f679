// Sprites drawn for real: an OpenGL context without a window, the G-buffer's three targets, the
// demo sheets of the build's data folder as textures, and every technique's pixels read back and
// compared with the sheet's own texels.
#include "render/GLSpriteRender.h"

#include "core/NameHash.h"
#include "platform/PngImage.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLTexture.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GBuffer.h"
#include "render/GLRenderer.h"
#include "render/SpriteSheet.h"
#include "support/SpriteDrawScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

class GLSpriteDraw : public ::testing::Test, protected SpriteDrawScene
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        dean = textures.registerTexture("dean.png", "dean_norm.png", "nonormal.png");
        tiles = textures.registerTexture("tiles.png", "tilesnormal.png", "tileslum.png");
        textures.update();
        ASSERT_TRUE(deanSheet.loadTpk(images + "dean.tpk"));
        deanImage = loadImage(images + "dean.png");
        tilesImage = loadImage(images + "tiles.png");
    }

    SpriteFrame frame(const char* name) const { return deanSheet.getFrame(NameHash(name).value); }
    PixelRect rect(const char* name) const { return deanSheet.getRect(NameHash(name).value); }

    // Every pixel of the w x h block at (x, y) of a target against `expected` (i, j) within 1.
    template <typename Expected>
    void expectBlock(int x, int y, int w, int h, Expected expected, const char* what, int target = 0) const
    {
        int bad = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const Pixel got = at(target, x + i, y + j);
                const Pixel want = expected(i, j);
                if (std::abs(got.r - want.r) > 1 || std::abs(got.g - want.g) > 1 || std::abs(got.b - want.b) > 1
                    || std::abs(got.a - want.a) > 1) {
                    if (++bad <= 3)
                        ADD_FAILURE() << what << " at (" << i << ", " << j << "): got " << got.r << "," << got.g << ","
                                      << got.b << "," << got.a << " want " << want.r << "," << want.g << "," << want.b
                                      << "," << want.a;
                }
            }
        EXPECT_EQ(bad, 0) << what;
    }
    // An in-memory texture filled from `topDown` (rows from the image's top; RGBA bytes, or one
    // alpha byte per texel when `alphaOnly`).
    NameHash makeTexture(const char* name, int w, int h, bool alphaOnly, const std::vector<uint8_t>& topDown)
    {
        const NameHash hash = textures.createTexture(name, w, h, alphaOnly);
        textures.update();
        GLTexture* texture = textures.getTexture(hash);
        EXPECT_NE(texture, nullptr);
        const size_t row = size_t(w) * (alphaOnly ? 1 : 4);
        std::vector<uint8_t> bottomUp(topDown.size());
        for (int y = 0; y < h; ++y)
            std::copy_n(&topDown[size_t(y) * row], row, &bottomUp[size_t(h - 1 - y) * row]);
        if (texture) {
            EXPECT_TRUE(texture->upload(
                0, 0, w, h, alphaOnly ? GLTexture::Pixels::AlphaBytes : GLTexture::Pixels::RgbaBytes, bottomUp));
        }
        return hash;
    }

    // The pixels just outside the block are untouched.
    void expectEmptyAround(int x, int y, int w, int h) const
    {
        for (const auto& [px, py] : {std::pair {x - 1, y}, {x + w, y}, {x, y - 1}, {x, y + h}, {x + w - 1, y + h}})
            EXPECT_EQ(at(0, px, py).a, 0) << "(" << px << ", " << py << ")";
    }

    // Draws layer 1 of what was swapped in last into the cleared G-buffer (through a view of the
    // size given), reads the three targets back and answers how many samples were rasterised.
    int drawCountingSamples(float viewWidth = 1280, float viewHeight = 720)
    {
        render.setView(0, 0, viewWidth, viewHeight);
        gbuffer.bindForDrawing();
        gbuffer.clear(0, 0, 0, 0);
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        render.draw(1);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint passed = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
        glDeleteQueries(1, &query);
        for (int t = 0; t < 3; ++t)
            targets[t] = gbuffer.readRgbaTopDown(t);
        return int(passed);
    }

    SpriteSheet deanSheet;
    RgbaImage deanImage, tilesImage;
    NameHash dean, tiles;
};

} // namespace

TEST_F(GLSpriteDraw, ComplexLandsOnItsPixelsInPlainAndMirroredForms)
{
    const PixelRect r = rect("probe_wide.png"); // 96 x 48
    const SpriteFrame plain = frame("probe_wide.png");
    SpriteFrame flippedX = plain, flippedY = plain;
    flippedX.flipX();
    flippedY.flipY();
    render.addComplex(100, 50, 0, dean.value, &plain, 0xFFFFFFFF);
    render.addComplex(300, 50, 0, dean.value, &flippedX, 0xFFFFFFFF);
    render.addComplex(500, 50, 0, dean.value, &flippedY, 0xFFFFFFFF);
    drawFrame();
    // The sheet has a padding of one pixel: the frame, not the rectangle, says what is drawn.
    const int w = int(plain.width), h = int(plain.height);
    ASSERT_EQ(w, 96);
    expectBlock(
        100, 50, w, h, [&](int i, int j) { return texel(deanImage, r.x + i, r.y + j); }, "plain");
    expectBlock(
        300, 50, w, h, [&](int i, int j) { return texel(deanImage, r.x + w - 1 - i, r.y + j); }, "flipX");
    expectBlock(
        500, 50, w, h, [&](int i, int j) { return texel(deanImage, r.x + i, r.y + h - 1 - j); }, "flipY");
    expectEmptyAround(100, 50, w, h);
    // A flat normal map mirrored along x turns its x component round (128 -> 127); the lum map is
    // "nonormal", so nothing glows.
    EXPECT_EQ(at(1, 110, 60).r, 128);
    EXPECT_EQ(at(1, 310, 60).r, 127);
    EXPECT_EQ(at(1, 310, 60).b, 255);
    EXPECT_EQ(at(1, 510, 60).g, 127);
    EXPECT_EQ(at(2, 110, 60).r, 0);
    EXPECT_EQ(at(2, 110, 60).a, 255);
}

TEST_F(GLSpriteDraw, PivotCameraAndRotationPlaceTheFrame)
{
    const PixelRect r = rect("probe_square_0.png"); // 64 x 64
    // Pivot at the centre, half a turn: the same as mirroring both ways.
    const SpriteFrame centred = SheetSize(float(deanSheet.getWidth()), float(deanSheet.getHeight()))
                                    .makeFrame(float(r.x), float(r.y), 32, 32, 64, 64);
    camera.setCentre(640 + 1000, 360 - 200); // top-left (1000, -200)
    render.addComplex(1000 + 200 + 32, -200 + 100 + 32, std::numbers::pi_v<float>, dean.value, &centred, 0xFFFFFFFF);
    drawFrame();
    expectBlock(
        200, 100, 64, 64, [&](int i, int j) { return texel(deanImage, r.x + 63 - i, r.y + 63 - j); },
        "half turn about the centre");
    expectEmptyAround(200, 100, 64, 64);
}

TEST_F(GLSpriteDraw, ColourMultipliesAndBlendModesCombine)
{
    const PixelRect r = rect("probe_small.png"); // 32 x 32
    const SpriteFrame f = frame("probe_small.png");
    const PixelRect r2 = rect("probe_mid.png");
    const SpriteFrame f2 = frame("probe_mid.png");
    render.addComplex(10, 10, 0, dean.value, &f, 0xFF808040); // tinted
    render.addComplex(60, 10, 0, dean.value, &f, 0xFFFFFFFF); // base for the additive one
    render.setBlendMode(kBlendAdditive);
    render.addComplex(60, 10, 0, dean.value, &f2, 0xFFFFFFFF);
    render.setBlendMode(kBlendAlpha);
    render.addComplex(110, 10, 0, dean.value, &f, 0xFFFFFFFF);
    render.addComplexAlpha(110, 10, 0, dean.value, &f2, 0x80);
    drawFrame();
    EXPECT_EQ(render.drawCallsLastFrame(), 3); // the blend mode splits batches
    expectBlock(
        10, 10, 32, 32,
        [&](int i, int j) {
            const Pixel t = texel(deanImage, r.x + i, r.y + j);
            return Pixel {int(std::lround(t.r * 128 / 255.0)), int(std::lround(t.g * 128 / 255.0)),
                int(std::lround(t.b * 64 / 255.0)), 255};
        },
        "colour multiply");
    // The additive sprite adds only light: the surface under it keeps its colour and coverage,
    // and its own colour goes to the emitted target.
    expectBlock(
        60, 10, 32, 32, [&](int i, int j) { return texel(deanImage, r.x + i, r.y + j); }, "under the additive one");
    expectBlock(
        60, 10, 32, 32,
        [&](int i, int j) {
            const Pixel b = texel(deanImage, r2.x + i, r2.y + j);
            return Pixel {b.r * b.a / 255, b.g * b.a / 255, b.b * b.a / 255, 255};
        },
        "additive light", kGBufferLuminance);
    // Half coverage over an opaque sprite: the colours mix half and half, and the coverage is
    // whole (not squared to three quarters).
    expectBlock(
        110, 10, 32, 32,
        [&](int i, int j) {
            const Pixel a = texel(deanImage, r.x + i, r.y + j), b = texel(deanImage, r2.x + i, r2.y + j);
            const double s = 128 / 255.0;
            auto mixc = [&](int under, int over) { return int(std::lround(over * s + under * (1 - s))); };
            return Pixel {mixc(a.r, b.r), mixc(a.g, b.g), mixc(a.b, b.b), 255};
        },
        "alpha blend at half");
    // Additive sprites take the "nonormal" map: the normal target is left as the base drew it.
    EXPECT_EQ(at(1, 70, 20).r, 128);
}

TEST_F(GLSpriteDraw, BackgroundAndOverlayTechniques)
{
    const PixelRect r = rect("probe_square_0.png");
    const SpriteFrame f = frame("probe_square_0.png");
    const PixelRect o = rect("probe_square_1.png"); // 64 x 64 as well
    render.addComplexBG(10, 100, 0, dean.value, &f, 0xFFFFFFFF);
    // The overlay pattern at sit_1.png's corner, laid over the frame; its texels are opaque.
    render.addComplexOvr(100, 100, 0, dean.value, &f, float(o.x) / float(deanSheet.getWidth()),
        float(o.y) / float(deanSheet.getHeight()), 0xFFFFFFFF);
    SpriteFrame mirrored = f;
    mirrored.flipX();
    render.addComplexOvr(200, 100, 0, dean.value, &mirrored, float(o.x) / float(deanSheet.getWidth()),
        float(o.y) / float(deanSheet.getHeight()), 0xFFFFFFFF);
    drawFrame();
    expectBlock(
        10, 100, 64, 64, [&](int i, int j) { return texel(deanImage, r.x + i, r.y + j); }, "ComplexBG");
    EXPECT_EQ(at(1, 20, 110).r, 128);
    EXPECT_EQ(at(1, 20, 110).b, 255);
    expectBlock(
        100, 100, 64, 64, [&](int i, int j) { return texel(deanImage, o.x + i, o.y + j); }, "ComplexOvr");
    expectBlock(
        200, 100, 64, 64, [&](int i, int j) { return texel(deanImage, o.x + 63 - i, o.y + j); },
        "ComplexOvr mirrored with its frame");
}

// Glyphs come from an alpha-only texture: the instance gives the colour, the texel only the
// coverage, so transparent texels leave the picture under the text as it was.
TEST_F(GLSpriteDraw, TextTakesItsCoverageFromAnAlphaGlyphTexture)
{
    // 16 x 8 glyph cell: coverage by column (none, quarter, half, full), the bottom two rows empty.
    // Coverage adds to the backing's: over an opaque backing the target stays wholly covered.
    constexpr int kW = 16, kH = 8;
    const uint8_t kCoverage[4] = {0x00, 0x40, 0x80, 0xFF};
    std::vector<uint8_t> glyphTexels(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            glyphTexels[size_t(y * kW + x)] = y < kH - 2 ? kCoverage[x % 4] : 0;
    const NameHash glyphs = makeTexture("glyphs", kW, kH, true, glyphTexels);
    const NameHash backing = makeTexture("backing", 1, 1, false, {0x10, 0x60, 0xF0, 0xFF});
    const SpriteFrame under = SheetSize(1, 1).makeFrame(0, 0, 0, 0, 1, 1);
    SpriteFrame wide = under;
    wide.width = kW;
    wide.height = kH;
    const UvRect glyph = SheetSize(kW, kH).makeUvRect(0, 0, kW, kH);
    render.addComplex(40, 30, 0, backing.value, &wide, 0xFFFFFFFF);
    render.addText(40, 30, glyphs.value, &glyph, 0xFFF0C020);
    drawFrame();
    expectBlock(
        40, 30, kW, kH,
        [&](int i, int j) {
            const double a = (j < kH - 2 ? kCoverage[i % 4] : 0) / 255.0;
            const auto over = [&](int text, int back) { return int(std::lround(text * a + back * (1 - a))); };
            return Pixel {over(0xF0, 0x10), over(0xC0, 0x60), over(0x20, 0xF0), int(std::lround(255 * (a + (1 - a))))};
        },
        "text over an opaque backing");
    expectEmptyAround(40, 30, kW, kH);
}

// A quarter turn of a frame whose every texel differs: a mirror or a half turn in its place would
// put other texels here. Positive angles turn clockwise on the screen, whose y grows downwards.
TEST_F(GLSpriteDraw, AQuarterTurnMovesEveryTexelOfAnAsymmetricFrame)
{
    constexpr int kW = 8, kH = 4;
    std::vector<uint8_t> texels;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            texels.insert(texels.end(), {uint8_t(10 + 30 * x), uint8_t(20 + 60 * y), 100, 255});
    const NameHash arrow = makeTexture("arrow", kW, kH, false, texels);
    const SpriteFrame f = SheetSize(kW, kH).makeFrame(0, 0, kW / 2, kH / 2, kW, kH);
    // An upright one first in the same batch: the batch is still drawn with its records' turns.
    render.addComplex(100, 100, 0, arrow.value, &f, 0xFFFFFFFF);
    render.addComplex(300, 200, std::numbers::pi_v<float> / 2, arrow.value, &f, 0xFFFFFFFF);
    // The same upright one again in a batch of its own, which nothing turns.
    render.beginGroup();
    render.addComplex(500, 100, 0, arrow.value, &f, 0xFFFFFFFF);
    render.endGroup();
    drawFrame();
    EXPECT_EQ(render.drawCallsLastFrame(), 2);
    for (const auto& [x, what] : {std::pair {100, "upright beside a turned one"}, {500, "upright batch"}}) {
        expectBlock(
            x - kW / 2, 100 - kH / 2, kW, kH,
            [&](int i, int j) {
                return Pixel {10 + 30 * i, 20 + 60 * j, 100, 255};
            },
            what);
        expectEmptyAround(x - kW / 2, 100 - kH / 2, kW, kH);
    }
    // Turned, the frame is kH wide and kW tall about the pivot; the frame's top row becomes the
    // right-hand column, read downwards.
    expectBlock(
        300 - kH / 2, 200 - kW / 2, kH, kW,
        [&](int i, int j) {
            const int x = j, y = kH - 1 - i;
            return Pixel {10 + 30 * x, 20 + 60 * y, 100, 255};
        },
        "quarter turn");
    expectEmptyAround(300 - kH / 2, 200 - kW / 2, kH, kW);
}

// Overlays laid over their base by their own alpha: none, part and all of the way.
TEST_F(GLSpriteDraw, PartlyTransparentOverlaysMixOrCutByTheirAlpha)
{
    // Three 32-pixel cells side by side: an empty one (the second overlay of TileOvr2 is the
    // sheet's first cell, which tile sheets keep empty), an opaque base, and an overlay whose alpha
    // rises by column group (0, 0x40, 0x80, 0xFF).
    constexpr int kCell = 32;
    const uint8_t kAlpha[4] = {0x00, 0x40, 0x80, 0xFF};
    std::vector<uint8_t> texels;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x)
            texels.insert(texels.end(), {0, 0, 0, 0});
        for (int x = 0; x < kCell; ++x)
            texels.insert(texels.end(), {0x20, 0x40, 0xE0, 0xFF});
        for (int x = 0; x < kCell; ++x)
            texels.insert(texels.end(), {0xF0, 0xD0, 0x10, kAlpha[x / 8]});
    }
    const NameHash sheet = makeTexture("overlaid", 3 * kCell, kCell, false, texels);
    const auto mixed = [&](int i, int) {
        const double a = kAlpha[i / 8] / 255.0;
        const auto lay = [&](int top, int base) { return int(std::lround(top * a + base * (1 - a))); };
        return Pixel {lay(0xF0, 0x20), lay(0xD0, 0x40), lay(0x10, 0xE0), 255};
    };
    // Tile overlays modulate instead: the base's colour times the overlay's and its coverage times
    // the overlay's alpha, so a blend mask cuts a lent edge to its shape.
    const auto modulated = [&](int i, int) {
        const double a = kAlpha[i / 8] / 255.0;
        const auto times = [&](int top, int base) { return int(std::lround(top * base / 255.0 * a)); };
        return Pixel {times(0xF0, 0x20), times(0xD0, 0x40), times(0x10, 0xE0), int(std::lround(a * 255))};
    };
    const SpriteFrame base = SheetSize(3 * kCell, kCell).makeFrame(kCell, 0, 0, 0, kCell, kCell);
    render.addComplexOvr(100, 300, 0, sheet.value, &base, 2.0f / 3.0f, 0.0f, 0xFFFFFFFF);
    render.addTileOvr2(200, 300, 1.0f / 3.0f, 0.0f, 2.0f / 3.0f, 0.0f, sheet.value, 0xFFFFFFFF);
    drawFrame();
    expectBlock(100, 300, kCell, kCell, mixed, "ComplexOvr");
    expectBlock(200, 300, kCell, kCell, modulated, "TileOvr2");
}

TEST_F(GLSpriteDraw, TileTechniquesDrawCellsAndOverlays)
{
    auto cell
        = [&](int index, int i, int j) { return texel(tilesImage, (index % 32) * 32 + i, (index / 32) * 32 + j); };
    // The base times each overlay, stored as the G-buffer keeps it: colour weighted by coverage.
    auto modulated = [&](std::initializer_list<int> cells, int i, int j) {
        double r = 1, g = 1, b = 1, a = 1;
        for (int index : cells) {
            const Pixel t = cell(index, i, j);
            r *= t.r / 255.0;
            g *= t.g / 255.0;
            b *= t.b / 255.0;
            a *= t.a / 255.0;
        }
        return Pixel {int(std::lround(r * a * 255)), int(std::lround(g * a * 255)), int(std::lround(b * a * 255)),
            int(std::lround(a * 255))};
    };
    // Opaque tile pictures (dirt and rock) under a crack stage (485), a partly transparent blend
    // mask (the sharp row's piece 8) and the most damaged stage (489).
    ASSERT_EQ(cell(36, 5, 5).a, 255);
    ASSERT_GT(cell(448 + 8, 1, 1).a, 0);
    ASSERT_EQ(cell(448 + 8, 20, 20).a, 0);
    render.addTileIndexed(64, 64, 33, tiles.value, 0xFFFFFFFF);
    // Overlay A at cell 0 is no overlay; a crack stage multiplies the base.
    render.addTileOvr2Indexed(128, 64, 36, 0, tiles.value, 0xFFFFFFFF);
    render.addTileOvrIndexed(192, 64, 36, 485, 0, tiles.value, 0xFFFFFFFF);
    render.addTileOvrBG2Indexed(256, 64, 37, 0, tiles.value, 0xFF808080);
    render.addTileOvrIndexed(320, 64, 36, 448 + 8, 489, tiles.value, 0xFFFFFFFF);
    // The background kind shares the overlay kind's program: an overlay cell drawn after it
    // draws as one drawn before.
    render.addTileOvr2Indexed(384, 64, 36, 0, tiles.value, 0xFFFFFFFF);
    drawFrame();
    expectBlock(
        64, 64, 32, 32, [&](int i, int j) { return cell(33, i, j); }, "Tile");
    expectEmptyAround(64, 64, 32, 32);
    expectBlock(
        128, 64, 32, 32, [&](int i, int j) { return cell(36, i, j); }, "TileOvr, no overlay");
    expectBlock(
        192, 64, 32, 32,
        [&](int i, int j) {
            return modulated({36, 485}, i, j);
        },
        "TileOvr, crack overlay A");
    expectBlock(
        256, 64, 32, 32,
        [&](int i, int j) {
            const Pixel t = cell(37, i, j);
            return Pixel {int(std::lround(t.r * 128 / 255.0)), int(std::lround(t.g * 128 / 255.0)),
                int(std::lround(t.b * 128 / 255.0)), 255};
        },
        "TileOvrBG tinted");
    expectBlock(
        320, 64, 32, 32,
        [&](int i, int j) {
            return modulated({36, 448 + 8, 489}, i, j);
        },
        "TileOvr, mask and crack");
    EXPECT_EQ(at(0, 340, 84).a, 0); // cut away by the mask
    EXPECT_EQ(at(1, 260, 70).r, 128); // flat normal for the background kind
    expectBlock(
        384, 64, 32, 32, [&](int i, int j) { return cell(36, i, j); }, "TileOvr after TileOvrBG");
    expectBlock(
        384, 64, 32, 32,
        [](int, int) {
            return Pixel {128, 128, 255, 255};
        },
        "TileOvr normal after TileOvrBG", 1);
}

// The techniques of a kind share one program and differ in uniforms: whatever was drawn before, a
// Complex sprite shows its own frame with its own normals (mirrored with it, where a flat normal
// would not be: exact values, a flat normal differs by one) and a Tile cell no overlay.
TEST_F(GLSpriteDraw, TechniquesSharingAProgramKeepTheirOwnLook)
{
    const PixelRect r = rect("probe_square_0.png"), o = rect("probe_square_1.png");
    const SpriteFrame f = frame("probe_square_0.png");
    SpriteFrame mirrored = f;
    mirrored.flipX();
    const RgbaImage normals = loadImage(images + "dean_norm.png");
    const float overlayU = float(o.x) / float(deanSheet.getWidth()),
                overlayV = float(o.y) / float(deanSheet.getHeight());
    render.addComplexOvr(10, 100, 0, dean.value, &f, overlayU, overlayV, 0xFFFFFFFF);
    render.addComplexBG(100, 100, 0, dean.value, &f, 0xFFFFFFFF);
    render.addComplex(200, 100, 0, dean.value, &mirrored, 0xFFFFFFFF);
    render.addTileOvrIndexed(300, 100, 36, 485, 0, tiles.value, 0xFFFFFFFF);
    render.addTileIndexed(340, 100, 36, tiles.value, 0xFFFFFFFF);
    drawFrame();
    expectBlock(
        10, 100, 64, 64, [&](int i, int j) { return texel(deanImage, o.x + i, o.y + j); }, "ComplexOvr first");
    expectBlock(
        200, 100, 64, 64, [&](int i, int j) { return texel(deanImage, r.x + 63 - i, r.y + j); },
        "Complex after ComplexOvr");
    int opaque = 0;
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
            if (texel(deanImage, r.x + 63 - i, r.y + j).a != 255)
                continue;
            ++opaque;
            const Pixel n = texel(normals, r.x + 63 - i, r.y + j), got = at(1, 200 + i, 100 + j);
            ASSERT_TRUE(got.r == 255 - n.r && got.g == n.g && got.b == n.b)
                << "Complex normal after ComplexBG at (" << i << ", " << j << "): got " << got.r << "," << got.g << ","
                << got.b;
        }
    ASSERT_GT(opaque, 100);
    EXPECT_EQ(at(1, 120, 120).r, 128); // ComplexBG's flat normal
    expectBlock(
        340, 100, 32, 32, [&](int i, int j) { return texel(tilesImage, (36 % 32) * 32 + i, (36 / 32) * 32 + j); },
        "Tile after TileOvr");
}

// Batches found by their first instance and batches found by re-pointed attributes draw the same
// pixels, frame after frame (records of different sizes packed in one stream, batches of one
// technique apart).
TEST_F(GLSpriteDraw, BothInstanceBindingsDrawTheSamePixels)
{
    EXPECT_EQ(render.instanceBinding(), GLSpriteRender::InstanceBinding::BaseInstance);
    GLSpriteRender pointers(&camera, &textures, GLSpriteRender::InstanceBinding::Pointers);
    pointers.createResources(1280, 720);
    EXPECT_EQ(pointers.instanceBinding(), GLSpriteRender::InstanceBinding::Pointers);
    const SpriteFrame a = frame("probe_square_0.png"), b = frame("probe_wide.png");
    const PixelRect o = rect("probe_square_1.png");
    const float overlayU = float(o.x) / float(deanSheet.getWidth()),
                overlayV = float(o.y) / float(deanSheet.getHeight());
    auto submit = [&](SpriteRenderQueue& queue, int frameNumber) {
        const float shift = float(frameNumber * 3);
        queue.addTileIndexed(shift, 0, 33, tiles.value, 0xFFFFFFFF);
        queue.addComplex(40 + shift, 10, 0.25f * float(frameNumber), dean.value, &a, 0xFF80C0FF);
        queue.addTileOvrIndexed(100 + shift, 300, 36, 485, 0, tiles.value, 0xFFFFFFFF);
        queue.addComplexOvr(200, 60 + shift, 0, dean.value, &b, overlayU, overlayV, 0xFFFFFFFF);
        queue.addComplex(300, 60, 0, tiles.value, &b, 0xFFFFFFFF);
        queue.addTileOvrBG2Indexed(400, 300 + shift, 37, 0, tiles.value, 0xFF808080);
        queue.addComplexBG(500, 100, 0, dean.value, &a, 0xFFFFFFFF);
        for (int i = 0; i < 3 + frameNumber; ++i)
            queue.addComplex(600 + float(i) * 20, 200 + shift, 0, dean.value, &a, 0xFFFFFFFF);
    };
    for (int frameNumber = 0; frameNumber < 8; ++frameNumber) {
        render.clear();
        submit(render, frameNumber);
        drawFrame();
        const std::vector<uint8_t> expected[3] = {targets[0], targets[1], targets[2]};
        pointers.clear();
        submit(pointers, frameNumber);
        pointers.swapBuffers();
        pointers.setView(0, 0, 1280, 720);
        gbuffer.bindForDrawing();
        gbuffer.clear(0, 0, 0, 0);
        pointers.draw(1);
        EXPECT_EQ(pointers.drawCallsLastFrame(), render.drawCallsLastFrame());
        for (int t = 0; t < 3; ++t)
            ASSERT_TRUE(gbuffer.readRgbaTopDown(t) == expected[t]) << "frame " << frameNumber << ", target " << t;
    }
    EXPECT_GT(std::count_if(targets[0].begin(), targets[0].end(), [](uint8_t v) { return v != 0; }), 10000);
}

TEST_F(GLSpriteDraw, BatchesOfSixHundredFortyDrawInSubmissionOrder)
{
    const SpriteFrame a = frame("probe_small.png"), b = frame("probe_mid.png");
    const PixelRect rb = rect("probe_mid.png");
    for (int i = 0; i < 700; ++i)
        render.addComplex(float(i % 35) * 32, float(i / 35) * 32, 0, dean.value, &a, 0xFFFFFFFF);
    // Later sprites cover earlier ones, across textures and batches.
    render.addTileIndexed(0, 0, 5, tiles.value, 0xFFFFFFFF);
    render.addComplex(0, 0, 0, dean.value, &b, 0xFFFFFFFF);
    drawFrame();
    EXPECT_EQ(render.drawCallsLastFrame(), 4);
    expectBlock(
        0, 0, 32, 32, [&](int i, int j) { return texel(deanImage, rb.x + i, rb.y + j); }, "last on top");
    EXPECT_EQ(at(0, 34 * 32 + 5, 19 * 32 + 5).a, 255); // sprite 699, in the second batch

    // A frame that submits nothing draws the previous sprites again.
    drawFrame();
    expectBlock(
        0, 0, 32, 32, [&](int i, int j) { return texel(deanImage, rb.x + i, rb.y + j); }, "redrawn");
    render.clear();
    drawFrame();
    EXPECT_EQ(at(0, 5, 5).a, 0);
}

TEST_F(GLSpriteDraw, PlayViewDoublesEveryTexel)
{
    const PixelRect r = rect("probe_small.png");
    const SpriteFrame f = frame("probe_small.png");
    camera.setZoom(1, 2); // a 640 x 360 view of the world
    camera.setCentre(320 + 7, 180 + 3);
    render.addComplex(7 + 50, 3 + 20, 0, dean.value, &f, 0xFFFFFFFF);
    render.swapBuffers();
    render.setView(0, 0, 640, 360);
    gbuffer.bindForDrawing();
    gbuffer.clear(0, 0, 0, 0);
    render.draw(1);
    targets[0] = gbuffer.readRgbaTopDown(0);
    expectBlock(
        100, 40, 64, 64, [&](int i, int j) { return texel(deanImage, r.x + i / 2, r.y + j / 2); }, "doubled");
    expectEmptyAround(100, 40, 64, 64);
}

// The whole frame: the renderer's own sprite and line renders, its texture manager and camera, the
// ambient pass and the stretch onto the back buffer.
TEST(GLSpriteFrame, SpritesAndLinesReachTheScreenThroughTheRenderer)
{
    const std::string images = SpriteDrawScene::dataFolder() + "/images/";
    auto headless = std::make_unique<HeadlessGLDisplay>(1280, 720, 1920, 1080);
    HeadlessGLDisplay* display = headless.get();
    GLRenderer::Options options;
    options.imageFolder = images;
    options.watchImages = false;
    GLRenderer renderer(std::move(headless), std::move(options));
    std::optional<Current<GameRenderer>::Scope> installed(std::in_place, renderer);

    SpriteSheet sheet;
    ASSERT_TRUE(sheet.loadTpk(images + "dean.tpk"));
    const RgbaImage image = SpriteDrawScene::loadImage(images + "dean.png");
    const PixelRect r = sheet.getRect(NameHash("probe_small.png").value);
    const SpriteFrame f = sheet.getFrame(NameHash("probe_small.png").value);
    const uint32_t texture
        = renderer.getTextureManager()->registerTexture("dean.png", "dean_norm.png", "fulllum.png").value;

    BasicCamera* camera = renderer.getCamera();
    camera->setZoom(1, 2);
    camera->setCentre(320, 180);
    camera->apply();
    renderer.getSpriteRender()->addComplex(10, 20, 0, texture, &f, 0xFFFFFFFF);
    renderer.getLineRender()->fillRect(100, 100, 10, 10, 0xFF00FF00);
    renderer.renderFrame();
    renderer.renderFrame(); // presents the first frame's image
    std::vector<uint8_t> shown = display->readFrontBuffer();
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shown[(size_t(y) * 1280 + x) * 4];
        return std::array<int, 3> {p[0], p[1], p[2]};
    };
    // The line render draws through the same view: a 10 x 10 world square is 20 x 20 pixels.
    EXPECT_EQ(pixel(205, 205), (std::array<int, 3> {0, 255, 0}));
    EXPECT_EQ(pixel(221, 205), (std::array<int, 3> {0, 0, 0}));

    // Sprites stay on screen while no tick submits; lines last one frame, so the second frame
    // shows the sprite alone: each texel covers 2 x 2 screen pixels of the 640 x 360 view.
    renderer.renderFrame();
    shown = display->readFrontBuffer();
    installed.reset();
    for (const auto& [i, j] : {std::pair {0, 0}, {31, 31}, {5, 17}}) {
        const uint8_t* t = &image.pixels[(size_t(r.y + j) * image.width + r.x + i) * 4];
        EXPECT_EQ(pixel(20 + 2 * i, 40 + 2 * j), (std::array<int, 3> {t[0], t[1], t[2]})) << i << "," << j;
    }
    EXPECT_EQ(pixel(205, 205), (std::array<int, 3> {0, 0, 0}));
}

// Sprites that a later opaque sprite covers are not shaded there: with a depth buffer on the
// target, fewer fragments pass, and the targets hold the very same values. The hiding follows what
// each frame draws: a cell taken away shows what lies behind it in the next frame.
TEST_F(GLSpriteDraw, WhatALaterOpaqueSpriteCoversIsNotShadedAndThePictureStays)
{
    ASSERT_TRUE(gbuffer.attachDepth());
    // The depth test alone: no record is cut beforehand.
    render.setTrimHidden(false);
    const auto cellTexels = [&](int index, int alpha) {
        int count = 0;
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i)
                count += texel(tilesImage, (index % 32) * 32 + i, (index / 32) * 32 + j).a == alpha ? 1 : 0;
        return count;
    };
    constexpr int kOpaque = 36, kMask = 448 + 8;
    ASSERT_EQ(cellTexels(kOpaque, 255), 1024);
    ASSERT_GT(cellTexels(kMask, 0), 0);
    const SpriteFrame back = frame("probe_wide.png"); // 96 x 48
    const auto submit = [&](bool cells) {
        render.clear();
        // Three layers behind, one batch each, a shade short of full alpha: they hide nothing.
        render.addComplex(100, 100, 0, dean.value, &back, 0xFEFFFFFF);
        render.addComplex(100, 100, 0, tiles.value, &back, 0xFEFFFFFF);
        render.addComplex(100, 100, 0, dean.value, &back, 0xFEFFFFFF);
        // Two opaque cells; a partly transparent cell, an opaque one cut by it as an overlay and
        // one tinted translucent hide nothing.
        if (cells) {
            render.addTileIndexed(100, 100, kOpaque, tiles.value, 0xFFFFFFFF);
            render.addTileIndexed(132, 100, kOpaque, tiles.value, 0xFFFFFFFF);
        }
        render.addTileIndexed(164, 100, kMask, tiles.value, 0xFFFFFFFF);
        render.addTileOvrIndexed(100, 132, kOpaque, kMask, 0, tiles.value, 0xFFFFFFFF);
        render.addTileIndexed(132, 132, kOpaque, tiles.value, 0x80FFFFFF);
        render.swapBuffers();
    };
    const auto drawCounted = [&](bool skip) {
        render.setSkipHidden(skip);
        return drawCountingSamples();
    };
    Pixel covered {};
    for (const bool cells : {true, false}) {
        submit(cells);
        const int plain = drawCounted(false);
        EXPECT_TRUE(render.lastOccluders().empty());
        const std::vector<uint8_t> expected[3] = {targets[0], targets[1], targets[2]};
        const int skipping = drawCounted(true);
        for (int t = 0; t < 3; ++t)
            EXPECT_TRUE(targets[t] == expected[t]) << "target " << t << (cells ? " with" : " without") << " cells";
        if (!cells) {
            EXPECT_TRUE(render.lastOccluders().empty());
            EXPECT_EQ(skipping, plain);
            // Where the cell was, the layers behind show.
            const Pixel now = at(0, 110, 105);
            EXPECT_TRUE(now.r != covered.r || now.g != covered.g || now.b != covered.b);
            continue;
        }
        // Each cell hides its 32 x 32 pixels in the three layers and costs them once in the depth
        // pass.
        ASSERT_EQ(render.lastOccluders().size(), 2u);
        EXPECT_EQ(plain - skipping, 2 * (3 - 1) * 32 * 32);
        covered = at(0, 110, 105);
        EXPECT_EQ(covered.a, 255);
    }
}

// The depth marks go only where a batch reads them: a batch whose records the cut has already
// trimmed reads none, so occluders over it are not marked; the depth buffer is cleared and marked
// only within the rectangle holding the batches that do read them (here cells, which the cut does
// not handle), and only when they reject enough of the readers' fragments to pay for it (a third
// of that rectangle). The picture stays the same.
TEST_F(GLSpriteDraw, DepthMarksAreMadeOnlyWhereABatchReadsThem)
{
    ASSERT_TRUE(gbuffer.attachDepth());
    constexpr int kOpaque = 36, kCell = 32 * 32;
    const SpriteFrame back = frame("probe_wide.png"); // 96 x 48
    struct Case
    {
        const char* name;
        std::vector<float> readers, front;
        // Samples the frame with marks passes beyond the frame without: the occluders marked less
        // the readers' fragments they reject.
        int extraSamples;
    };
    for (const Case& c : {
             // Readers' rectangle 400-480: the cells in front at 400 and 432 are marked and reject
             // one reader's cell and half of the other's (more than a third of the rectangle); the
             // cell over the trimmed record is not marked.
             Case {"cells behind read the marks", {400, 448}, {100, 400, 432}, 2 * kCell - kCell - kCell / 2},
             // Readers' rectangle 400-632: one cell rejected is too little for it.
             Case {"marks that reject too little are not made", {400, 600}, {100, 400, 500}, 0},
             Case {"only records the cut trims: no marks at all", {}, {100, 400, 500}, 0},
         }) {
        SCOPED_TRACE(c.name);
        const auto submit = [&] {
            render.clear();
            // Behind, hiding nothing: an upright record (trimmed where the first cell in front
            // covers it) and, away from it, cells of another texture.
            render.addComplexBG(100, 100, 0, dean.value, &back, 0xFEFFFFFF);
            for (const float x : c.readers)
                render.addTileIndexed(x, 100, kOpaque, dean.value, 0xFEFFFFFF);
            // In front: opaque cells.
            for (const float x : c.front)
                render.addTileIndexed(x, 100, kOpaque, tiles.value, 0xFFFFFFFF);
            render.swapBuffers();
        };
        const auto drawCounted = [&](bool skip) {
            render.setSkipHidden(skip);
            submit();
            return drawCountingSamples();
        };
        const int plain = drawCounted(false);
        const std::vector<uint8_t> expected[3] = {targets[0], targets[1], targets[2]};
        const int marked = drawCounted(true);
        for (int t = 0; t < 3; ++t)
            EXPECT_TRUE(targets[t] == expected[t]) << "target " << t;
        EXPECT_EQ(marked - plain, c.extraSamples);
    }
}

// The complex records behind later opaque sprites are cut to the parts that show before they are
// drawn: the three targets hold the very same values, and exactly the hidden pixels are no longer
// rasterised. Only occluders of later batches cut; mirrored and turned records stay whole;
// translucent and masked cells hide nothing.
TEST_F(GLSpriteDraw, RecordsCutToWhatLaterOpaqueSpritesLeaveGiveTheSamePicture)
{
    constexpr int kOpaque = 36, kMask = 448 + 8;
    SpriteFrame wide = frame("probe_wide.png"); // 96 x 48, drawn four times as large
    wide.width *= 4;
    wide.height *= 4;
    SpriteFrame mirrored = wide;
    mirrored.flipX();
    SpriteFrame small = frame("probe_small.png"); // 32 x 32
    const auto submit = [&] {
        render.clear();
        render.addComplexBG(1000, 20, 0, dean.value, &small, 0xFFFFFFFF);
        // An opaque cell drawn before the backdrop hides nothing of it.
        render.addTileIndexed(120, 250, kOpaque, tiles.value, 0xFFFFFFFF);
        // The backdrop: a plain record, a mirrored one, a turned one, one across the screen's
        // left edge and a small one that later cells cover whole.
        render.addComplexBG(100, 100, 0, dean.value, &wide, 0xFFFFFFFF);
        render.addComplexBG(600, 100, 0, dean.value, &mirrored, 0xFFFFFFFF);
        render.addComplexBG(900, 300, 0.01f, dean.value, &wide, 0xFFFFFFFF);
        render.addComplexBG(-50, 400, 0, dean.value, &wide, 0xFFFFFFFF);
        render.addComplexBG(700, 590, 0, dean.value, &small, 0xFFFFFFFF);
        // Later cells. Over the plain record a 3 x 2 block whose edges fall on pixel centres:
        // its seams lie on pixel centres too, and are hidden as well.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                render.addTileIndexed(
                    164.25f + 32.0f * float(column), 132.25f + 32.0f * float(row), kOpaque, tiles.value, 0xFFFFFFFF);
        render.addTileIndexed(400, 200, kOpaque, tiles.value, 0x80FFFFFF);
        render.addTileIndexed(300, 200, kMask, tiles.value, 0xFFFFFFFF);
        render.addTileIndexed(650, 150, kOpaque, tiles.value, 0xFFFFFFFF);
        render.addTileIndexed(950, 350, kOpaque, tiles.value, 0xFFFFFFFF);
        render.addTileIndexed(-20, 420, kOpaque, tiles.value, 0xFFFFFFFF);
        render.addTileIndexed(12, 420, kOpaque, tiles.value, 0xFFFFFFFF);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                render.addTileIndexed(
                    688.0f + 32.0f * float(column), 580.0f + 32.0f * float(row), kOpaque, tiles.value, 0xFFFFFFFF);
        render.swapBuffers();
    };
    const auto drawCounted = [&](bool trim) {
        render.setTrimHidden(trim);
        submit();
        return drawCountingSamples();
    };
    const int plain = drawCounted(false);
    const std::vector<uint8_t> expected[3] = {targets[0], targets[1], targets[2]};
    const int trimmed = drawCounted(true);
    for (int t = 0; t < 3; ++t) {
        int differ = 0;
        for (size_t i = 0; i < expected[t].size(); ++i)
            differ += expected[t][i] != targets[t][i] ? 1 : 0;
        EXPECT_EQ(differ, 0) << "target " << t;
    }
    // Hidden: the block's pixels but its outer rim, which the occluders' inset leaves to the
    // record (95 x 63); the on-screen part of the two cells at the edge ((12 + 32) x 32); the
    // small record whole (32 x 32). Nothing of the mirrored and turned records.
    EXPECT_EQ(plain - trimmed, 95 * 63 + 44 * 32 + 32 * 32);
}

// A large sprite that is not opaque whole hides what lies under the opaque parts of its frame, and
// a record hides what it covers of the records before it in its own batch: the backdrop's sky, its
// mountains (solid ground and pillars) and hills as the game draws them, one texture, the sky and
// the mountains in one batch. The three targets hold the very same values; fewer pixels are
// rasterised than with the cut by later batches alone. At the game's scale, texel for pixel and at
// other scales, the texels' edges off pixel centres as the add calls place them (where an edge
// falls on a pixel centre, a record cut in two may round its texture coordinate there the other
// way, whatever cuts it).
TEST_F(GLSpriteDraw, OpaquePartsOfLargeSpritesAndLaterRecordsOfABatchCutWhatTheyHide)
{
    const NameHash bgs = textures.registerTexture("bgs.png", "defnormal.png", "fulllum.png");
    textures.update();
    constexpr float kSheet = 1024;
    const auto texels = [&](float x, float y, float w, float h, float scale) {
        return SpriteFrame {w * scale, h * scale, x / kSheet, y / kSheet, w / kSheet, h / kSheet, 0, 0};
    };
    const SpriteFrame sky {1280, 720, 66 / kSheet, 0, 32 / kSheet, 32 / kSheet, 0, 0};
    struct Case
    {
        const char* name;
        float scale, x, y;
        bool hills;
    };
    for (const Case& c : {
             Case {"twice, off the pixel grid as the game's view", 2, -0.2f, 36.8f, true},
             Case {"the sky and the mountains alone", 2, 0.6f, 20.35f, false},
             Case {"texel for pixel", 1, 10, 20, true},
             Case {"three and a half", 3.5f, -100.3f, 10.6f, true},
             Case {"half", 0.5f, 300.1f, 500.6f, true},
         }) {
        SCOPED_TRACE(c.name);
        const SpriteFrame mountains = texels(0, 97, 320, 128, c.scale), hills = texels(321, 97, 320, 128, c.scale);
        const auto drawCounted = [&](bool trim, bool parts) {
            render.setTrimHidden(trim);
            render.setOpaqueParts(parts);
            render.clear();
            render.addComplex(-0.2f, -0.2f, 0, bgs.value, &sky, 0xFF283255);
            render.addComplex(c.x, c.y, 0, bgs.value, &mountains, 0xFF96AAE6);
            render.addComplex(c.x + mountains.width - 0.5f, c.y, 0, bgs.value, &mountains, 0xFF96AAE6);
            if (c.hills) {
                // Another texture between: the hills are a later batch.
                render.addTileIndexed(2000, 0, 36, tiles.value, 0xFFFFFFFF);
                render.addComplex(c.x - 50 * c.scale, c.y + 10 * c.scale, 0, bgs.value, &hills, 0xFF6E82C8);
            }
            render.swapBuffers();
            return drawCountingSamples();
        };
        const int plain = drawCounted(false, false);
        const std::vector<uint8_t> expected[3] = {targets[0], targets[1], targets[2]};
        const int laterBatches = drawCounted(true, false);
        const int parts = drawCounted(true, true);
        for (int t = 0; t < 3; ++t) {
            int differ = 0;
            for (size_t i = 0; i < expected[t].size(); ++i)
                differ += expected[t][i] != targets[t][i] ? 1 : 0;
            EXPECT_EQ(differ, 0) << "target " << t;
        }
        EXPECT_LT(parts, laterBatches) << "plain " << plain;
    }
}

// A complex record that lays nothing (every texel it samples has zero alpha, or its colour has) is
// dropped as the sprites are swapped in: the three targets hold the very same values, its pixels
// are no longer rasterised, and moving it changes nothing to draw again. The rest are kept: frames
// whose last row or column of texels shows, and a colour barely short of clear. In a view of the
// target's size and in one of half of it, where every texel covers four pixels.
TEST_F(GLSpriteDraw, RecordsThatLayNothingAreDroppedAndThePictureStays)
{
    constexpr float kSheet = 1024;
    const auto texels = [&](float x, float y, float w, float h) {
        return SpriteFrame {w, h, x / kSheet, y / kSheet, w / kSheet, h / kSheet, 0, 0};
    };
    // The sheet's top-left 32 x 32 texels are clear; its 33rd row shows, and so do texels of its
    // 33rd column.
    const auto alphaOf = [&](int x0, int y0, int x1, int y1) {
        int most = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                most = std::max(most, texel(tilesImage, x, y).a);
        return most;
    };
    ASSERT_EQ(alphaOf(0, 0, 32, 32), 0);
    ASSERT_GT(alphaOf(16, 32, 32, 33), 0);
    ASSERT_GT(alphaOf(32, 0, 33, 16), 0);
    const SpriteFrame inner = texels(16, 16, 16, 16), corner = texels(0, 0, 16, 16);
    SpriteFrame mirrored = inner, upsideDown = inner, tripled = inner, cornerMirrored = corner;
    mirrored.flipX();
    upsideDown.flipY();
    tripled.width = tripled.height = 48;
    cornerMirrored.flipX();
    const SpriteFrame lastRowShows = texels(16, 17, 16, 16), lastColumnShows = texels(17, 0, 16, 16);
    SpriteFrame lastRowUpsideDown = lastRowShows, lastColumnMirrored = lastColumnShows;
    lastRowUpsideDown.flipY();
    lastColumnMirrored.flipX();
    const SpriteFrame probe = frame("probe_small.png");
    SpriteFrame backdrop = frame("probe_wide.png");
    backdrop.width = 640;
    backdrop.height = 360;
    constexpr size_t kDropped = 10, kKept = 5;

    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom == 1 ? "view of the target's size" : "view of half of it");
        camera.setZoom(1, zoom);
        camera.setCentre(640 / zoom, 360 / zoom);
        const float viewWidth = 1280.0f / float(zoom), viewHeight = 720.0f / float(zoom);
        const auto submit = [&](float shift) {
            render.clear();
            render.addComplexBG(0, 0, 0, dean.value, &backdrop, 0xFFFFFFFF);
            // Dropped: in place, between pixels, mirrored both ways, turned, three times as large,
            // overlaid, as a background, added, and an opaque frame of a clear colour.
            const float x = 20 + shift;
            render.addComplex(x, 20, 0, tiles.value, &inner, 0xFFFFFFFF);
            render.addComplex(x + 40.25f, 20.75f, 0, tiles.value, &inner, 0xFFFFFFFF);
            render.addComplex(x + 80, 20, 0, tiles.value, &mirrored, 0xFFFFFFFF);
            render.addComplex(x + 120, 20.5f, 0, tiles.value, &upsideDown, 0xFFFFFFFF);
            render.addComplex(x + 160, 20, 0.4f, tiles.value, &inner, 0xFFFFFFFF);
            render.addComplex(x + 200.5f, 20, 0, tiles.value, &tripled, 0xFFFFFFFF);
            render.addComplexOvr(x + 260, 20, 0, tiles.value, &corner, 36.0f / 32, 1.0f / 32, 0xFFFFFFFF);
            render.addComplexBG(x + 300, 20, 0, tiles.value, &cornerMirrored, 0xFFFFFFFF);
            render.addComplex(x + 340, 20, 0, dean.value, &probe, 0x00FFFFFF);
            render.setBlendMode(kBlendAdditive);
            render.addComplex(x + 380, 20, 0, tiles.value, &inner, 0xFFFFFFFF);
            render.setBlendMode(0);
            // Kept.
            render.addComplex(20, 100, 0, tiles.value, &lastRowShows, 0xFFFFFFFF);
            render.addComplex(60, 100.5f, 0, tiles.value, &lastRowUpsideDown, 0xFFFFFFFF);
            render.addComplex(100, 100, 0, tiles.value, &lastColumnShows, 0xFFFFFFFF);
            render.addComplex(140.5f, 100, 0, tiles.value, &lastColumnMirrored, 0xFFFFFFFF);
            render.addComplex(180, 100, 0, dean.value, &probe, 0x01FFFFFF);
            render.swapBuffers();
        };
        const auto records = [&] {
            size_t count = 0;
            for (const auto& batch : render.drawList(1))
                count += batch->count();
            return count;
        };
        const auto drawCounted = [&](bool drop) {
            render.setDropClearSprites(drop);
            submit(0);
            return int64_t(drawCountingSamples(viewWidth, viewHeight));
        };
        const int64_t plain = drawCounted(false);
        EXPECT_EQ(records(), 1 + kDropped + kKept);
        const std::vector<uint8_t> expected[3] = {targets[0], targets[1], targets[2]};
        const int64_t dropping = drawCounted(true);
        EXPECT_EQ(records(), 1 + kKept);
        for (int t = 0; t < 3; ++t) {
            int differ = 0;
            for (size_t i = 0; i < expected[t].size(); ++i)
                differ += expected[t][i] != targets[t][i] ? 1 : 0;
            EXPECT_EQ(differ, 0) << "target " << t;
        }
        // The dropped records' pixels: twenty squares of 16 x 16 texels and the turned one's.
        const int64_t square = 16 * 16 * zoom * zoom;
        EXPECT_GT(plain - dropping, 20 * square) << plain << " against " << dropping;

        // The dropped records move: nothing to draw again; without the saving, where they were
        // and where they are.
        for (const bool drop : {true, false}) {
            render.setDropClearSprites(drop);
            std::vector<IntRect> areas;
            submit(0);
            render.changedAreas(1, 1280, 720, false, areas);
            render.draw(1);
            submit(7);
            render.changedAreas(1, 1280, 720, true, areas);
            render.draw(1);
            EXPECT_EQ(areas.empty(), drop) << (drop ? "dropping" : "plain");
        }
    }
}
