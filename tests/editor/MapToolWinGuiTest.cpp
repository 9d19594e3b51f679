// The level editor's tool window over the game's own tile definitions and tile sheet: its palettes
// hold the sheet's pixels (read from "images/tiles.png" here, not through the window), double
// clicks in the lists change the choices the editor reads, the preview on the screen shows the
// chosen images, and the status line empties itself.
#include "editor/MapToolWin.h"

#include "objects/ObjectTypeRegistry.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"

#include "support/KeptForTheTests.h"
#include "support/LogCapture.h"
#include "support/ScopedTileDefs.h"
#include "support/TempFolder.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace WindowDriver;

namespace {

// Yields an empty string when the variable is unset, because a std::string must not be built from
// a null pointer. SetUp tests for that empty result, so a run without the variable ends in a
// message that names it instead of in paths that begin at the root.
std::string dataFolder()
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    return data ? data : "";
}

// The tool window's lists and choices, for the checks.
class ToolWindow : public MapToolWin
{
public:
    // The using declarations below make the inherited lists public, so that the tests can
    // double-click real items and compare real images. `parent` may be null: the shared window and
    // the ones that two tests make for themselves stand alone.
    explicit ToolWindow(wxWindow* parent)
        : MapToolWin(parent)
    {
    }
    using MapEditWin::crustList;
    using MapEditWin::edgeList;
    using MapEditWin::functionList;
    using MapEditWin::interiorList;
    using MapEditWin::objectList;
    using MapEditWin::previewPanel;
};

// The game's tile definitions and the window made over them once for the executable, in the build's
// data folder; the sheet as the test reads it.
struct Made
{
    // The body runs after the members are initialised, so the tile definitions are already loaded
    // when the window is built from them. Building the window first would leave its palettes
    // without the tiles that the tests look up.
    Made()
    {
        // LoadFile with the PNG type fails when no handler for it is registered. The lookup first
        // keeps a second handler from being added if another part of the executable has registered
        // one; wxImage owns the handler it is given.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The sheet's path is relative, so both the test's own read and the window's construction
        // must happen while this object is alive. A window made in a folder without the sheet logs
        // that the sheet cannot be read, as the last test of this fixture shows.
        const WorkingFolder inData(dataFolder());
        sheet.LoadFile("images/tiles.png", wxBITMAP_TYPE_PNG);
        window = new ToolWindow(nullptr);
    }
    ~Made()
    {
        // Destroy() on a top-level window only queues the deletion, which takes place when the
        // event loop is idle. Pumping here lets it finish inside the destructor's body, before the
        // members go and the tile definitions with them.
        window->Destroy();
        pumpFor(50);
    }

    // Declared first, so it is initialised before the window exists and is the last member to be
    // released. Keep it ahead of the others if members are added.
    ScopedTileDefs defs {ScopedTileDefs::filesIn(dataFolder() + "/tiledefs")};
    wxImage sheet;
    ToolWindow* window = nullptr;
};

// The tests of the fixture share one window, so what a test leaves changed is what the next one
// finds. That is why tests below untick their boxes and set the brush and layer back before they
// end.
KeptForTheTests<Made> shared;

// Brings the shared window to the screen before each test and holds the helpers that work it with
// real input. Helpers that use ASSERT return void, as that macro requires, and a failed ASSERT
// leaves only the helper: the test that called it goes on.
class MapToolWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the shared data is fetched, since both the definitions and the sheet
        // are found through this folder. A failed ASSERT here also keeps the test's body from
        // running.
        ASSERT_FALSE(dataFolder().empty()) << "KESTRUNE_DATA_DIR names the build's data folder";
        made = &shared.get();
        ASSERT_TRUE(made->sheet.IsOk());
        tools = made->window;
        // On the right of the screen, clear of the other tests' windows.
        tools->Move(1400, 0);
        // The clicks are real input at screen positions, and one test reads the preview's pixels
        // back from the screen, so the window has to be showing before the body starts.
        ASSERT_TRUE(showAndWait(tools));
    }

    // The sheet's cell of image id `id`, as RGBA, read from the PNG by the test.
    static wxImage cellOf(uint16_t id) { return made->sheet.GetSubImage(wxRect(id % 32 * 32, id / 32 * 32, 32, 32)); }
    // Whether two pictures hold the same RGBA pixels (a missing alpha channel counts as opaque).
    static ::testing::AssertionResult samePixels(const wxImage& got, const wxImage& expected)
    {
        // The loops below walk the bounds of `got` and read `expected` at the same coordinates, so
        // unequal sizes have to end the comparison here.
        if (got.GetSize() != expected.GetSize())
            return ::testing::AssertionFailure() << "size " << got.GetWidth() << "x" << got.GetHeight();
        for (int y = 0; y < got.GetHeight(); ++y) {
            for (int x = 0; x < got.GetWidth(); ++x) {
                // GetAlpha may be called only on an image that has an alpha channel, hence the
                // question first. 255 stands in for a missing channel, so an opaque picture with a
                // channel equals the same one without.
                const int a = got.HasAlpha() ? got.GetAlpha(x, y) : 255;
                const int b = expected.HasAlpha() ? expected.GetAlpha(x, y) : 255;
                // Alpha has to agree everywhere, but colours count only where the pixel is not
                // fully transparent. Two pixels with alpha 0 are equal even if one stores black
                // and the other white, since neither shows.
                if (a != b
                    || (a != 0
                        && (got.GetRed(x, y) != expected.GetRed(x, y) || got.GetGreen(x, y) != expected.GetGreen(x, y)
                            || got.GetBlue(x, y) != expected.GetBlue(x, y))))
                    return ::testing::AssertionFailure() << "differs at " << x << "," << y;
            }
        }
        return ::testing::AssertionSuccess();
    }
    // The list item whose text reads `text`, -1 when none.
    static long itemNamed(wxListCtrl* list, const wxString& text) { return list->FindItem(-1, text); }
    // A tile type the palette lists with at least `images` images.
    static uint16_t tileWithImages(int images, uint16_t other = 0)
    {
        // Starts at 1 because 0 is the answer for "none found", which callers check. For the same
        // reason the default `other` of 0 excludes nothing. The search in the palette's list is
        // needed as well, because the palette leaves some defined tiles out and those could not be
        // double-clicked.
        for (size_t type = 1; type < tileDefCount(); ++type) {
            if (type != other && tileImageCount(uint16_t(type)) >= images
                && made->window->functionList->FindItem(-1, wxString::FromUTF8(tileName(uint16_t(type)))) >= 0)
                return uint16_t(type);
        }
        return 0;
    }
    // Chooses a tile as a person does: the "Blocks" page, then a double click on its name.
    void chooseTile(uint16_t type)
    {
        int blocks = -1;
        wxNotebook* pages = notebookWithPage(tools, "Blocks", &blocks);
        // The list has to be on the visible page before a real double click can reach its item, so
        // the tab is clicked first.
        ASSERT_TRUE(clickTab(pages, blocks));
        const long item = itemNamed(tools->functionList, wxString::FromUTF8(tileName(type)));
        ASSERT_GE(item, 0);
        // Every choice of a tile makes the image lists anew.
        const wxImageList* before = tools->interiorList->GetImageList(wxIMAGE_LIST_NORMAL);
        // Waits for a new image list instead of for the tile's number. If the wanted tile is
        // already chosen, its number matches before the click has any effect, while the image list
        // still changes when the click is handled.
        doubleClickItem(tools->functionList, item,
            [&] { return tools->interiorList->GetImageList(wxIMAGE_LIST_NORMAL) != before; });
        ASSERT_EQ(tools->tileType(), type);
    }
    // Works for both the interior and the edge list: the caller names the page that holds `list`
    // and passes in `until` the state that proves the click arrived. The tab click comes first for
    // the same reason as in chooseTile.
    void chooseImage(const wxString& appearancePage, wxListCtrl* list, const wxString& text, const Until& until)
    {
        int page = -1;
        wxNotebook* book = notebookWithPage(tools, appearancePage, &page);
        ASSERT_TRUE(clickTab(book, page));
        const long item = itemNamed(list, text);
        ASSERT_GE(item, 0) << text;
        doubleClickItem(list, item, until);
    }

    // Static because cellOf and tileWithImages are static and read it. SetUp assigns it, so
    // neither helper may be used before SetUp has run.
    static inline Made* made = nullptr;
    // Clicks the check box labelled `label` and waits for it to change.
    void toggle(const char* label)
    {
        wxCheckBox* box = findByLabel<wxCheckBox>(tools, label);
        ASSERT_NE(box, nullptr) << label;
        // Remembering the old state makes the helper work in both directions. A second call for
        // the same label puts the box back, which the category test uses to leave the shared
        // window as it found it.
        const bool was = box->GetValue();
        EXPECT_TRUE(click(box, wxDefaultPosition, [&] { return box->GetValue() != was; })) << label;
    }

    ToolWindow* tools = nullptr;
};

// Checks the palette from both sides: each listed item must agree with the definitions, and each
// definition must be listed unless its name is one of the three. The icons are then compared with
// the sheet that the test loaded itself.
TEST_F(MapToolWinTest, TheTilePaletteOffersEveryTileButThreeWithItsFirstImage)
{
    EXPECT_EQ(tools->GetTitle(), "Zop Editor");
    EXPECT_EQ(tools->GetSize(), wxSize(503, 644));
    wxListCtrl* list = tools->functionList;
    std::vector<std::string> listed;
    for (long item = 0; item < list->GetItemCount(); ++item) {
        // The item's data carries the tile type. The rows are sorted by name, so a row's position
        // says nothing about its type.
        const auto type = uint16_t(list->GetItemData(item));
        const std::string name = list->GetItemText(item).utf8_string();
        EXPECT_EQ(name, tileName(type));
        wxListItem info;
        info.SetId(item);
        // GetItem fills in only the fields that the mask asks for; without this bit the image
        // number would not be fetched.
        info.SetMask(wxLIST_MASK_IMAGE);
        ASSERT_TRUE(list->GetItem(info));
        EXPECT_EQ(info.GetImage(), type) << "a tile's icon is image number type";
        listed.push_back(name);
    }
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << "sorted by name";
    size_t offered = 0;
    for (size_t type = 0; type < tileDefCount(); ++type) {
        const std::string& name = tileName(uint16_t(type));
        // A type without a name is a gap in the numbering, such as 5 in the definitions of the
        // next test. It is neither offered nor counted.
        if (name.empty())
            continue;
        const bool hidden = name == "invalid" || name == "water" || name == "strong_stone";
        // Reads as two rules: an offered tile fails when it is found 0 times, a hidden one when it
        // is found once. Repeated entries are left to the comparison of the totals after the loop,
        // where `offered` counts each visible tile once.
        EXPECT_NE(std::count(listed.begin(), listed.end(), name), hidden ? 1 : 0) << name;
        offered += hidden ? 0 : 1;
    }
    EXPECT_EQ(listed.size(), offered);
    // Guards the loops above against passing on an almost empty set of definitions.
    EXPECT_GT(offered, 10u);

    // Every icon is its tile's first sheet cell at half size: each pixel lies within the colours of
    // the 2 x 2 pixels it stands for.
    wxImageList* icons = list->GetImageList(wxIMAGE_LIST_SMALL);
    ASSERT_NE(icons, nullptr);
    // There is one icon for each type, gaps and hidden tiles included. That is what lets the type
    // itself serve as the image number.
    ASSERT_EQ(size_t(icons->GetImageCount()), tileDefCount());
    int compared = 0;
    for (size_t type = 0; type < tileDefCount(); ++type) {
        const uint16_t first = tileImageId(uint16_t(type), 0);
        if (first == kNoTileImage)
            continue;
        const wxImage icon = icons->GetBitmap(int(type)).ConvertToImage();
        ASSERT_EQ(icon.GetSize(), wxSize(16, 16));
        // Cells are 32 pixels wide and 32 to a row, so the id splits into column id % 32 and row
        // id / 32. Id 33 is column 1 of row 1 and starts at pixel (32, 32); id 40 starts at (256,
        // 32).
        const wxImage cell = cellOf(first);
        // Takes the colour channel as a pointer to a wxImage getter, so one body serves red, green
        // and blue. A range is tested because the result depends on how the scaling mixes pixels:
        // for source values 10, 20, 30 and 40 it accepts 25 or 40 but not 41. The last icon pixel,
        // 15, reads source columns 30 and 31, the end of the cell.
        const auto within = [&](int x, int y, unsigned char (wxImage::*channel)(int, int) const) {
            const unsigned char got = (icon.*channel)(x, y);
            const unsigned char block[] = {(cell.*channel)(2 * x, 2 * y), (cell.*channel)(2 * x + 1, 2 * y),
                (cell.*channel)(2 * x, 2 * y + 1), (cell.*channel)(2 * x + 1, 2 * y + 1)};
            return got >= *std::min_element(block, block + 4) && got <= *std::max_element(block, block + 4);
        };
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_TRUE(within(x, y, &wxImage::GetRed) && within(x, y, &wxImage::GetGreen)
                    && within(x, y, &wxImage::GetBlue))
                    << tileName(uint16_t(type)) << " at " << x << "," << y;
            }
        }
        // Tiles without an image were skipped, so this count shows that the comparison really ran
        // for more than ten of them.
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// The demo tiles have none of the three names the palette leaves out: definitions of the test's.
TEST_F(MapToolWinTest, ThePaletteLeavesOutInvalidWaterAndStrongStoneByName)
{
    {
        // Types 0 to 4 and 6 are defined and 5 is left out. "bedrock" has no images and must still
        // be listed, so being hidden depends on the name and not on a missing picture.
        const ScopedTileDefs defs(R"({"invalid": {"BlockGUID": 0}, "dirt": {"BlockGUID": 1, "ImageIDs": [32]},
            "water": {"BlockGUID": 2, "ImageIDs": [40]}, "strong_stone": {"BlockGUID": 3, "ImageIDs": [41]},
            "sand": {"BlockGUID": 4, "ImageIDs": [33, 34]}, "bedrock": {"BlockGUID": 6}})");
        const WorkingFolder inData(dataFolder());
        // Made after the definitions above are in place, because the palette is filled from the
        // definitions loaded at that time. The shared window still shows the game's tiles
        // meanwhile.
        auto* window = new ToolWindow(nullptr);
        std::vector<std::pair<std::string, long>> listed;
        for (long item = 0; item < window->functionList->GetItemCount(); ++item)
            listed.emplace_back(
                window->functionList->GetItemText(item).utf8_string(), long(window->functionList->GetItemData(item)));
        EXPECT_EQ(listed, (std::vector<std::pair<std::string, long>> {{"bedrock", 6}, {"dirt", 1}, {"sand", 4}}))
            << "by name, without the gap at 5";
        EXPECT_EQ(window->tileType(), 6) << "the first item is the tile at start";
        // Seven icons for types 0 to 6: the gap and the three hidden names keep their places, so
        // that 6 is still the icon of "bedrock".
        EXPECT_EQ(window->functionList->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), 7);
        // Destroyed and pumped inside the block, so the window is gone before its definitions are
        // released and the game's are loaded again.
        window->Destroy();
        pumpFor(50);
    }
    // The game's tiles again for the other tests.
    loadTileDefsFrom(made->defs.folder(), BlockRegistry::instance());
}

TEST_F(MapToolWinTest, ImageListsHoldTheTilesCellsAndDoubleClicksChooseThem)
{
    // Three images are the least this test can use, as it picks the interior labelled "(2)" and a
    // different edge, "(1)".
    const uint16_t type = tileWithImages(3);
    ASSERT_NE(type, 0) << "the demo tiles have one with three images";
    chooseTile(type);
    const int count = tileImageCount(type);
    const wxString name = wxString::FromUTF8(tileName(type));
    for (wxListCtrl* list : {tools->interiorList, tools->edgeList}) {
        // One entry more than the tile has images, for "default" at the top. Labels count from 0
        // and items from 1: the label ending in "(2)" is item 3 with data 3, and choosing it makes
        // interiorImage() answer 2.
        ASSERT_EQ(list->GetItemCount(), count + 1);
        EXPECT_EQ(list->GetItemText(0), "default");
        EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
        for (int n = 0; n < count; ++n) {
            EXPECT_EQ(list->GetItemText(n + 1), wxString::Format("%s(%d)", name, n));
            EXPECT_EQ(list->GetItemData(n + 1), wxUIntPtr(n + 1));
        }
    }
    // Both lists show one image list: "default" is the sheet's cell at (32, 0), then the tile's
    // images in order, each the cell of its id, pixel for pixel.
    wxImageList* images = tools->interiorList->GetImageList(wxIMAGE_LIST_NORMAL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images, tools->edgeList->GetImageList(wxIMAGE_LIST_NORMAL));
    ASSERT_EQ(images->GetImageCount(), count + 1);
    EXPECT_TRUE(samePixels(images->GetBitmap(0).ConvertToImage(), cellOf(1)));
    for (int n = 0; n < count; ++n)
        EXPECT_TRUE(samePixels(images->GetBitmap(n + 1).ConvertToImage(), cellOf(tileImageId(type, n)))) << n;
    // Image 0 is also what the window reports while "default" is chosen, so the number alone does
    // not tell whether an image applies. The two flags do, and the conditions below wait for both
    // number and flag.
    EXPECT_EQ(tools->interiorImage(), 0);
    EXPECT_FALSE(tools->applyInterior());
    EXPECT_FALSE(tools->applyEdge());

    // The third numbered interior switches the interior image on at entry 2; "default" off again.
    const auto interiorIs = [&](int image, bool on) {
        // The returned condition outlives the call that makes it, so `image` and `on` are copied
        // into it. Captured by reference they would refer to parameters that no longer exist.
        return [&, image, on] { return tools->interiorImage() == image && tools->applyInterior() == on; };
    };
    chooseImage("Interior", tools->interiorList, wxString::Format("%s(%d)", name, 2), interiorIs(2, true));
    EXPECT_EQ(tools->interiorImage(), 2);
    EXPECT_TRUE(tools->applyInterior());
    chooseImage("Interior", tools->interiorList, "default", interiorIs(0, false));
    EXPECT_EQ(tools->interiorImage(), 0);
    EXPECT_FALSE(tools->applyInterior()) << "painting keeps each cell's own interior";
    // "default" has just switched the interior off. It is chosen again because the preview check
    // below needs an interior and an edge that differ.
    chooseImage("Interior", tools->interiorList, wxString::Format("%s(%d)", name, 2), interiorIs(2, true));
    chooseImage("Edge", tools->edgeList, wxString::Format("%s(%d)", name, 1), [&] { return tools->applyEdge(); });
    EXPECT_EQ(tools->edgeImage(), 1);
    EXPECT_TRUE(tools->applyEdge());

    // The preview on the screen: the interior image at twice its size at (8, 12), the edge image
    // around it (its right columns show at the panel's left edge), over the grey background.
    int wrong = 0;
    std::string first;
    // Takes a new picture of the screen on each call and compares it with the sheet. `wrong` and
    // `first` live outside, so that after a timeout the failure message describes the last picture
    // taken.
    const auto previewDiffers = [&] {
        const wxImage shown = screenPixels(tools->previewPanel->GetScreenRect());
        wrong = 0;
        const auto expectCell = [&](uint16_t id, int panelX, int panelY, int cellX, int cellY) {
            const wxImage cell = cellOf(id);
            const int alpha = cell.HasAlpha() ? cell.GetAlpha(cellX, cellY) : 255;
            // Lays a colour over the grey 128 by its alpha; adding 127 before dividing by 255
            // rounds to the nearest value. Colour 200 with alpha 128 gives (25600 + 16256 + 127) /
            // 255 = 164, alpha 0 gives 128 and alpha 255 gives the colour itself.
            const auto over = [alpha](int colour) { return (colour * alpha + 128 * (255 - alpha) + 127) / 255; };
            // Two steps of difference per channel are allowed, which leaves room for another way
            // of rounding the blend and for the trip through the screen.
            const bool same = std::abs(shown.GetRed(panelX, panelY) - over(cell.GetRed(cellX, cellY))) <= 2
                && std::abs(shown.GetGreen(panelX, panelY) - over(cell.GetGreen(cellX, cellY))) <= 2
                && std::abs(shown.GetBlue(panelX, panelY) - over(cell.GetBlue(cellX, cellY))) <= 2;
            // The count goes up only for a pixel that differs, and the position is stored only
            // when it was the first such pixel.
            if (!same && wrong++ == 0)
                first = std::to_string(panelX) + "," + std::to_string(panelY);
        };
        // The interior covers 64 x 64 panel pixels from (8, 12), two for each cell pixel: panel x
        // 71 reads cell column 31. The edge copy to its left would begin at 8 - 64 = -56, so panel
        // x 0 to 7 show (x + 56) / 2, the cell's columns 28 to 31.
        for (int y = 12; y < 76; ++y) {
            for (int x = 8; x < 72; ++x)
                expectCell(tileImageId(type, 2), x, y, (x - 8) / 2, (y - 12) / 2);
            for (int x = 0; x < 8; ++x)
                expectCell(tileImageId(type, 1), x, y, (x + 56) / 2, (y - 12) / 2);
        }
        return wrong != 0;
    };
    // The panel repaints through the event loop and the X server: wait for the picture.
    EXPECT_TRUE(pumpToolkitUntil([&] { return !previewDiffers(); }))
        << wrong << " pixels differ from the sheet, the first at " << first;

    // Another tile puts both choices back on "default".
    const uint16_t other = tileWithImages(1, type);
    ASSERT_NE(other, 0);
    chooseTile(other);
    EXPECT_EQ(tools->interiorImage(), 0);
    EXPECT_EQ(tools->edgeImage(), 0);
    EXPECT_FALSE(tools->applyInterior());
    EXPECT_FALSE(tools->applyEdge());
    EXPECT_EQ(tools->interiorList->GetItemCount(), tileImageCount(other) + 1);
}

// Drives the setters directly, without clicks. The numbers outside come first, while both flags
// are still off, so a number taken by mistake would show as a flag turned on.
TEST_F(MapToolWinTest, ImageSettersTakeOnlyTheTilesOwnImages)
{
    const uint16_t type = tileWithImages(2);
    ASSERT_NE(type, 0);
    tools->selectTileType(type);
    const int count = tileImageCount(type);
    // For a tile with 3 images these are -1, 3 and 8: just below the range, just above it and well
    // beyond. The last valid number, 2, is set after the loop.
    for (const int outside : {-1, count, count + 5}) {
        tools->setInteriorImage(outside);
        tools->setEdgeImage(outside);
        EXPECT_FALSE(tools->applyInterior()) << outside;
        EXPECT_FALSE(tools->applyEdge()) << outside;
    }
    tools->setInteriorImage(count - 1);
    tools->setEdgeImage(1);
    EXPECT_EQ(tools->interiorImage(), count - 1);
    EXPECT_TRUE(tools->applyInterior());
    EXPECT_EQ(tools->edgeImage(), 1);
    EXPECT_TRUE(tools->applyEdge());
}

TEST_F(MapToolWinTest, ObjectAndCrustPalettesChooseWhatIsPlacedAndPainted)
{
    wxListCtrl* objects = tools->objectList;
    ASSERT_EQ(objects->GetItemCount(), kObjectTypeCount);
    std::vector<std::string> names;
    for (long item = 0; item < objects->GetItemCount(); ++item) {
        names.push_back(objects->GetItemText(item).utf8_string());
        // As in the tile palette, the item's data is the kind's number, here the index into the
        // table of names, because the rows are in name order.
        EXPECT_EQ(names.back(), objectTypeNames[objects->GetItemData(item)]);
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Unlike the tile palette, this one hides no names: even "invalid" and "reserved" are offered,
    // which agrees with the item count checked above.
    EXPECT_NE(std::find(names.begin(), names.end(), "invalid"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "reserved"), names.end());

    wxListCtrl* crusts = tools->crustList;
    ASSERT_EQ(crusts->GetItemCount(), MapToolWin::kCrustStyleCount);
    for (long item = 0; item < crusts->GetItemCount(); ++item)
        EXPECT_EQ(crusts->GetItemText(item), MapToolWin::kCrustStyleNames[crusts->GetItemData(item)]);
    EXPECT_EQ(crusts->GetItemText(0), "dark_ruins") << "sorted";

    // A double click on "light_point" places that kind and names it; one on "wood" paints that crust.
    int page = -1;
    wxNotebook* pages = notebookWithPage(tools, "Objects", &page);
    ASSERT_TRUE(clickTab(pages, page));
    const long light = itemNamed(objects, "light_point");
    ASSERT_GE(light, 0);
    doubleClickItem(objects, light, [&] { return tools->placingType() == int32_t(objects->GetItemData(light)); });
    EXPECT_EQ(tools->placingType(), int32_t(objects->GetItemData(light)));
    EXPECT_STREQ(objectTypeNames[tools->placingType()], "light_point");
    EXPECT_NE(findByLabel<wxStaticText>(tools, "light_point"), nullptr) << "the placing name shows it";
    // The kinds run from 0 to kObjectTypeCount - 1, so this is the first number past the end. The
    // setter must ignore it and keep the choice made by the double click.
    tools->setPlacingType(kObjectTypeCount);
    EXPECT_STREQ(objectTypeNames[tools->placingType()], "light_point") << "no kind has that number";

    // Called only for the page's number. "Crusts" is a page of the same notebook, so `pages` is
    // used again for the click.
    notebookWithPage(tools, "Crusts", &page);
    ASSERT_TRUE(clickTab(pages, page));
    doubleClickItem(crusts, itemNamed(crusts, "wood"), [&] { return tools->crustStyle() == 3; });
    EXPECT_EQ(tools->crustStyle(), 3);
    EXPECT_EQ(tools->page(), MapToolWin::CrustsPage);
}

TEST_F(MapToolWinTest, TickedCategoriesAreListedInTheirOrder)
{
    int page = -1;
    wxNotebook* pages = notebookWithPage(tools, "Objects", &page);
    ASSERT_TRUE(clickTab(pages, page));
    EXPECT_TRUE(tools->activeCategories().empty());
    // Ticked in a different order from the one expected below: the list must follow the
    // categories' numbers and not the clicks. Taken with the next round, the results show that
    // "Waypoints" is 5.
    for (const char* label : {"Waypoints", "Lights", "Decorations(fg)"})
        toggle(label);
    EXPECT_EQ(tools->activeCategories(), (std::vector<int> {1, 3, 5}));
    // One call unticks and two tick: "Waypoints" goes, so 5 disappears, while the other two boxes
    // add 2 and 4.
    for (const char* label : {"Decorations(bg)", "Waypoints", "Functional"})
        toggle(label);
    EXPECT_EQ(tools->activeCategories(), (std::vector<int> {1, 2, 3, 4}));
    // Unticks the four boxes still on, so the shared window goes to the next test without a
    // category.
    for (const char* label : {"Decorations(bg)", "Decorations(fg)", "Lights", "Functional"})
        toggle(label);
    EXPECT_TRUE(tools->activeCategories().empty());
    EXPECT_EQ(tools->filterMode(), MapToolWin::HideCategories);
}

TEST_F(MapToolWinTest, TheStatusLineEmptiesThreeSecondsAfterTheLastMessage)
{
    using Clock = std::chrono::steady_clock;
    wxStatusBar* status = tools->GetStatusBar();
    tools->setStatus("The clipboard is empty");
    EXPECT_EQ(status->GetStatusText(0), "The clipboard is empty");
    // Half of the three seconds, so the first message must still stand and its time is still
    // running when the second arrives.
    pumpFor(1500);
    EXPECT_EQ(status->GetStatusText(0), "The clipboard is empty");
    // A second message starts the three seconds again.
    tools->setStatus("One or more objects could not be pasted because they were invalid");
    const Clock::time_point shown = Clock::now();
    ASSERT_TRUE(pumpToolkitUntil([&] { return status->GetStatusText(0).empty(); }));
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shown).count();
    // If the second message did not start the time again, the line would empty about 1500 ms after
    // it and fail here. The 100 ms below three seconds allow for `shown` being read after
    // setStatus returned; the upper limit leaves time for the event loop.
    EXPECT_GE(millis, 2900);
    EXPECT_LT(millis, 4500);
}

TEST_F(MapToolWinTest, BrushAndLayerAreReadAndWrittenForTheEditor)
{
    EXPECT_EQ(tools->brushSize(), 1);
    EXPECT_EQ(tools->maxBrushSize(), 10);
    // Sizes outside 1 to 10 are moved to the nearer end instead of being refused: 12 becomes 10
    // and 0 becomes 1.
    tools->setBrushSize(12);
    EXPECT_EQ(tools->brushSize(), 10);
    tools->setBrushSize(0);
    EXPECT_EQ(tools->brushSize(), 1);
    tools->setBrushSize(4);
    EXPECT_EQ(tools->brushSize(), 4);
    int blocks = -1;
    wxNotebook* pages = notebookWithPage(tools, "Blocks", &blocks);
    ASSERT_TRUE(clickTab(pages, blocks));
    toggle("Round");
    EXPECT_TRUE(tools->roundBrush());
    // Undoes the tick for the tests that follow, as the last two lines do for layer and brush
    // size. The page is left as it is, because tests that need a certain page click its tab
    // themselves.
    tools->setRoundBrush(false);
    tools->setLayer(MapToolWin::BackLayer);
    EXPECT_EQ(tools->layer(), MapToolWin::BackLayer);
    tools->showPage(MapToolWin::RegionPage);
    EXPECT_EQ(tools->page(), MapToolWin::RegionPage);
    tools->setLayer(MapToolWin::ForeLayer);
    tools->setBrushSize(1);
}

TEST_F(MapToolWinTest, ItStandsBesideItsParentInsideTheScreen)
{
    wxFrame* game = new wxFrame(nullptr, wxID_ANY, "game", wxPoint(0, 0), wxSize(640, 480));
    ASSERT_TRUE(showAndWait(game));
    auto* beside = new MapToolWin(game);
    // The game window is 640 wide and starts at 0, so the tool window's left edge belongs at x =
    // 640, with the game window left where it was.
    beside->placeBesideParent();
    EXPECT_EQ(beside->GetPosition(), wxPoint(640, 0));
    EXPECT_EQ(game->GetPosition(), wxPoint(0, 0));
    // With no room on the right the game window moves left until the two fit.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    game->Move(1700, 100);
    pumpFor(100);
    beside->placeBesideParent();
    // GetRight() is the last column inside the area, so one more gives its edge. On a work area
    // 1920 wide from 0, the tool window of 503 lands at 1417 and the game window at 777, side by
    // side and ending at 1920.
    const int right = screen.GetRight() + 1;
    EXPECT_EQ(game->GetPosition(), wxPoint(right - 503 - 640, 100));
    EXPECT_EQ(beside->GetPosition(), wxPoint(right - 503, 100));
    // The tool window is a child of the game window and is destroyed with it, so it needs no
    // Destroy() of its own.
    game->Destroy();
    pumpFor(100);
}

TEST_F(MapToolWinTest, WithoutTheTileSheetThePalettesStillListEverything)
{
    TempFolder empty;
    const WorkingFolder there(empty.path());
    // Set up before the window is built, since the message about the sheet is logged during
    // construction.
    LogCapture log;
    auto* blind = new ToolWindow(nullptr);
    EXPECT_TRUE(log.contains("images/tiles.png: cannot be read")) << log.joined();
    EXPECT_EQ(blind->functionList->GetItemCount(), tools->functionList->GetItemCount());
    EXPECT_EQ(blind->objectList->GetItemCount(), kObjectTypeCount);
    const wxImage cell = blind->sheetCell(5);
    // Must hold before GetAlpha is called on the cell, which needs an alpha channel.
    ASSERT_TRUE(cell.HasAlpha());
    EXPECT_EQ(cell.GetAlpha(16, 16), 0) << "an empty picture";
    blind->Destroy();
    pumpFor(50);
}

} // namespace
