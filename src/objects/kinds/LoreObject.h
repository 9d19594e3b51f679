#pragma once
// A lore terminal (kind "lore"): a two-cell-tall terminal that hints at the use button while the
// player stands at it; using it freezes the player, slides in a panel with a heading and a body from
// the text table and records the terminal's lore entry as found in the stage's save record; the
// use button again closes the panel. Owned by the world's object list; GUI thread only.

#include "objects/InteractiveObject.h"
#include "world/Hinting.h"

#include <cstdint>
#include <string>

class LoreObject : public InteractiveObject, public Hinting
{
public:
    // Entries 0 to 15 are recorded; 16, the editor's upper bound, shows its text and records
    // nothing.
    static constexpr int32_t kLoreEntries = 16;
    static constexpr int32_t kMaxTagLength = 64;
    static constexpr float kOpenSlide = -80.0f;
    static constexpr int kUseButton = 9;
    static constexpr uint32_t kPanelColour = 0x0a2a05u;
    static constexpr uint32_t kTextColour = 0x1abe00u;

    LoreObject(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // A stored entry number outside 0 to 16 is refused with a warning: no bit of the record is
    // shifted by it.
    bool isValidOnLoad() override;
    void update() override;
    void interact() override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawOverlay(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    // The panel's slide for one frame of dt 60-Hz frames: toward -80 while showing (faster the
    // farther it is), back to 0 otherwise.
    void slidePanel(float dt);

    std::string headTag;
    std::string bodyTag;
    int32_t loreIdx = 0;
    int32_t style = 0;
    bool showing = false; // not stored
    float panelSlide = 0.0f; // not stored
};
