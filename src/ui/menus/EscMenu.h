#pragma once
// The pause and options menu, the task of the pause mode: a stage's menu button opens it and it
// goes back to play when closed. Its pages: main (resume, options, credits, return to the title,
// quit), options (controls, volume, video, the feedback consent), controls (ControlsPage.h), volume,
// video and credits, all drawn on the 640 x 360 view over the menu backdrop. It changes the sound
// volumes, vsync and the upload consent; closing it writes the device bindings and the settings.
// Read by the menu input's active device, the mouse, and the gameplay input's active slot. One
// instance made by the game controller for the life of the game; GUI thread only.

#include "feedback/FeedbackUploader.h"
#include "ui/BaseMenu.h"
#include "ui/MenuPointer.h"

#include <cstdint>

class GameControllerInterface;

// What the pages of the pause menu share.
struct EscMenuState
{
    enum Page : uint32_t
    {
        kMainPage = 0,
        kOptionsPage = 3,
        kControlsPage = 4,
        kVolumePage = 5,
        kVideoPage = 6,
        kCreditsPage = 7,
    };
    // The pad button a fresh menu remaps: none.
    static constexpr int kNoRebindTarget = 18;

    uint8_t optionsEntered = 0; // the options page was opened from the main page since enter
    bool rebinding = false; // a key or a pad button is being chosen on the controls page
    uint32_t selection = 0; // highlighted row of the page
    int rebindTarget = kNoRebindTarget; // the physical pad button being remapped
    int pickChoice = 0; // the highlighted action of the pad pick list
    uint32_t frameCount = 0; // frames since enter
    int lastDevice = 0; // the gameplay input's active slot at the end of the last frame
    uint32_t page = kMainPage; // 1 and 2 are not used: they show the backdrop and border only
    bool closeRequested = false; // this frame's close flag
};

// One frame's buttons of the menu device, as the pages read them.
struct MenuButtons
{
    bool up = false, down = false, left = false, right = false, use = false;
    bool leftHeld = false, rightHeld = false;
    bool menu = false; // the menu button went down
};

// Up lowers the selection and stops at 0, down raises it and stops at lastRow; true when either
// was pressed (the page then does nothing else this frame).
inline bool moveMenuSelection(uint32_t& selection, const MenuButtons& in, uint32_t lastRow)
{
    if (in.up) {
        if (selection > 0)
            --selection;
        return true;
    }
    if (in.down) {
        if (selection < lastRow)
            ++selection;
        return true;
    }
    return false;
}

class EscMenu : public BaseMenu
{
public:
    // Volume change per frame while left or right is held.
    static constexpr float kVolumeStep = 0.0125f;
    // Rows of the pages.
    static constexpr uint32_t kMainLastRow = 4;
    static constexpr uint32_t kOptionsLastRow = 4;
    static constexpr uint32_t kVolumeLastRow = 2;
    static constexpr uint32_t kVideoLastRow = 1;

    EscMenu() = default;

    // Main page, first row, counters cleared, and a fresh copy of the uploader's news status.
    void enter() override;
    void leave() override { }
    // One frame: input, drawing, and the close (bindings and settings written, back to play).
    void tick() override;

    const EscMenuState& state() const { return s; }
    const RavazodureStatus& newsStatus() const { return news; }

    // The buttons the menu device reports this frame.
    static MenuButtons readButtons(const GameControllerInterface& device);

private:
    void mainInput(MenuButtons in);
    void optionsInput(MenuButtons in);
    void volumeInput(MenuButtons in);
    void videoInput(MenuButtons in);
    void creditsInput(const MenuButtons& in);
    void drawMain();
    void drawOptions();
    void drawVolume();
    void drawVideo();
    void drawCredits();
    bool moveSelection(const MenuButtons& in, uint32_t lastRow);
    // The row the pointer hovers becomes the selection; a click on a row selects and uses it.
    void followPointer(MenuButtons& in);
    void openPage(uint32_t page, uint32_t selection);
    // Writes the bindings and the settings; false when something could not be written (logged).
    static bool saveSettings();
    // A centred or left row of the page, listed for the pointer.
    TextBounds drawRow(int row, float x, float y, const char* key, int32_t align);
    // The two value labels of a toggle row.
    void drawValues(float y, const char* first, const char* second, bool firstIsCurrent, bool highlighted);
    void drawNotice() const;

    EscMenuState s;
    RavazodureStatus news;
    MenuPointer pointer;
};
