// The developer build started as `make run DEV=1 ARGS="-w levels/op01.dat"` starts it: developer
// mode on, the editor entered at start with the level file given, its tool window "Zop Editor"
// beside the game window. The developer key then plays the file, and a picture of the tool window
// beside the stage is kept in the build's artefacts.
#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "editor/SaveEditorWindow.h"
#include "world/World.h"

#include "support/StartedApp.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class DeveloperBuildWithLevel : public StartedApp
{
protected:
    MyApp::Build build() const override { return MyApp::Build::Developer; }
    std::vector<std::string> arguments() const override { return {"-w", "levels/op01.dat"}; }
    GameMode startMode() const override { return GameMode::MapEditor; }
};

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
    EXPECT_EQ(editor->currentMapPath(), "levels/op01.dat");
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
