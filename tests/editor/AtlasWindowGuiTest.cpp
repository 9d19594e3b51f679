// The sprite atlas view driven through the X server: sprites are picked by clicking pixels of the
// sheet's picture, and what is picked is compared with the sheet's own rectangles; the dialog's
// ways of ending (OK, a double click, Cancel, its frame's close box) each give their answer.
#include "editor/AtlasWindow.h"

#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "support/ModalDriver.h"
#include "support/TempFolder.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace WindowDriver;
using ModalDriver::runModal;

namespace {

constexpr const char* kSheet = "atlas_view_test";
constexpr int kSheetWidth = 160;
constexpr int kSheetHeight = 96;

struct Sprite
{
    const char* name;
    PixelRect rect;
    bool seeThrough; // its pixels are transparent, so the highlight fills show through
};

// Wider than the index's leaves hold, so the index splits; "thin" is one pixel wide on the middle
// line of the first split, and "strip" one pixel high on the middle line of the other axis.
const std::vector<Sprite> kSprites = [] {
    std::vector<Sprite> sprites = {
        {"a.png", {0, 0, 32, 32}, true},
        {"b.png", {32, 0, 32, 32}, true},
        {"thin.png", {80, 0, 1, 40}, false},
        {"strip.png", {96, 48, 40, 1}, false},
        {"d.png", {0, 48, 64, 48}, false},
    };
    static const char* const small[] = {"s0.png", "s1.png", "s2.png", "s3.png", "s4.png", "s5.png", "s6.png", "s7.png"};
    for (uint32_t i = 0; i < 8; ++i)
        sprites.push_back({small[i], {96 + 8 * i, 0, 8, 8}, false});
    return sprites;
}();

uint32_t idOf(const char* name) { return NameHash(name).value; }

// The sheet in the registry (for the process) and its picture in a folder of its own: grey where a
// sprite is opaque, transparent elsewhere.
class AtlasSheet
{
public:
    AtlasSheet()
    {
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet(kSheet);
        sheet.setSize(kSheetWidth, kSheetHeight);
        wxImage picture(kSheetWidth, kSheetHeight);
        picture.InitAlpha();
        for (int y = 0; y < kSheetHeight; ++y)
            for (int x = 0; x < kSheetWidth; ++x)
                picture.SetAlpha(x, y, 0);
        for (const Sprite& sprite : kSprites) {
            sheet.addEntry(idOf(sprite.name), sprite.rect);
            if (sprite.seeThrough)
                continue;
            for (uint32_t y = sprite.rect.y; y < sprite.rect.y + sprite.rect.h; ++y)
                for (uint32_t x = sprite.rect.x; x < sprite.rect.x + sprite.rect.w; ++x) {
                    picture.SetRGB(int(x), int(y), 90, 90, 90);
                    picture.SetAlpha(int(x), int(y), 255);
                }
        }
        std::filesystem::create_directories(folder.file("images"));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        EXPECT_TRUE(picture.SaveFile(folder.file(std::string("images/") + kSheet + ".png"), wxBITMAP_TYPE_PNG));
    }
    const std::string& path() const { return folder.path(); }

private:
    TempFolder folder;
};

// The sprite whose rectangle holds the pixel, by the sheet's own table (edges inclusive), or 0.
uint32_t spriteOnSheetAt(int x, int y)
{
    for (const auto& [id, rect] : getSpriteRegistry().getSheet(kSheet).getRects()) {
        if (int64_t(x) >= rect.x && int64_t(x) < int64_t(rect.x) + rect.w && int64_t(y) >= rect.y
            && int64_t(y) < int64_t(rect.y) + rect.h)
            return id;
    }
    return 0;
}

wxColour screenColour(wxWindow* window, wxPoint at)
{
    const wxImage pixel = screenPixels(wxRect(window->ClientToScreen(at), wxSize(1, 1)));
    return {pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0)};
}

class AtlasView : public ::testing::Test
{
protected:
    AtlasSheet sheet;
    WorkingFolder here {sheet.path()};
};

TEST_F(AtlasView, PicksTheSpriteUnderAClickedPixelAsTheSheetPlacesIt)
{
    AtlasWindow atlas(nullptr, kSheet);
    EXPECT_EQ(atlas.atlasCanvas()->GetClientSize(), wxSize(kSheetWidth, kSheetHeight))
        << "the canvas shows the picture pixel for pixel";
    // Pixels on and beside edges, on the index's middle lines, and off every sprite (which keeps
    // the selection).
    const wxPoint pixels[] = {{5, 5}, {31, 31}, {32, 0}, {63, 10}, {64, 10}, {80, 20}, {80, 39}, {81, 20}, {79, 40},
        {96, 48}, {135, 48}, {120, 49}, {10, 60}, {63, 95}, {100, 3}, {103, 7}, {104, 7}, {159, 7}, {150, 80}};
    std::vector<uint32_t> seen;
    std::vector<uint32_t> expected;
    const int result = runModal(atlas, [&](wxDialog&) {
        uint32_t wanted = 0;
        // A person's clicks on separate pixels, not a double (or triple) click.
        for (const wxPoint& at : pixels) {
            if (const uint32_t hit = spriteOnSheetAt(at.x, at.y))
                wanted = hit;
            expected.push_back(wanted);
            waitOutDoubleClick(atlas.atlasCanvas()->ClientToScreen(at));
            (void)click(atlas.atlasCanvas(), at, [&] { return atlas.selectedSprite() == wanted; });
            seen.push_back(atlas.selectedSprite());
        }
        click(atlas.FindWindow(wxID_OK), wxDefaultPosition, [&] { return !atlas.IsModal(); });
    });
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(uint32_t(result), expected.back()) << "OK answers the selected sprite";
    EXPECT_EQ(atlas.pickedSprite(), expected.back());
}

TEST_F(AtlasView, ADoubleClickOnASpriteEndsTheRunWithIt)
{
    AtlasWindow atlas(nullptr, kSheet);
    const int result = runModal(atlas, [&](wxDialog&) {
        click(atlas.atlasCanvas(), wxPoint(10, 10), [&] { return atlas.selectedSprite() == idOf("a.png"); });
        // Not selected before the pair of clicks: the first selects it, the second ends the run.
        doubleClick(atlas.atlasCanvas(), wxPoint(12, 60), [&] { return !atlas.IsModal(); });
    });
    EXPECT_EQ(uint32_t(result), idOf("d.png"));
    EXPECT_EQ(atlas.pickedSprite(), idOf("d.png"));
}

TEST_F(AtlasView, EndingWithoutOkPicksNothing)
{
    struct Case
    {
        const char* how;
        std::function<void(AtlasWindow&)> end;
    };
    const Case cases[] = {
        {"Cancel",
            [](AtlasWindow& atlas) {
                click(atlas.FindWindow(wxID_CANCEL), wxDefaultPosition, [&] { return !atlas.IsModal(); });
            }},
        {"the frame's close box", [](AtlasWindow& atlas) { askToClose(&atlas); }},
        {"Escape", [](AtlasWindow& atlas) { typeKey(&atlas, WXK_ESCAPE, 0, [&] { return !atlas.IsModal(); }); }},
    };
    for (const Case& c : cases) {
        AtlasWindow atlas(nullptr, kSheet);
        const int result = runModal(atlas, [&](wxDialog&) {
            click(atlas.atlasCanvas(), wxPoint(40, 10), [&] { return atlas.selectedSprite() == idOf("b.png"); });
            c.end(atlas);
        });
        EXPECT_EQ(result, AtlasWindow::kCancelled) << c.how;
        EXPECT_EQ(atlas.pickedSprite(), 0u) << c.how << ": a sprite was selected, but not confirmed";
    }
    AtlasWindow unchosen(nullptr, kSheet);
    const int result = runModal(unchosen, [&](wxDialog&) {
        click(unchosen.FindWindow(wxID_OK), wxDefaultPosition, [&] { return !unchosen.IsModal(); });
    });
    EXPECT_EQ(result, 0) << "OK with nothing selected answers 0, which callers take as Cancel";
}

TEST_F(AtlasView, TheSelectedAndTheHoveredSpriteShowTheirColoursThroughThePicture)
{
    const wxColour selection = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour hover = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    ASSERT_NE(selection, hover);
    ASSERT_NE(hover, *wxWHITE) << "the hover fill could not be told from the canvas";
    AtlasWindow atlas(nullptr, kSheet);
    const wxPoint insideA(16, 16);
    const wxPoint insideB(48, 16);
    const wxPoint bare(140, 80); // transparent and in no sprite
    wxWindow* canvas = atlas.atlasCanvas();
    const auto shows = [&](wxPoint at, const wxColour& colour) {
        return pumpToolkitUntil([&] { return screenColour(canvas, at) == colour; });
    };
    const auto moveTo = [&](wxPoint at) {
        wxUIActionSimulator simulator;
        simulator.MouseMove(canvas->ClientToScreen(at));
        pumpFor(100);
    };
    runModal(atlas, [&](wxDialog&) {
        EXPECT_TRUE(shows(insideA, *wxWHITE));
        moveTo(insideA);
        EXPECT_EQ(atlas.hoveredSprite(), idOf("a.png"));
        EXPECT_TRUE(shows(insideA, hover)) << "the hovered sprite";
        click(canvas, insideB, [&] { return atlas.selectedSprite() == idOf("b.png"); });
        EXPECT_TRUE(shows(insideB, selection)) << "the selected sprite";
        EXPECT_TRUE(shows(insideA, *wxWHITE)) << "no longer hovered";
        // Over a bare pixel the last sprite hovered stays: here the selected one, which shows the
        // selection's colours alone.
        moveTo(bare);
        EXPECT_EQ(atlas.hoveredSprite(), idOf("b.png"));
        EXPECT_TRUE(shows(insideB, selection));
        EXPECT_TRUE(shows(bare, *wxWHITE));
        moveTo(insideA);
        EXPECT_TRUE(shows(insideA, hover));
        EXPECT_TRUE(shows(insideB, selection));
        click(atlas.FindWindow(wxID_CANCEL), wxDefaultPosition, [&] { return !atlas.IsModal(); });
    });
}

} // namespace
