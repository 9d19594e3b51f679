// The world-map editor in the developer build, driven as a designer drives it: real key presses and
// mouse moves, presses and releases sent through a private X server to the game window. The
// developer key enters it from a stage; a stage is dragged and a connector bent; the developer key
// leaves it, and the files it wrote load back into the world-map screen the player sees.
#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "editor/WorldMapEditor.h"
#include "input/WXMouse.h"
#include "ui/WorldMapViewer.h"
#include "world/WorldMap.h"

#include "support/PrivateXServer.h"
#include "support/StartedApp.h"
#include "support/TempFolder.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

PrivateXServer privateDisplay("1920x1080x24");

// A copy of the build's data folder for the files the editor writes (the world-map files, the
// minimap pictures, the audits); everything else is linked to the build's own.
void linkDataCopy(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (name == "worldmap" || name == "basemap")
            fs::copy(entry.path(), to / name, fs::copy_options::recursive);
        else if (name == "images")
            linkDataCopy(entry.path(), to / name);
        else if (name != "audits")
            fs::create_symlink(entry.path(), to / name);
    }
}

class WorldMapEditorInTheGame : public StartedApp
{
protected:
    void SetUp() override
    {
        const char* built = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(built, nullptr);
        const std::string buildData = built;
        linkDataCopy(buildData, copy.path());
        fs::create_directories(copy.file("audits"));
        ::setenv("KESTRUNE_DATA_DIR", copy.path().c_str(), 1);
        StartedApp::SetUp();
        ::setenv("KESTRUNE_DATA_DIR", buildData.c_str(), 1);
        ASSERT_TRUE(WindowDriver::showAndWait(gMainFrame));
    }
    MyApp::Build build() const override { return MyApp::Build::Developer; }

    // A key typed into the game window with its modifiers, then one frame.
    void type(int key, int modifiers = wxMOD_NONE)
    {
        ASSERT_TRUE(WindowDriver::typeKey(gMainFrame, key, modifiers));
        frame();
    }
    // Where a point of the world-map sheet lies on the screen, with the editor's view as it is.
    wxPoint onScreen(const WorldMapEditor& editor, int x, int y) const
    {
        const wxPoint render(x - editor.viewCentreX() + WorldMapEditor::kMouseOffsetX,
            y - editor.viewCentreY() + WorldMapEditor::kMouseOffsetY);
        return gMainFrame->renderPanel()->ClientToScreen(render);
    }
    // The pointer moved to a sheet point; true once the game's mouse is there.
    bool pointAt(const WorldMapEditor& editor, int x, int y)
    {
        wxUIActionSimulator simulator;
        simulator.MouseMove(onScreen(editor, x, y));
        const wxPoint render = gMainFrame->renderPanel()->ScreenToClient(onScreen(editor, x, y));
        const bool there = pumpToolkitUntil([&] { return gMouse->position() == IntPoint(render.x, render.y); });
        frame();
        return there && editor.mouseOnSheet() == IntPoint(x, y);
    }
    bool leftButton(bool down)
    {
        wxUIActionSimulator simulator;
        (void)(down ? simulator.MouseDown() : simulator.MouseUp());
        const bool arrived = pumpToolkitUntil([&] { return ((gMouse->currentByte(kMouseLeftSlot) & 1) != 0) == down; });
        frame();
        return arrived;
    }
    // Press at one sheet point, move to another over a few frames, release.
    void drag(WorldMapEditor& editor, IntPoint from, IntPoint to)
    {
        ASSERT_TRUE(pointAt(editor, from.x, from.y));
        ASSERT_TRUE(leftButton(true));
        for (int step = 1; step <= 4; ++step)
            ASSERT_TRUE(pointAt(editor, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4));
        EXPECT_TRUE(editor.isDragging());
        ASSERT_TRUE(leftButton(false));
        frame();
        EXPECT_FALSE(editor.isDragging());
    }

    TempFolder copy;
};

TEST_F(WorldMapEditorInTheGame, DragAStageBendAConnectorAndTheMapScreenLoadsThem)
{
    // A stage first: the title's saved game goes on where it stands.
    type(WXK_RETURN);
    for (int i = 0; i < 200 && app->core().mode() != GameMode::Play; ++i)
        frame();
    ASSERT_EQ(app->core().mode(), GameMode::Play);

    type('`', wxMOD_CONTROL);
    ASSERT_EQ(app->core().mode(), GameMode::WorldMapEditor);
    WorldMapEditor* editor = app->core().worldMapEditor();
    ASSERT_NE(editor, nullptr);
    WorldMap* map = editor->worldMap();
    ASSERT_NE(map, nullptr);
    ASSERT_GE(map->stages().size(), 12u) << "the demo's twelve stages of the mine";
    EXPECT_TRUE(isRegularFile(copy.file("audits/op01.txt")));
    EXPECT_TRUE(isRegularFile(home.documents() + "/Kestrune/ldvalidate.xml"));

    // Ctrl+M centres the view on the first stage; a point inside its box picks it.
    type('M', wxMOD_CONTROL);
    const WorldMap::StageInfo& first = *map->stages().begin()->second;
    ASSERT_EQ(IntPoint(editor->viewCentreX(), editor->viewCentreY()), IntPoint(first.mapX, first.mapY));
    const uint32_t stageKey = map->stages().begin()->first;
    const IntPoint grab(first.mapX + 6, first.mapY + 6);
    WorldMapEditor::Selectable hit;
    ASSERT_TRUE(editor->hitAt(grab, hit));
    ASSERT_EQ(hit, (WorldMapEditor::Selectable {stageKey, WorldMapEditor::kSelectStage}));
    const IntPoint stageBefore(first.mapX, first.mapY);
    drag(*editor, grab, {grab.x + 100, grab.y + 40});
    EXPECT_EQ(IntPoint(first.mapX, first.mapY), IntPoint(stageBefore.x + 100, stageBefore.y + 40));
    EXPECT_TRUE(editor->isSelected());
    // Released, it is filed at its new place and picked there in the next frame.
    ASSERT_TRUE(editor->hitAt({grab.x + 100, grab.y + 40}, hit));
    EXPECT_EQ(hit.key, stageKey);

    // A connector whose bend lies on the screen, clear of the other handles.
    uint32_t connectorKey = 0;
    IntPoint bend;
    for (const auto& [key, connector] : map->connectors()) {
        int32_t x = 0, y = 0;
        if (!map->connectorBendPoint(key, x, y) || !connector.visible)
            continue;
        const int rx = x - editor->viewCentreX() + WorldMapEditor::kMouseOffsetX;
        const int ry = y - editor->viewCentreY() + WorldMapEditor::kMouseOffsetY;
        if (rx < 40 || rx > 1240 || ry < 40 || ry > 680)
            continue;
        if (editor->hitAt({x, y}, hit) && hit.key == key && hit.kind == WorldMapEditor::kSelectConnector) {
            connectorKey = key;
            bend = {x, y};
            break;
        }
    }
    ASSERT_NE(connectorKey, 0u) << "no connector handle on the screen around the first stage";
    const WorldMap::Connector& connector = map->connectors().at(connectorKey);
    const int32_t ratioBefore = connector.ratio;
    const bool acrossX = connector.orientation == 0;
    const IntPoint pulled = acrossX ? IntPoint(bend.x + 24, bend.y) : IntPoint(bend.x, bend.y + 24);
    drag(*editor, bend, pulled);
    EXPECT_NE(connector.ratio, ratioBefore);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(map->connectorBendPoint(connectorKey, x, y));
    EXPECT_NEAR(acrossX ? x : y, acrossX ? pulled.x : pulled.y, 1) << "the bend follows the pointer";
    const int32_t ratioAfter = connector.ratio;
    const std::string stageName = first.name;

    // What the designer sees, kept in the build's artefacts: the sheet, the stages' minimaps, the
    // connectors, the selected handle and the pointer. The picture is not one flat colour.
    for (int i = 0; i < 3; ++i)
        frame();
    pump();
    const wxImage picture = WindowDriver::screenPixels(gMainFrame->renderPanel()->GetScreenRect());
    const fs::path artefacts = fs::path(std::getenv("KESTRUNE_DATA_DIR")).parent_path() / "artefacts";
    fs::create_directories(artefacts);
    EXPECT_TRUE(picture.SaveFile((artefacts / "world-map-editor.png").string(), wxBITMAP_TYPE_PNG));
    int colours = 0;
    for (int py = 0; py < picture.GetHeight() && colours < 2; py += 9)
        for (int px = 0; px < picture.GetWidth() && colours < 2; px += 9)
            colours = picture.GetRed(px, py) != picture.GetRed(0, 0) ? 2 : 1;
    EXPECT_EQ(colours, 2);

    // The developer key leaves: the layout, the graph and the minimaps are written.
    type('`', wxMOD_CONTROL);
    ASSERT_EQ(app->core().mode(), GameMode::Play);
    EXPECT_TRUE(isRegularFile(copy.file("worldmap/mine.map")));
    EXPECT_TRUE(isRegularFile(copy.file("worldmap/mine.grf")));
    EXPECT_TRUE(isRegularFile(copy.file("images/basemap/" + stageName + ".png")));

    // The world-map screen made anew, as the next start makes it, shows the stage where it was
    // dragged and the connector bent.
    WorldMapViewer screen;
    const auto mine = screen.allMaps().find(NameHash("mine").value);
    ASSERT_NE(mine, screen.allMaps().end());
    const WorldMap::StageInfo* loaded = mine->second->findStage(stageName);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(IntPoint(loaded->mapX, loaded->mapY), IntPoint(stageBefore.x + 100, stageBefore.y + 40));
    const auto bent = mine->second->connectors().find(connectorKey);
    ASSERT_NE(bent, mine->second->connectors().end());
    EXPECT_EQ(bent->second.ratio, ratioAfter);
}

} // namespace
