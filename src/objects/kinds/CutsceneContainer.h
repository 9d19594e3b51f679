#pragma once
// Runs a cutscene script when its stage starts (object kind 56, "cutscene"): at each reset it makes
// a fresh interpreter for its script and hands it to its world, to run from the next tick or, as a
// start-up script, to completion during the stage load. Unless it persists it then leaves the
// stage; a persistent one deploys its script again at every reset (the script starts afresh).
// Draws nothing in play; the editor shows a tinted box with the file name. Owned by its world's
// object list; GUI thread only.

#include "objects/GameObject.h"

#include <cstdint>
#include <string>

class CutsceneContainer : public Objects::GameObject
{
public:
    static constexpr int32_t kMaxNameLength = 32;

    CutsceneContainer(int32_t col, int32_t row);

    // The file name, the start-up switch, the persist switch.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void update() override { }
    void reset() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string filename;
    bool startupScript = false;
    bool persist = false;
};
