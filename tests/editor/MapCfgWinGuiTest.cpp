// The "Configure Stage" dialog in the developer build, worked as a designer works it: opened from
// the tool window's Edit menu by keyboard, its fields typed into and its lists chosen from through
// the X server, and ended with its own buttons. What OK writes must be on the stage and in the
// level file saved after it; Cancel writes nothing; a list value the file should not hold shows
// and stores the first entry, and a map larger than the size fields' usual range is left as it is.
#include "editor/MapCfgWin.h"

#include "app/GameCore.h"
#include "app/MainGameWindow.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "objects/GameObject.h"
#include "tiles/TileDefs.h"

#include "support/DeveloperEditorApp.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"
#include "support/StageFormByHand.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

using namespace WindowDriver;
using ModalDriver::whenModalOf;
using namespace StageFormByHand;

namespace {

class StageDialogByHand : public DeveloperEditorWithTools
{
protected:
    // Runs the dialog over `task` with `drive` working it; answers its modal result.
    static int runDialog(MapEditor& task, const ModalDriver::Drive& drive)
    {
        MapCfgWin dialog(task);
        return ModalDriver::runModal(dialog, [&](wxDialog& shown) {
            showWholeForm(shown);
            drive(shown);
        });
    }
};

TEST_F(StageDialogByHand, EverySettingChangedFromTheMenuReachesTheStageAndSurvivesASaveAndLoad)
{
    const StageSettings before = editor->stageSettings();
    const int32_t width = editor->tiles().width();
    const int32_t height = editor->tiles().height();
    const size_t steps = editor->history().undoCount();
    // A front tile and an object to follow through the resize.
    int32_t tileCol = -1;
    int32_t tileRow = -1;
    for (int32_t row = 0; row < height && tileCol < 0; ++row)
        for (int32_t col = 0; col < width && tileCol < 0; ++col)
            if (editor->tiles().tileAt(col, row).type != 0) {
                tileCol = col;
                tileRow = row;
            }
    ASSERT_GE(tileCol, 0) << "the level has a front tile";
    const uint16_t tileType = editor->tiles().tileAt(tileCol, tileRow).type;
    ASSERT_FALSE(editor->objects().list().empty()) << "the level has objects";
    const Objects::GameObject& object = *editor->objects().list().front().object;
    const int32_t objectCol = object.col;
    const int32_t objectRow = object.row;

    StageSettings wanted = before;
    wanted.stageMode = StageTimeAttack;
    wanted.music = 16;
    wanted.background = 7;
    wanted.musicVolume = 63;
    wanted.musicOcclusion = 41;
    wanted.usePreviousMusic = before.usePreviousMusic ? 0 : 1;
    wanted.ambient = {301, 302, 303};
    wanted.lightMultiplier = 40000;
    wanted.playerLight = {401, 402, 403};
    wanted.playerLightRadius = 555;
    wanted.playerLightHeight = 66;
    wanted.cameraYOffset = -7;
    ASSERT_NE(before.stageMode, wanted.stageMode);
    ASSERT_NE(before.music, wanted.music);
    ASSERT_NE(before.background, wanted.background);
    ASSERT_NE(before.cameraYOffset, wanted.cameraYOffset);

    bool ran = false;
    whenModalOf<MapCfgWin>([&](MapCfgWin& dialog) {
        showWholeForm(dialog);
        EXPECT_EQ(dialog.GetTitle(), "Configure Stage");
        const std::vector<wxSpinCtrl*> fields = controlsOf<wxSpinCtrl>(&dialog);
        const std::vector<wxComboBox*> lists = controlsOf<wxComboBox>(&dialog);
        ASSERT_EQ(fields.size(), size_t(FieldCount));
        ASSERT_EQ(lists.size(), size_t(ListCount));
        EXPECT_EQ(fields[Width]->GetValue(), width);
        EXPECT_EQ(fields[Height]->GetValue(), height);
        EXPECT_EQ(fields[CameraOffset]->GetValue(), before.cameraYOffset);
        EXPECT_EQ(lists[Mode]->GetSelection(), before.stageMode);
        EXPECT_EQ(lists[Music]->GetSelection(), before.music);
        EXPECT_EQ(lists[Background]->GetSelection(), before.background);
        EXPECT_EQ(fields[LightMulti]->GetValue(), before.lightMultiplier);

        typeNumber(dialog, fields[Width], width + 3);
        typeNumber(dialog, fields[Height], height + 2);
        tick(dialog, "Align Right");
        tick(dialog, "Align Bottom");
        typeNumber(dialog, fields[CameraOffset], wanted.cameraYOffset);
        choose(dialog, lists[Music], MapCfgWin::kMusicNames[16]);
        tick(dialog, "Use previous stage's music, if any");
        typeNumber(dialog, fields[Volume], wanted.musicVolume);
        typeNumber(dialog, fields[Occlusion], wanted.musicOcclusion);
        choose(dialog, lists[Mode], "Force Time Attack");
        choose(dialog, lists[Background], "Dark Ruin");
        typeNumber(dialog, fields[AmbientRed], 301);
        typeNumber(dialog, fields[AmbientGreen], 302);
        typeNumber(dialog, fields[AmbientBlue], 303);
        typeNumber(dialog, fields[LightMulti], 40000);
        typeNumber(dialog, fields[PlayerRed], 401);
        typeNumber(dialog, fields[PlayerGreen], 402);
        typeNumber(dialog, fields[PlayerBlue], 403);
        typeNumber(dialog, fields[PlayerRadius], 555);
        typeNumber(dialog, fields[PlayerHeight], 66);
        press(dialog, wxID_OK);
        ran = true;
    });
    // Edit > Configure Stage: the third item a person reaches in the second menu.
    EXPECT_TRUE(chooseFromMenuBar(tools, 1, 2, [&] { return ran; }));
    ASSERT_TRUE(ran);

    EXPECT_EQ(editor->stageSettings(), wanted);
    EXPECT_EQ(editor->tiles().backTint(), TileMap::kLevelBackTint);
    // Aligned right and bottom: the old cells and the objects moved by the growth.
    EXPECT_EQ(editor->tiles().width(), width + 3);
    EXPECT_EQ(editor->tiles().height(), height + 2);
    EXPECT_EQ(editor->tiles().tileAt(tileCol + 3, tileRow + 2).type, tileType);
    EXPECT_EQ(object.col, objectCol + 3);
    EXPECT_EQ(object.row, objectRow + 2);
    EXPECT_EQ(editor->history().undoCount(), steps + 1) << "the resize is one undo step";

    const std::string saved = levels.file("configured.dat");
    ASSERT_TRUE(editor->saveLevel(saved.c_str()));
    editor->newLevel();
    ASSERT_NE(editor->stageSettings(), wanted);
    ASSERT_TRUE(editor->loadLevel(saved.c_str()));
    EXPECT_EQ(editor->stageSettings(), wanted);
    EXPECT_EQ(editor->tiles().width(), width + 3);
    EXPECT_EQ(editor->tiles().height(), height + 2);
    EXPECT_EQ(editor->tiles().tileAt(tileCol + 3, tileRow + 2).type, tileType);
}

TEST_F(StageDialogByHand, CancelWritesNothing)
{
    const StageSettings before = editor->stageSettings();
    const int32_t width = editor->tiles().width();
    const size_t steps = editor->history().undoCount();
    const int result = runDialog(*editor, [&](wxDialog& dialog) {
        const std::vector<wxSpinCtrl*> fields = controlsOf<wxSpinCtrl>(&dialog);
        ASSERT_EQ(fields.size(), size_t(FieldCount));
        typeNumber(dialog, fields[Width], width + 5);
        typeNumber(dialog, fields[AmbientRed], 999);
        choose(dialog, controlsOf<wxComboBox>(&dialog)[Mode], "Force Arcade");
        press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, MapCfgWin::kCancelled);
    EXPECT_EQ(editor->stageSettings(), before);
    EXPECT_EQ(editor->tiles().width(), width);
    EXPECT_EQ(editor->history().undoCount(), steps);
}

struct ListCase
{
    const char* what;
    int32_t StageSettings::*setting;
    int32_t stored;
    int32_t shown;
    int32_t afterOk;
};

TEST_F(StageDialogByHand, AListValueWithoutAnEntryShowsAndStoresTheFirstEntryOnOk)
{
    const std::vector<ListCase> cases = {
        {"background past the list", &StageSettings::background, 12, 0, 0},
        {"negative background", &StageSettings::background, -1, 0, 0},
        {"last background", &StageSettings::background, 9, 9, 9},
        {"music past the list", &StageSettings::music, 25, 0, 0},
        {"negative music", &StageSettings::music, -3, 0, 0},
        {"last music", &StageSettings::music, 17, 17, 17},
        {"mode past the list", &StageSettings::stageMode, 9, 0, 0},
        {"last mode", &StageSettings::stageMode, 3, 3, 3},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A task of its own, whose map has never been loaded from a file and so keeps the tint of
        // a new map until a background is chosen.
        MapEditor task;
        task.newLevel();
        StageSettings stage = task.stageSettings();
        stage.*c.setting = c.stored;
        task.setStageSettings(stage);
        const uint32_t tint = task.tiles().backTint();
        ASSERT_NE(tint, TileMap::kLevelBackTint);
        const LogCapture log;
        const int result = runDialog(task, [&](wxDialog& dialog) {
            const std::vector<wxComboBox*> lists = controlsOf<wxComboBox>(&dialog);
            ASSERT_EQ(lists.size(), size_t(ListCount));
            const int list = c.setting == &StageSettings::music
                ? Music
                : (c.setting == &StageSettings::stageMode ? Mode : Background);
            EXPECT_EQ(lists[list]->GetSelection(), c.shown);
            press(dialog, wxID_OK);
        });
        EXPECT_EQ(result, MapCfgWin::kConfirmed);
        EXPECT_EQ(task.stageSettings().*c.setting, c.afterOk);
        EXPECT_EQ(log.contains("is not one of the list's"), c.shown != c.stored);
        // Only a background that changed tints the back layer.
        const bool backgroundChanged = c.setting == &StageSettings::background && c.afterOk != c.stored;
        EXPECT_EQ(task.tiles().backTint(), backgroundChanged ? TileMap::kLevelBackTint : tint);
    }
}

TEST_F(StageDialogByHand, OkWithoutChangesKeepsAMapLargerThanTheFieldsUsualRange)
{
    editor->resizeStage(2048, 20, false, false);
    const size_t steps = editor->history().undoCount();
    const int result = runDialog(*editor, [&](wxDialog& dialog) {
        EXPECT_EQ(controlsOf<wxSpinCtrl>(&dialog)[Width]->GetValue(), 2048);
        press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, MapCfgWin::kConfirmed);
    EXPECT_EQ(editor->tiles().width(), 2048);
    EXPECT_EQ(editor->tiles().height(), 20);
    EXPECT_EQ(editor->history().undoCount(), steps) << "no resize was asked for";
}

// At the size it opens with, the dialog shows every field's whole width (the rows stand against
// the form's right edge, so a form cut short on the right hides the fields, not the labels), and a
// person who drags the form's scroll bar down finds the last field in sight.
TEST_F(StageDialogByHand, AtItsOpeningSizeEveryFieldIsInSightOrScrolledIntoSightWithTheScrollBar)
{
    MapCfgWin dialog(*editor);
    const int result = ModalDriver::runModal(dialog, [&](wxDialog& shown) {
        auto* form = dynamic_cast<wxScrolledWindow*>(findByLabel<wxStaticText>(&shown, "Width")->GetParent());
        ASSERT_NE(form, nullptr);
        const wxRect inDialog(shown.GetClientSize());
        EXPECT_TRUE(inDialog.Contains(form->GetRect())) << "the form lies inside the dialog";
        EXPECT_TRUE(wxDisplay(0U).GetGeometry().Contains(shown.GetScreenRect())) << "the dialog fits the screen";
        for (const int id : {wxID_OK, wxID_CANCEL})
            EXPECT_TRUE(inDialog.Contains(shown.FindWindow(id)->GetRect())) << id;

        std::vector<wxWindow*> fields;
        for (wxWindow* window : descendants(form))
            if (dynamic_cast<wxSpinCtrl*>(window) || dynamic_cast<wxComboBox*>(window)
                || dynamic_cast<wxCheckBox*>(window))
                fields.push_back(window);
        ASSERT_EQ(fields.size(), size_t(FieldCount) + size_t(ListCount) + 3);
        const int clientWidth = form->GetClientSize().x;
        for (wxWindow* field : fields) {
            const wxRect at = field->GetRect();
            EXPECT_GE(at.GetLeft(), 0) << field->GetLabel().ToStdString();
            EXPECT_LE(at.GetRight(), clientWidth - 1) << "cut at the right edge: " << field->GetName().ToStdString();
        }

        // The vertical scroll bar at the form's right edge (the desktop may show it only while the
        // pointer is near), dragged from its top to its bottom.
        wxSpinCtrl* last = controlsOf<wxSpinCtrl>(&shown).back();
        const int barX = form->GetSize().x - 8;
        const wxPoint top = form->ClientToScreen(wxPoint(barX, 12));
        const wxPoint bottom = form->ClientToScreen(wxPoint(barX, form->GetSize().y - 4));
        wxUIActionSimulator mouse;
        mouse.MouseMove(top - wxPoint(40, 0));
        pumpFor(150);
        mouse.MouseMove(top);
        pumpFor(400);
        mouse.MouseDown();
        pumpFor(100);
        for (int step = 1; step <= 10; ++step) {
            mouse.MouseMove(top + (bottom - top) * step / 10);
            pumpFor(40);
        }
        mouse.MouseUp();
        pumpFor(300);

        const wxRect lastAt = last->GetRect();
        EXPECT_GE(lastAt.GetTop(), 0);
        EXPECT_LE(lastAt.GetBottom(), form->GetClientSize().y - 1) << "the form scrolled the last field into sight";
        EXPECT_LE(lastAt.GetRight(), clientWidth - 1);
        press(shown, wxID_CANCEL);
    });
    EXPECT_EQ(result, MapCfgWin::kCancelled);
}

} // namespace
