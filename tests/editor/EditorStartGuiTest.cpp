// The developer build started as `make run DEV=1 ARGS="-w levels/op01.dat"` starts it: developer
// mode on, the editor entered at start with the level file given, its tool window "Zop Editor"
// beside the game window. The developer key then plays the file, and a picture of the tool window
// beside the stage is kept in the build's artefacts.
#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "core/FileUtil.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "editor/SaveEditorWindow.h"
#include "world/World.h"

#include "support/DeveloperEditorApp.h"
#include "support/StartedApp.h"
#include "support/TempFolder.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class DeveloperBuild : public StartedApp
{
protected:
    MyApp::Build build() const override { return MyApp::Build::Developer; }
};

TEST_F(DeveloperBuildWithLevel, OpensTheFileInTheEditorWithItsToolWindowBesideTheGame)
{
    EXPECT_TRUE(app->developerModeOn());
    EXPECT_TRUE(app->startsInEditor());
    EXPECT_TRUE(app->core().developerMode());
    MapEditor* editor = app->core().mapEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentMapPath(), level);
    const size_t objects = editor->objects().list().size();
    EXPECT_GT(objects, 0u);
    MapToolWin* tools = app->core().mapToolWindow();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(editor->toolWindow(), tools);
    EXPECT_EQ(tools->editor(), editor) << "the window's commands reach the task that owns it";
    ASSERT_TRUE(WindowDriver::showAndWait(tools));
    EXPECT_EQ(tools->GetTitle(), "Zop Editor");
    const wxRect game = gMainFrame->GetScreenRect();
    EXPECT_EQ(tools->GetPosition(), wxPoint(game.GetRight() + 1, game.y)) << "beside the game window";
    EXPECT_LE(tools->GetScreenRect().GetRight(), wxGetDisplaySize().x - 1) << "both on the screen";
    EXPECT_NE(gMainFrame->GetTitle().Find("op01.dat"), wxNOT_FOUND) << gMainFrame->GetTitle();
    EXPECT_FALSE(app->core().saveEditorWindow()->IsShown());

    // The developer key plays the file; the tool window stays beside the stage.
    tap('`');
    frame();
    ASSERT_EQ(app->core().mode(), GameMode::Play);
    ASSERT_NE(app->core().playWorld(), nullptr);
    EXPECT_STREQ(app->core().playWorld()->levelName(), "op01");
    for (int i = 0; i < 60; ++i)
        frame();
    pump();
    const wxRect both = game.Union(tools->GetScreenRect());
    const wxImage picture = WindowDriver::screenPixels(both);
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    ASSERT_NE(data, nullptr);
    const std::filesystem::path folder = std::filesystem::path(data).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.SaveFile((folder / "editor-beside-stage.png").string(), wxBITMAP_TYPE_PNG));
    // The stage is drawn: its part of the picture is not one flat colour.
    const wxImage stage = picture.GetSubImage(wxRect(0, 0, game.width, game.height));
    bool varied = false;
    for (int y = 0; y < stage.GetHeight() && !varied; y += 7) {
        for (int x = 0; x < stage.GetWidth() && !varied; x += 7)
            varied = stage.GetRed(x, y) != stage.GetRed(0, 0) || stage.GetGreen(x, y) != stage.GetGreen(0, 0);
    }
    EXPECT_TRUE(varied);

    // Leaving the editor kept the windows' places and the map in the layout file, in its order.
    const std::optional<Bytes> layout = readWholeFile(editor->layoutPath());
    ASSERT_TRUE(layout.has_value());
    const std::string text(layout->begin(), layout->end());
    size_t at = 0;
    for (const char* key : {"GameWinX=", "GameWinY=", "ToolWinX=", "ToolWinY=", "GameWinW=", "GameWinH=", "ToolWinW=",
             "ToolWinH=", "LastEditMap="}) {
        const size_t found = text.find(key, at);
        EXPECT_NE(found, std::string::npos) << key << " in order in\n" << text;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_NE(text.find("ToolWinX=" + std::to_string(tools->GetPosition().x)), std::string::npos) << text;
    EXPECT_NE(text.find("LastEditMap=" + level), std::string::npos) << text;

    // The developer key goes back to the editor: the same map, from the same file, at the view the
    // play camera had.
    const int viewX = int(app->core().playWorld()->camera().pixelX());
    const int viewY = int(app->core().playWorld()->camera().pixelY());
    tap('`');
    ASSERT_EQ(app->core().mode(), GameMode::MapEditor);
    EXPECT_EQ(editor->currentMapPath(), level);
    EXPECT_EQ(editor->objects().list().size(), objects);
    EXPECT_EQ(editor->viewX(), viewX);
    EXPECT_EQ(editor->viewY(), viewY);

    // A map that cannot be saved (the disk is full) is not played: the editor says so and stays.
    const Bytes before = readWholeFile(level).value();
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    tap('`');
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(app->core().mode(), GameMode::MapEditor);
    EXPECT_EQ(editor->message(), "SAVE FAILED!");
    EXPECT_NE(tools->GetStatusBar()->GetStatusText().Find("could not be saved"), wxNOT_FOUND)
        << tools->GetStatusBar()->GetStatusText();
    EXPECT_EQ(readWholeFile(level).value(), before);
}

// A layout file from an earlier session: the first entry puts the windows where they were.
class DeveloperBuildWithLayout : public DeveloperBuildWithLevel
{
protected:
    void prepareHome() override
    {
        DeveloperBuildWithLevel::prepareHome();
        const std::string folder = home.documents() + "/Kestrune/Editor";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(writeFileAtomically(folder + "/LevelEditor.ini",
            std::string_view(
                "GameWinX=30\nGameWinY=20\nToolWinX=700\nToolWinY=90\nGameWinW=999\nGameWinH=999\nToolWinW=520\n"
                "ToolWinH=610\n")));
    }
};

TEST_F(DeveloperBuildWithLayout, TheFirstEntryPutsTheWindowsWhereTheLayoutFileSays)
{
    MapToolWin* tools = app->core().mapToolWindow();
    ASSERT_TRUE(WindowDriver::showAndWait(tools));
    EXPECT_EQ(tools->GetPosition(), wxPoint(700, 90));
    EXPECT_EQ(tools->GetSize(), wxSize(520, 610));
    EXPECT_EQ(gMainFrame->GetPosition(), wxPoint(30, 20));
    EXPECT_NE(gMainFrame->GetSize(), wxSize(999, 999)) << "the game window's size is read, not applied";
    EXPECT_EQ(app->core().mapEditor()->currentMapPath(), level) << "the command line's file, not the last map";
}

TEST_F(DeveloperBuild, StartsOnTheTitleInDeveloperModeWithTheEditorWindowsHidden)
{
    EXPECT_TRUE(app->core().developerMode());
    EXPECT_FALSE(app->startsInEditor());
    MapToolWin* tools = app->core().mapToolWindow();
    ASSERT_NE(tools, nullptr);
    EXPECT_FALSE(tools->IsShown());
    EXPECT_FALSE(app->core().saveEditorWindow()->IsShown());
    tap('K');
    EXPECT_TRUE(tools->IsShown()) << "the developer keys work from the start";
    tap('K');
    EXPECT_FALSE(tools->IsShown());
}

} // namespace
