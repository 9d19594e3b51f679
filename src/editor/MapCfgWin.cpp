#include "editor/MapCfgWin.h"

#include "core/Log.h"
#include "editor/MapEditor.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <span>
#include <string>

namespace {

void fill(wxComboBox* list, std::span<const char* const> names)
{
    for (const char* name : names)
        list->Append(name);
}

// Selects entry `value`, or the first entry when the list has none for it (told in the log).
void select(wxComboBox* list, int32_t value, const char* what)
{
    if (value < 0 || value >= int32_t(list->GetCount())) {
        logWarning(std::string("Configure Stage: the stage's ") + what + " " + std::to_string(value)
            + " is not one of the list's " + std::to_string(list->GetCount()) + " entries; showing the first");
        value = 0;
    }
    list->SetSelection(value);
}

// The field shows `value`, its range widened to take it when it lies outside.
void showSize(wxSpinCtrl* field, int32_t value, int32_t min)
{
    field->SetRange(std::min(min, int(value)), std::max(MapCfgWin::kMaxSide, int(value)));
    field->SetValue(value);
}

uint16_t u16(const wxSpinCtrl* field) { return uint16_t(std::clamp(field->GetValue(), 0, 0xffff)); }
uint8_t u8(const wxSpinCtrl* field) { return uint8_t(std::clamp(field->GetValue(), 0, 0xff)); }

} // namespace

MapCfgWin::MapCfgWin(MapEditor& task)
    : StageCfgWindow(nullptr, kTitle, wxSize(kWidth, kHeight))
    , editor(task)
{
    fillLists();
    loadFields();
    widenToShowFormWidth();
}

void MapCfgWin::widenToShowFormWidth()
{
    // The form's rows stand against its right edge, so a form narrower than its rows cuts off the
    // fields themselves, and the desktop's scroll bars may stay hidden until the pointer finds
    // them. Each row keeps clear of the vertical scroll bar (which the form's height may still
    // need, and which the desktop may lay over the form's edge), and the dialog grows by what the
    // rows lack, as far as the display allows; narrowed again by hand, the form scrolls.
    const int scrollBar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, formPanel), 0);
    for (wxSizerItem* row : formPanel->GetSizer()->GetChildren())
        if (wxSizer* fields = row->GetSizer())
            fields->AddSpacer(scrollBar);
    formPanel->Layout();
    formPanel->FitInside();
    const int rows = formPanel->GetSizer()->GetMinSize().x;
    const int frame = formPanel->GetSize().x - formPanel->GetClientSize().x;
    const int missing = rows + frame - formPanel->GetSize().x;
    if (missing <= 0)
        return;
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0U : unsigned(display)).GetClientArea();
    SetSize(wxSize(std::min(GetSize().x + missing, area.width), GetSize().y));
    Layout();
    Centre(wxBOTH);
}

void MapCfgWin::fillLists()
{
    fill(musicCombo, kMusicNames);
    fill(modeCombo, kModeNames);
    fill(backgroundCombo, kBackgroundNames);
}

void MapCfgWin::loadFields()
{
    const StageSettings& stage = editor.stageSettings();
    const TileMap& map = editor.tiles();

    select(modeCombo, stage.stageMode, "mode");
    initialMode = stage.stageMode;
    select(backgroundCombo, stage.background, "background");
    initialBackground = stage.background;
    select(musicCombo, stage.music, "music");
    initialMusic = stage.music;

    volumeSpin->SetValue(stage.musicVolume);
    occlusionSpin->SetValue(stage.musicOcclusion);
    previousMusicCheck->SetValue(stage.usePreviousMusic != 0);

    showSize(widthSpin, map.width(), MapEditor::kMinWidth);
    initialWidth = map.width();
    showSize(heightSpin, map.height(), MapEditor::kMinHeight);
    initialHeight = map.height();

    ambientRedSpin->SetValue(stage.ambient[0]);
    ambientGreenSpin->SetValue(stage.ambient[1]);
    ambientBlueSpin->SetValue(stage.ambient[2]);
    boarlightRedSpin->SetValue(stage.playerLight[0]);
    boarlightGreenSpin->SetValue(stage.playerLight[1]);
    boarlightBlueSpin->SetValue(stage.playerLight[2]);
    boarlightRadiusSpin->SetValue(stage.playerLightRadius);
    boarlightHeightSpin->SetValue(stage.playerLightHeight);
    cameraOffsetSpin->SetValue(stage.cameraYOffset);
    lightMultiSpin->SetValue(stage.lightMultiplier);
    // The alignment boxes start unticked and the file name stays empty, as the base made them.
}

void MapCfgWin::onOk(wxCommandEvent& /*event*/)
{
    // The whole of the settings is written before a resize, so that the resize's undo step holds
    // the stage as this dialog left it and undoing it takes back only the size.
    StageSettings stage = editor.stageSettings();
    if (modeCombo->GetSelection() != initialMode)
        stage.stageMode = modeCombo->GetSelection();
    if (backgroundCombo->GetSelection() != initialBackground) {
        stage.background = backgroundCombo->GetSelection();
        editor.tiles().setLevelBackTint();
    }
    if (musicCombo->GetSelection() != initialMusic) {
        const int chosen = musicCombo->GetSelection();
        stage.music = chosen < 0 || chosen >= int(kMusicNames.size()) ? 0 : chosen;
    }
    stage.musicVolume = u8(volumeSpin);
    stage.musicOcclusion = u8(occlusionSpin);
    stage.usePreviousMusic = previousMusicCheck->GetValue() ? 1 : 0;
    stage.ambient = {u16(ambientRedSpin), u16(ambientGreenSpin), u16(ambientBlueSpin)};
    stage.playerLight = {u16(boarlightRedSpin), u16(boarlightGreenSpin), u16(boarlightBlueSpin)};
    stage.playerLightRadius = u16(boarlightRadiusSpin);
    stage.playerLightHeight = u16(boarlightHeightSpin);
    stage.cameraYOffset = cameraOffsetSpin->GetValue();
    stage.lightMultiplier = u16(lightMultiSpin);
    editor.setStageSettings(stage);

    if (widthSpin->GetValue() != initialWidth || heightSpin->GetValue() != initialHeight)
        editor.resizeStage(
            widthSpin->GetValue(), heightSpin->GetValue(), alignRightCheck->GetValue(), alignBottomCheck->GetValue());
    EndModal(kConfirmed);
}

void MapCfgWin::onCancel(wxCommandEvent& /*event*/) { EndModal(kCancelled); }
