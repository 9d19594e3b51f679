#pragma once
// The "Configure Stage" dialog: shows the stage settings and the map size of the map being edited
// and writes them back into the editor task on OK (Cancel writes nothing). The mode, music and
// background lists and the size are written only when they differ from what the dialog showed;
// the volume, lights and camera offset always. A size change goes through the task's resize, so
// it is one undo step. Made by its caller for one modal run and destroyed afterwards; it never
// outlives the task. GUI thread only.

#include "editor/designer/StageCfgWindow.h"

#include <array>
#include <cstdint>

class MapEditor;

class MapCfgWin : public StageCfgWindow
{
public:
    static constexpr const char* kTitle = "Configure Stage";
    // The designed size; the dialog is made wider when the desktop's controls need more room.
    static constexpr int kWidth = 367;
    static constexpr int kHeight = 516;
    // The modal results.
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = -1;
    // The size fields' ranges; a stage already outside them widens its field so that the dialog
    // shows (and keeps) its true size.
    static constexpr int kMaxSide = 1024;

    // The entries of the three lists; the position in the list is the stored value.
    static constexpr std::array<const char*, 18> kMusicNames = {"Busting Down the Fence", "The Abyss", "Kestrune",
        "The First Dig into Hard Earth", "Dynamite Cave-In", "Catharsis", "Bedrock", "Varaha", "Wind(SFX)",
        "Makin' Bacon", "The Porcine Element", "The Porcine Element Part Two (The Iron Catastrophe)", "Cucarachas",
        "La Cueva Oscura", "Rooting in the Sludge", "People of Many Origins", "Headfirst", "Forest Noises"};
    static constexpr std::array<const char*, 4> kModeNames
        = {"Automatic", "Story", "Force Arcade", "Force Time Attack"};
    static constexpr std::array<const char*, 10> kBackgroundNames
        = {"Blue Sky", "Dark Blue Caves", "Red Lava", "Green Ancient Ruins", "Pitch Black", "Scrapyard Overworld",
            "Scrapyard Underworld", "Dark Ruin", "Dark Dark Ruin", "Undeground Ocean"};

    // The dialog (without a parent) over the stage of `editor`, its fields loaded from it. A list
    // value the list has no entry for (a corrupt or foreign file) selects the first entry, and a
    // press of OK then stores that entry.
    explicit MapCfgWin(MapEditor& editor);

    // What the dialog showed when it opened.
    int32_t initialModeValue() const { return initialMode; }
    int32_t initialMusicValue() const { return initialMusic; }
    int32_t initialBackgroundValue() const { return initialBackground; }
    int32_t initialWidthValue() const { return initialWidth; }
    int32_t initialHeightValue() const { return initialHeight; }

protected:
    // Writes the fields back (see the top of the file) and ends the modal run with kConfirmed.
    void onOk(wxCommandEvent& event) override;
    // Ends the modal run with kCancelled; nothing is written.
    void onCancel(wxCommandEvent& event) override;

private:
    void fillLists();
    void loadFields();
    // Grows the dialog from its designed width to the width its form's rows need.
    void widenToShowFormWidth();

    MapEditor& editor;
    int32_t initialMode = 0;
    int32_t initialMusic = 0;
    int32_t initialBackground = 0;
    int32_t initialWidth = 0;
    int32_t initialHeight = 0;
};
