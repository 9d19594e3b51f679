// The tool window's menus and buttons in the developer build, started in the editor on a copy of
// op01: each item is chosen from the menu bar with the keys and each button clicked with the
// mouse, through the X server, and each is judged by what it did to the map being edited (or to
// the program, for Quit and the guide). The designer's answers to the file dialogs and the
// yes-or-no boxes are given in order.
#include "editor/MapToolWin.h"

#include "app/GameCore.h"
#include "core/FileUtil.h"
#include "core/Serializable.h"
#include "editor/MapEditor.h"
#include "editor/ObjCfgWin.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "platform/DesktopOpener.h"

#include "support/DeveloperEditorApp.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace WindowDriver;

namespace {

// The menus by position, and the items a person reaches in each (disabled items are passed over).
enum Menu
{
    FileMenu,
    EditMenu,
    HelpMenu
};

Bytes bytesOf(const std::string& path)
{
    std::optional<Bytes> bytes = readWholeFile(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes.value_or(Bytes());
}

class ToolWindowCommands : public DeveloperEditorWithTools
{
protected:
    // The map opened afresh from the level's file; its bytes as the editor writes them.
    Bytes reopen()
    {
        EXPECT_TRUE(editor->loadLevel(level.c_str()));
        return editor->levelBytes();
    }
    // A front tile of the map (the first, row by row) and where it is.
    struct Cell
    {
        int32_t col = -1;
        int32_t row = -1;
        uint16_t type = 0;
    };
    Cell firstFrontTile() const
    {
        const TileMap& map = editor->tiles();
        for (int32_t row = 0; row < map.height(); ++row)
            for (int32_t col = 0; col < map.width(); ++col)
                if (map.tileAt(col, row).type != 0)
                    return {col, row, map.tileAt(col, row).type};
        return {};
    }
    std::string statusText() const
    {
        for (wxWindow* window : descendants(tools))
            if (auto* bar = dynamic_cast<wxStatusBar*>(window))
                return bar->GetStatusText(0).utf8_string();
        return {};
    }
    // The button labelled `label` in the static box titled `box` of the "Region" page, shown first.
    wxButton* regionButton(const wxString& box, const wxString& label)
    {
        return buttonOnPage(tools, "Region", box, label);
    }

    ScriptedPrompts prompts;
};

// One menu item: where a person finds it, what the test arranges first (the answers the
// designer will give included), and the effect on the map that shows it ran.
struct MenuCase
{
    const char* item;
    Menu menu;
    int index;
    std::function<void()> arrange;
    std::function<bool()> done;
};

TEST_F(ToolWindowCommands, EveryFileAndEditMenuItemRunsItsCommandOnTheMap)
{
    const Cell tile = firstFrontTile();
    ASSERT_GE(tile.col, 0) << "the level has a front tile";
    const int32_t width = editor->tiles().width();
    const int32_t height = editor->tiles().height();
    Bytes opened;
    Bytes expected;
    std::string other;
    const std::string savedAs = levels.file("saved as.dat");
    int32_t cropWidth = 0;
    int32_t cropHeight = 0;

    const std::vector<MenuCase> cases = {
        {"New", FileMenu, 0,
            [&] {
                reopen();
                editor->flipMapHorizontally();
                prompts.saveAnswers = {EditorPrompts::SaveAnswer::Discard};
            },
            [&] {
                return editor->currentMapPath() == MapEditor::kNewMapPath
                    && editor->tiles().width() == MapEditor::kNewMapWidth
                    && editor->tiles().height() == MapEditor::kNewMapHeight && editor->objects().list().empty();
            }},
        {"Revert", FileMenu, 1,
            [&] {
                opened = reopen();
                editor->flipMapHorizontally();
                ASSERT_NE(editor->levelBytes(), opened);
                prompts.saveAnswers = {EditorPrompts::SaveAnswer::Discard};
            },
            [&] { return editor->levelBytes() == opened; }},
        {"Open", FileMenu, 2,
            [&] {
                reopen();
                editor->resizeStage(width + 2, height, false, false);
                other = levels.file("other.dat");
                ASSERT_TRUE(editor->saveLevel(other.c_str()));
                expected = editor->levelBytes();
                reopen();
                prompts.files = {other};
            },
            [&] { return editor->currentMapPath() == other && editor->levelBytes() == expected; }},
        {"Save", FileMenu, 3,
            [&] {
                reopen();
                editor->flipMapHorizontally();
                expected = editor->levelBytes();
                ASSERT_NE(bytesOf(level), expected);
            },
            [&] { return bytesOf(level) == expected && editor->message() == "SAVED!"; }},
        {"Save As", FileMenu, 4,
            [&] {
                reopen();
                editor->flipMapHorizontally();
                expected = editor->levelBytes();
                prompts.files = {savedAs};
            },
            [&] {
                return editor->currentMapPath() == savedAs && std::filesystem::exists(savedAs)
                    && bytesOf(savedAs) == expected;
            }},
        {"Undo", EditMenu, 0,
            [&] {
                reopen();
                editor->resizeStage(width + 4, height, false, false);
            },
            [&] { return editor->tiles().width() == width; }},
        {"Redo", EditMenu, 1,
            [&] {
                reopen();
                editor->resizeStage(width + 4, height, false, false);
                editor->undo();
            },
            [&] { return editor->tiles().width() == width + 4; }},
        {"Crop Stage", EditMenu, 3,
            [&] {
                reopen();
                int32_t maxCol = 0;
                int32_t maxRow = 0;
                editor->tiles().usedExtent(maxCol, maxRow);
                cropWidth = std::max(maxCol + 1, MapEditor::kMinWidth);
                cropHeight = std::max(maxRow + 1, MapEditor::kMinHeight);
                // Empty columns and rows past the last front tile, for the crop to cut.
                editor->resizeStage(width + 6, height + 5, false, false);
            },
            [&] { return editor->tiles().width() == cropWidth && editor->tiles().height() == cropHeight; }},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.item);
        c.arrange();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(c.done()) << "the effect is not there before the item is chosen";
        EXPECT_TRUE(chooseFromMenuBar(tools, c.menu, c.index, c.done));
        EXPECT_TRUE(prompts.confirms.empty() && prompts.files.empty() && prompts.saveAnswers.empty())
            << "every answer was asked for";
    }
    EXPECT_EQ(cropWidth < width + 6 || cropHeight < height + 5, true) << "the crop had something to cut";
}

TEST_F(ToolWindowCommands, QuitAsksTheGameToClose)
{
    ASSERT_FALSE(app->core().quitRequested());
    EXPECT_TRUE(chooseFromMenuBar(tools, FileMenu, 5, [&] { return app->core().quitRequested(); }));
}

TEST_F(ToolWindowCommands, TheMapFlipButtonMirrorsTheMapAndTheDisabledOnesDoNothing)
{
    // A front tile whose mirror cell holds another type, so that the mirror shows.
    const TileMap& map = editor->tiles();
    const int32_t width = map.width();
    Cell tile;
    for (int32_t row = 0; row < map.height() && tile.col < 0; ++row)
        for (int32_t col = 0; col < width && tile.col < 0; ++col)
            if (map.tileAt(col, row).type != 0 && map.tileAt(width - 1 - col, row).type != map.tileAt(col, row).type)
                tile = {col, row, map.tileAt(col, row).type};
    ASSERT_GE(tile.col, 0);
    const Bytes before = editor->levelBytes();

    // Disabled as designed: clicking them changes nothing.
    for (const char* box : {"Selection", "Map"}) {
        wxButton* vertical = regionButton(box, "Flip Veritcally");
        ASSERT_NE(vertical, nullptr) << box;
        EXPECT_FALSE(vertical->IsEnabled());
        WindowDriver::click(vertical);
    }
    EXPECT_EQ(editor->levelBytes(), before);
    wxMenuItem* reference = menuItem(tools, "Help", "Hotkey &Quickreference");
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->IsEnabled());

    wxButton* flip = regionButton("Map", "Flip Horizontally");
    ASSERT_NE(flip, nullptr);
    const size_t steps = editor->history().undoCount();
    EXPECT_TRUE(
        WindowDriver::click(flip, wxDefaultPosition, [&] { return editor->history().undoCount() == steps + 1; }));
    EXPECT_EQ(editor->tiles().tileAt(width - 1 - tile.col, tile.row).type, tile.type);
    // Twice is the map as it was.
    EXPECT_TRUE(
        WindowDriver::click(flip, wxDefaultPosition, [&] { return editor->history().undoCount() == steps + 2; }));
    EXPECT_EQ(editor->levelBytes(), before);
}

// The object buttons work on the focused object: Clone puts its copy on the object's own cell (the
// key Q puts it under the pointer), Configure opens its dialog on its values; with nothing
// focused both do nothing.
TEST_F(ToolWindowCommands, CloneAndConfigureWorkOnTheFocusedObject)
{
    editor->newLevel();
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    const ObjectType kind = registry.typeByName("light_point");
    std::shared_ptr<Objects::GameObject> light;
    ASSERT_TRUE(registry.create(*editor, kind, 4, 5, light));
    editor->objects().insert(kind, light);
    const auto cellsOfKind = [&] {
        std::vector<std::array<int32_t, 2>> cells;
        for (const ObjectEntry& entry : editor->objects().list())
            if (entry.type == kind && !entry.object->isRemoved())
                cells.push_back({entry.object->col, entry.object->row});
        return cells;
    };
    int page = -1;
    wxNotebook* pages = notebookWithPage(tools, "Objects", &page);
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(clickTab(pages, page));
    wxButton* clone = findByLabel<wxButton>(tools, "Clone");
    wxButton* configure = findByLabel<wxButton>(tools, "Configure");
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(configure, nullptr);

    // Nothing focused: nothing happens and no dialog opens (one would hold the click's wait).
    editor->clearFocus();
    const size_t steps = editor->history().undoCount();
    WindowDriver::click(clone);
    WindowDriver::click(configure);
    EXPECT_EQ(cellsOfKind(), (std::vector<std::array<int32_t, 2>> {{4, 5}}));
    EXPECT_EQ(editor->history().undoCount(), steps);

    editor->focusObject(editor->objects().list().back());
    EXPECT_TRUE(WindowDriver::click(clone, wxDefaultPosition, [&] { return cellsOfKind().size() == 2; }));
    EXPECT_EQ(cellsOfKind(), (std::vector<std::array<int32_t, 2>> {{4, 5}, {4, 5}}));
    EXPECT_EQ(editor->history().undoCount(), steps + 1);
    ASSERT_EQ(editor->focus.object, light);

    Bytes before;
    serializeFields(before, *light);
    bool confirmed = false;
    // Its dialog grown to show every row; the light's start angle one step up, then OK.
    ModalDriver::whenModalOf<ObjCfgWin>([&](ObjCfgWin& dialog) {
        const wxSize missing = dialog.panel()->GetVirtualSize() - dialog.panel()->GetClientSize();
        dialog.Move(0, 0);
        dialog.SetSize(dialog.GetSize() + wxSize(std::max(missing.x, 0) + 20, std::max(missing.y, 0) + 20));
        dialog.Layout();
        WindowDriver::pumpFor(300);
        wxSpinCtrl* start = nullptr;
        for (size_t row = 0; row < dialog.rows().size(); ++row)
            if (dialog.rows()[row].label == std::string("Start (Deg, 0 is right)"))
                start = dynamic_cast<wxSpinCtrl*>(dialog.rowControl(row));
        ASSERT_NE(start, nullptr);
        const int value = start->GetValue();
        const wxSize size = start->GetSize();
        EXPECT_TRUE(WindowDriver::click(
            start, wxPoint(size.x - 18, size.y / 2), [&] { return start->GetValue() == value + 1; }));
        confirmed
            = WindowDriver::click(dialog.FindWindow(wxID_OK), wxDefaultPosition, [&] { return !dialog.IsModal(); });
    });
    EXPECT_TRUE(WindowDriver::click(configure, wxDefaultPosition, [&] { return confirmed; }));
    Bytes after;
    serializeFields(after, *light);
    EXPECT_NE(after, before) << "the dialog's change reached the focused object";
    EXPECT_EQ(editor->history().undoCount(), steps + 2);
}

// A stand-in for the desktop's opener: writes how many arguments it was given and each on a line
// of its own into `record`.
std::string fakeOpener(const TempFolder& bin, const std::string& record)
{
    const std::string path = bin.write(kDesktopOpener,
        "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + record
            + ".part' && /bin/mv '" + record + ".part' '" + record + "'\n");
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
}

// PATH set to `value` while the object lives.
class SearchPath
{
public:
    explicit SearchPath(const std::string& value)
        : previous(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", value.c_str(), 1);
    }
    ~SearchPath() { setenv("PATH", previous.c_str(), 1); }
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

private:
    std::string previous;
};

TEST_F(ToolWindowCommands, IntroGuideHandsTheGuidesAbsolutePathToTheOpenerAsOneArgument)
{
    // A data folder whose name a shell would take for commands.
    TempFolder outside;
    const std::string folder = outside.file("data $(touch made-by-a-shell) ; 'x' & y");
    const std::string guide = folder + "/" + MapToolWin::kGuideFile;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(std::getenv("KESTRUNE_DATA_DIR")) + "/" + MapToolWin::kGuideFile, guide);
    TempFolder bin;
    const std::string record = outside.file("opened.txt");
    fakeOpener(bin, record);
    const SearchPath onlyTheFake(bin.path());
    const WorkingFolder inData(folder);

    EXPECT_TRUE(chooseFromMenuBar(tools, HelpMenu, 0, [&] { return std::filesystem::exists(record); }));
    EXPECT_EQ(outside.read("opened.txt"), "1\n" + guide + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/made-by-a-shell"));
    EXPECT_FALSE(std::filesystem::exists(outside.file("made-by-a-shell")));
    EXPECT_NE(statusText().find("guide"), std::string::npos) << statusText();
}

TEST_F(ToolWindowCommands, IntroGuideSaysWhenThereIsNoOpenerOrNoGuide)
{
    TempFolder emptyBin;
    const SearchPath noOpener(emptyBin.path());
    const std::string guide = std::string(std::getenv("KESTRUNE_DATA_DIR")) + "/" + MapToolWin::kGuideFile;
    {
        const LogCapture log;
        EXPECT_TRUE(chooseFromMenuBar(tools, HelpMenu, 0, [&] { return !statusText().empty(); }));
        EXPECT_NE(statusText().find(kDesktopOpener), std::string::npos) << statusText();
        EXPECT_NE(statusText().find(guide), std::string::npos) << "names the guide to open by hand: " << statusText();
        EXPECT_TRUE(log.contains(kDesktopOpener));
    }
    TempFolder noGuide;
    const WorkingFolder elsewhere(noGuide.path());
    const LogCapture log;
    EXPECT_TRUE(chooseFromMenuBar(tools, HelpMenu, 0, [&] { return log.contains("is missing"); }));
    EXPECT_NE(statusText().find(noGuide.file(MapToolWin::kGuideFile)), std::string::npos) << statusText();
}

// The guide the item opens lies in the data folder with every picture it shows.
TEST(IntroGuide, TheGuideAndItsPicturesAreInTheDataFolder)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::string data = std::getenv("KESTRUNE_DATA_DIR");
    const std::optional<Bytes> page = readWholeFile(data + "/" + MapToolWin::kGuideFile);
    ASSERT_TRUE(page.has_value());
    const std::string text(page->begin(), page->end());
    size_t pictures = 0;
    for (size_t at = text.find("<img src=\""); at != std::string::npos; at = text.find("<img src=\"", at + 1)) {
        const size_t from = at + std::string("<img src=\"").size();
        const std::string name = text.substr(from, text.find('"', from) - from);
        EXPECT_TRUE(wxImage(wxString::FromUTF8(data + "/" + name), wxBITMAP_TYPE_PNG).IsOk()) << name;
        ++pictures;
    }
    EXPECT_GE(pictures, 1u);
}

} // namespace
