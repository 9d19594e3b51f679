#pragma once
// The title screen: itself a world, made anew on every entry into the title mode, that runs a small
// backdrop stage of its own under the menu with the player held still and the HUD off. Over it the
// menu asks once whether feedback may be sent, lists the three save slots with their completion and
// the stage each stands on, and continues a slot, starts a new game, erases a slot or quits. Read
// by the gameplay input's active device, the menus' fixed keys and the mouse. Owned by the game
// controller; GUI thread only.

#include "core/SaveGame.h"
#include "ui/MenuPointer.h"
#include "world/World.h"

#include <array>
#include <cstdint>
#include <string>

class TitleMenu : public World
{
public:
    // The backdrop stages: the deep one when the most advanced save stands on the world map named
    // "deep", else the mine.
    static constexpr const char* kBackdropMine = "title_mine";
    static constexpr const char* kBackdropDeep = "title_deep";
    static constexpr const char* kDeepWorldMap = "deep";
    // The screen-fade layer the first frame releases and a chosen slot fades out on.
    static constexpr int kTitleFadeLayer = 3;
    // The fade to black pushed when a slot is chosen, in frames each way.
    static constexpr int kStartFadeFrames = 60;
    // The overlay's fade: credited microseconds per frame over this take it from 1 to 0 in 60 frames.
    static constexpr float kFadeFrameMicros = 16'666.6f;
    static constexpr float kFadeFrames = 60.0f;
    // The story flag a chosen slot sets: the first stage's own music replaces the title's.
    static constexpr const char* kIgnoreKeepMusicFlag = "mus_ignore_keep";

    enum Page : int32_t
    {
        kFeedbackPage = 0,
        kPickSavePage = 1,
        kEraseSavePage = 2,
        kConfirmErasePage = 3,
        kStartingPage = 4,
    };
    // The rows after the three slots.
    static constexpr int32_t kEraseRow = 3; // pick page
    static constexpr int32_t kExitRow = 4; // pick page
    static constexpr int32_t kCancelEraseRow = 3; // erase page
    static constexpr int32_t kEraseYesRow = 0; // confirm page
    static constexpr int32_t kEraseNoRow = 1; // confirm page

    // Where the menu sits on the 640 x 360 view.
    static constexpr float kRowLeft = 192.0f;
    static constexpr float kRowRight = 448.0f;
    static constexpr float kFirstRowY = 210.0f;
    static constexpr float kRowStep = 20.0f;
    static constexpr float kHighlightY = 198.0f;
    static constexpr int kHighlightStyle = 7;
    static constexpr int kHighlightTiles = 32;
    static constexpr uint32_t kHighlightColour = 0xff7d8600u;
    static constexpr uint32_t kEraseHighlightColour = 0xff861d00u;
    static constexpr uint32_t kEraseChosenColour = 0xffff8080u;

    // One save slot as the pick page lists it.
    struct SaveSummary
    {
        int32_t completion = 0; // hundredths of a percent
        uint32_t nameKey = 0; // NameHash of the resume stage + " name": the text key of its title
        uint32_t stage = 0; // NameHash of the resume stage
        bool empty = true; // no game in the slot
    };

    TitleMenu();
    // Asks the question or lists the slots, reads them, loads the backdrop for the most advanced
    // one, turns the HUD off and holds the player with a script lock. Runs no frame of the title's
    // own: the first one comes with the controller's next frame.
    void enter() override;
    void leave() override { }
    // One frame: the backdrop stage runs and is drawn; the first frame releases the fade on layer
    // 3; then the logo, the page's input and the menu.
    void tick() override;
    // The title's own menu reads the buttons; the map, inventory and pause buttons do nothing here.
    void handleMenuButtons() override;
    // The menu over the backdrop: logo, page, notices and the black overlay while it fades.
    void draw();

    // Fills the summaries by loading each slot in turn, then leaves slot 0 selected and the save
    // data empty.
    void readSaveSummaries();

    // The backdrop stage for the world map (its name hash) of the most advanced save; 0 is none.
    static const char* backdropStageFor(uint32_t worldMapHash);
    // The world map of the save slot with the highest completion (above 0; the earlier slot wins a
    // tie); 0 when none is found.
    uint32_t mostAdvancedWorldMap() const;
    // A completion in hundredths of a percent as the slot rows show it: 1205 reads "12.05%".
    static std::string completionText(int32_t completion);

    bool isFirstTickDone() const { return firstTickDone; }
    int32_t currentPage() const { return page; }
    int32_t cursorRow() const { return cursor; }
    int32_t chosenEraseSlot() const { return eraseSlot; }
    bool hasNoSaves() const { return noSaves; }
    bool isStarting() const { return starting; }
    float fadeLevel() const { return fade; }
    const std::array<SaveSummary, SaveGame::kSlotCount>& saveSummaries() const { return summaries; }

private:
    // Up lowers the cursor and stops at 0, down raises it and stops at `lastRow`.
    void moveCursor(bool up, bool down, int32_t lastRow);
    void feedbackInput(bool confirm);
    void pickSaveInput(bool confirm);
    void eraseSaveInput(bool confirm);
    void confirmEraseInput(bool confirm);
    // No game to continue: slot 0, emptied, and the game starts at its opening stage.
    void newGameAtOnce();
    // A slot row: its label, its completion and the stage it stands on, in `colour`.
    void drawSlotRow(int32_t slot, float y, uint32_t colour);
    void drawHighlight(float y, int tiles, uint32_t colour) const;
    // A row's text centred at x 320, listed for the mouse as `row`.
    void drawCentredRow(int32_t row, float y, const char* key);
    void drawOverlay();

    bool firstTickDone = false;
    int32_t page = kFeedbackPage;
    int32_t cursor = 0;
    int32_t eraseSlot = 0;
    bool noSaves = false;
    float fade = 0.0f;
    bool starting = false;
    std::array<SaveSummary, SaveGame::kSlotCount> summaries {};
    uint32_t bestWorldMap = 0;
    MenuPointer pointer;
};
