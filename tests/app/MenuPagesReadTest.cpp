// Every page of the pause menu as the player sees it: the game controller with the real renderer on
// a headless context and the data folder's texts, fonts and menu wall, each page opened with the
// menu keys from a stage. Each text of a page is drawn alone into a frame that is otherwise the
// page without text, so the pixels it changes (its ink: glyphs, outline, shadow) are its own: the
// boxes of two texts' ink may not meet, and each text's glyphs must stand out from what lies right
// around them (the outline, or the page) by a luminance contrast of at least 3:1 (the ratio of
// relative luminances, each plus 0.05, as the common readability rule measures it). The pages with all their texts are
// kept under the build folder's "artefacts/menus/".
#include "app/GameCore.h"
#include "app/MyApp.h"
#include "core/FileUtil.h"
#include "core/GameMode.h"
#include "core/IntRect.h"
#include "platform/PngImage.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/FreetypeRenderer.h"
#include "render/GLFrameRunner.h"
#include "render/GLRenderer.h"
#include "support/FrameClock.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// A pixel is a text's ink when a channel moved by more than this: far above the driver's rounding,
// below the faintest edge of a glyph's outline worth reading.
constexpr int kInkStep = 24;
// The contrast the median pixel of a text's ink must reach: at least half the ink stands out by it,
// where a reader finds the shapes (the rest is antialiased edges and the soft shadow).
constexpr double kReadableContrast = 3.0;

// The process's own text renderer under a switch: a frame draws every text, none, or only the
// text of one place in the frame's order; the others are measured, so each text keeps its
// bounds and the frame its layout.
class OneTextAtATime final : public FreetypeRenderer
{
public:
    static constexpr int kAll = -1;
    static constexpr int kNone = -2;

    explicit OneTextAtATime(FreetypeRenderer& real)
        : inner(real)
    {
    }

    // Before each frame: which text it draws. texts() counts those the frame laid out.
    void nextFrame(int drawn)
    {
        only = drawn;
        count = 0;
        colours.clear();
    }
    int texts() const { return count; }
    // The glyph colour of each text the last frame laid out, in order.
    const std::vector<uint32_t>& glyphColours() const { return colours; }

    void setFont(int type) override { inner.setFont(type); }
    void uploadGlyphs() override { inner.uploadGlyphs(); }
    void atlasCreated() override { inner.atlasCreated(); }
    void cacheGlyphs(const char16_t* text, unsigned n) override { inner.cacheGlyphs(text, n); }
    void toWide(std::u16string& out, const std::string& text) override { inner.toWide(out, text); }
    TextBounds* drawString(TextBounds* out, float x, float y, const std::string& text, const TextStyle* style) override
    {
        std::u16string wide;
        inner.toWide(wide, text);
        return layoutDraw(out, x, y, wide.c_str(), int(text.size()), style);
    }
    TextBounds* drawWide(
        TextBounds* out, float x, float y, const char16_t* text, int n, const TextStyle* style) override
    {
        return layoutDraw(out, x, y, text, n, style);
    }
    TextBounds* layoutDraw(
        TextBounds* out, float x, float y, const char16_t* text, int n, const TextStyle* style) override
    {
        const bool draw = only == kAll || only == count;
        ++count;
        colours.push_back(style->colour);
        inner.cacheGlyphs(text, unsigned(std::max(n, 0)));
        return draw ? inner.layoutDraw(out, x, y, text, n, style) : inner.measure(out, x, y, text, n, style);
    }
    TextBounds* measure(TextBounds* out, float x, float y, const char16_t* text, int n, const TextStyle* style) override
    {
        return inner.measure(out, x, y, text, n, style);
    }

private:
    FreetypeRenderer& inner;
    int only = kAll;
    int count = 0;
    std::vector<uint32_t> colours;
};

double channelLight(uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const uint8_t* p)
{
    return 0.2126 * channelLight(p[0]) + 0.7152 * channelLight(p[1]) + 0.0722 * channelLight(p[2]);
}

double contrast(const uint8_t* a, const uint8_t* b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text's ink: the pixels its frame changed against the page without text.
struct Ink
{
    std::vector<size_t> pixels;
    // The median contrast of the text's glyphs against what lies right around them: the outline
    // where the text has one, else the page behind it.
    double readable = 0;
};

// A glyph pixel is one drawn in the text's own colour (its antialiased edges are not).
bool isGlyphPixel(const uint8_t* p, uint32_t argb)
{
    constexpr int kNear = 40;
    return std::abs(p[0] - int(argb >> 16 & 0xFF)) <= kNear && std::abs(p[1] - int(argb >> 8 & 0xFF)) <= kNear
        && std::abs(p[2] - int(argb & 0xFF)) <= kNear;
}

Ink inkOf(const std::vector<uint8_t>& alone, const std::vector<uint8_t>& bare, uint32_t glyphColour)
{
    Ink ink;
    std::vector<uint8_t> glyph(bare.size() / 4, 0);
    for (size_t p = 0; p < bare.size() / 4; ++p) {
        const uint8_t* a = &alone[p * 4];
        const uint8_t* b = &bare[p * 4];
        if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) <= kInkStep)
            continue;
        ink.pixels.push_back(p);
        glyph[p] = isGlyphPixel(a, glyphColour) ? 1 : 0;
    }
    // Each glyph pixel against the pixels two steps away on each side that are no glyph pixels:
    // past the antialiased edge, on the outline or the page.
    std::vector<double> contrasts;
    constexpr int kStep = 2;
    for (const size_t p : ink.pixels) {
        if (!glyph[p])
            continue;
        const int x = int(p % kWidth), y = int(p / kWidth);
        for (const auto& [dx, dy] :
            {std::pair {kStep, 0}, std::pair {-kStep, 0}, std::pair {0, kStep}, std::pair {0, -kStep}}) {
            if (x + dx < 0 || x + dx >= kWidth || y + dy < 0 || y + dy >= kHeight)
                continue;
            const size_t q = size_t(y + dy) * kWidth + size_t(x + dx);
            if (!glyph[q])
                contrasts.push_back(contrast(&alone[p * 4], &alone[q * 4]));
        }
    }
    if (!contrasts.empty()) {
        std::nth_element(contrasts.begin(), contrasts.begin() + long(contrasts.size() / 2), contrasts.end());
        ink.readable = contrasts[contrasts.size() / 2];
    }
    return ink;
}

class MenuPagesRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* fromEnv = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(fromEnv, nullptr);
        data = fromEnv;
        inData = std::make_unique<WorkingFolder>(data);
        loadTileDefsFrom(data + "/tiledefs/", BlockRegistry::instance());
        GLRenderer::Options options;
        options.imageFolder = data + "/images/";
        options.watchImages = false;
        renderer = std::make_unique<GLRenderer>(
            std::make_unique<HeadlessGLDisplay>(kWidth, kHeight, 1920, 1080), std::move(options));
        installed.emplace(*renderer);
        fontsInstalled.emplace(fonts);
        core = std::make_unique<GameCore>();
        core->tick(); // the loading frame
        ASSERT_TRUE(core->goToStage(nullptr, "op01", false));
        for (int frame = 0; frame < 20; ++frame)
            core->tick();
        ASSERT_EQ(core->mode(), GameMode::Play);
    }
    void TearDown() override
    {
        core.reset();
        fontsInstalled.reset();
        installed.reset();
        renderer.reset();
        loadTileDefsFrom(emptyDefs.path(), BlockRegistry::instance());
    }

    // A key pressed for a frame and let go for one, through the game's key path.
    void press(int key)
    {
        MyApp::applyGameKey(true, key, 0);
        core->tick();
        MyApp::applyGameKey(false, key, 0);
        core->tick();
    }

    std::vector<uint8_t> frameDrawing(int text)
    {
        fonts.nextFrame(text);
        core->tick();
        return renderer->frameRunner().readImageTopDown();
    }

    void keep(const std::string& page, const std::vector<uint8_t>& picture)
    {
        const std::filesystem::path folder = std::filesystem::path(data).parent_path() / "artefacts" / "menus";
        std::filesystem::create_directories(folder);
        Bytes png;
        ASSERT_TRUE(encodePng(kWidth, kHeight, picture, false, png));
        ASSERT_TRUE(writeFileAtomically((folder / (page + ".png")).string(), png));
    }

    // The page the menu shows now: kept, then each of its texts drawn alone and judged.
    void expectPageReads(const std::string& page)
    {
        SCOPED_TRACE(page);
        keep(page, frameDrawing(OneTextAtATime::kAll));
        const std::vector<uint8_t> bare = frameDrawing(OneTextAtATime::kNone);
        const int texts = fonts.texts();
        ASSERT_GT(texts, 1) << "the page lays out its texts";
        const std::vector<uint32_t> colours = fonts.glyphColours();
        // Where each text's ink lies: the box from its leftmost to its rightmost pixel and from its
        // top to its bottom. Two lines whose ink boxes meet are drawn into each other, though
        // their glyphs may miss each other's pixels.
        std::vector<IntRect> boxes;
        for (int text = 0; text < texts; ++text) {
            const Ink ink = inkOf(frameDrawing(text), bare, colours[size_t(text)]);
            std::printf(
                "%s: text %d, %zu ink pixels, contrast %.2f\n", page.c_str(), text, ink.pixels.size(), ink.readable);
            ASSERT_EQ(fonts.texts(), texts) << "every frame of the page lays out the same texts";
            ASSERT_GT(ink.pixels.size(), 20u) << "text " << text << " shows";
            EXPECT_GE(ink.readable, kReadableContrast) << "text " << text << " reads against what lies behind it";
            int32_t left = kWidth, top = kHeight, right = 0, bottom = 0;
            for (const size_t p : ink.pixels) {
                const auto x = int32_t(p % kWidth), y = int32_t(p / kWidth);
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
            }
            const IntRect box(left, top, right, bottom);
            for (size_t other = 0; other < boxes.size(); ++other)
                EXPECT_FALSE(box.overlaps(boxes[other])) << "text " << text << " is drawn into text " << other;
            boxes.push_back(box);
        }
    }

    std::string data;
    FrameClock clock {1, 33'334};
    std::unique_ptr<WorkingFolder> inData;
    TempFolder emptyDefs;
    // Closing the menu writes the settings and bindings: into a folder of the test's own.
    TempUserFolder user;
    std::unique_ptr<GLRenderer> renderer;
    std::optional<Current<GameRenderer>::Scope> installed;
    OneTextAtATime fonts {fontRenderer()};
    std::optional<Current<FreetypeRenderer>::Scope> fontsInstalled;
    std::unique_ptr<GameCore> core;
};

// The menu keys: S moves down, Return uses the row, Escape closes the menu.
TEST_F(MenuPagesRead, EveryPauseMenuPageHasItsTextsApartAndReadable)
{
    struct Page
    {
        const char* name;
        std::vector<int> keys; // from the main page's first row
    };
    const Page pages[] = {
        {"main", {}},
        {"options", {'S', WXK_RETURN}},
        {"controls", {'S', WXK_RETURN, WXK_RETURN}},
        {"volume", {'S', WXK_RETURN, 'S', WXK_RETURN}},
        {"video", {'S', WXK_RETURN, 'S', 'S', WXK_RETURN}},
        {"credits", {'S', 'S', WXK_RETURN}},
    };
    for (const Page& page : pages) {
        ASSERT_TRUE(core->setMode(GameMode::EscMenu));
        core->tick();
        for (const int key : page.keys)
            press(key);
        expectPageReads(page.name);
        press(WXK_ESCAPE);
    }
}

} // namespace
