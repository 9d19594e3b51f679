#pragma once
// The stage-end item: a goal that, once the player reaches it, plays the fanfare, holds the player
// through a short scene, shows the results panel (relic won, gems taken or time-attack times),
// records the stage as finished in the save and, at the use button, sends the player on to its
// destination stage. It has no kind of the kinds table: level files cannot hold it, and it is
// made by code (the demo's stage-end sequence places one at its marker). Owned by the world's
// object list; GUI thread only.

#include "objects/DecoObject.h"
#include "script/ScriptHelp.h"

#include <cstdint>
#include <string>
#include <vector>

class EndStageItem : public DecoObject
{
public:
    enum Phase : int32_t
    {
        Waiting = 0,
        Scene = 1,
        PanelSliding = 2,
        PanelShown = 3,
    };
    enum ResultKind : int32_t
    {
        RelicWon = 0,
        AllGems = 1,
        SomeGems = 2,
        NoGems = 3,
        TimeAttack = 4,
    };
    // One row of the panel: a text key and a value, drawn as it stands or itself a text key.
    struct ResultLine
    {
        std::string key;
        std::string value;
        bool literal = true;
    };

    static constexpr int32_t kMaxRelic = 1000;
    static constexpr int32_t kMaxDestinationLength = 32;
    static constexpr int kUseButton = 9;
    static constexpr int32_t kSceneTicks = 10;
    static constexpr int32_t kSlideTicks = 5;
    static constexpr int32_t kShownTicks = 12;
    // The results panel is drawn 288 x 288 from a square of half that side on the 512 x 512 "hud"
    // sheet, under the logo: the opening's title card fills the sheet's foot from y 276, which
    // leaves no room for a full-size square. The tab beside it is cut at its own size.
    static constexpr float kPanelSide = 288.0f;
    static constexpr float kPanelSheetX = 0.0f;
    static constexpr float kPanelSheetY = 128.0f;
    static constexpr float kPanelSheetSide = kPanelSide / 2.0f;
    static constexpr float kTabSheetX = 288.0f;
    static constexpr float kTabSheetY = 128.0f;
    static constexpr float kTabWidth = 64.0f;
    static constexpr float kTabHeight = 96.0f;

    EndStageItem(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void reset() override;
    void update() override;
    void drawBackest(float alpha, int32_t elapsed) override;
    void drawFront(float alpha, int32_t elapsed) override;
    void drawOverlay(float alpha, int32_t elapsed) override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    // A time in sixtieths of a second as minutes, seconds and thousandths: "01'02.500''".
    static std::string formatTime(uint32_t sixtieths);
    // The panel's top while it slides in (countdown 5 down to 0).
    static float slideTop(int32_t countdown, float alpha);

    int32_t phase = Waiting;
    int32_t relicNumber = 0;
    int32_t goalStyle = 0;
    std::string destination;
    int32_t countdown = 6;
    bool finishedBefore = false;
    int32_t gemsAtStart = -1;
    bool hidden = false;
    int32_t resultKind = RelicWon;
    std::vector<ResultLine> resultLines;

private:
    // Fills resultLines and resultKind from the stage record (before it is marked finished).
    void collectResults(World& stage);
    // The player stands where the item takes it over.
    bool playerArrived() const;

    ScriptHelp::BoarCommander commander;
};
