#pragma once
// What one frame of the editor view hands its tools: the tool window's choices as they stand this
// frame, the mouse in the 640 x 360 view and in the world, its buttons and the modifier keys. Made
// by MapEditor::tick at the top of every frame; plain values, GUI thread only.

#include <cstdint>
#include <vector>

// The tool window's page, layer, brush and palette, read every frame (never kept by the task).
// Without a tool window the editor keeps one record of its own, which the keys change alike.
struct EditorToolChoices
{
    // Pages and layers by position, as the tool window lists them.
    static constexpr int kBlocksPage = 0;
    static constexpr int kObjectsPage = 1;
    static constexpr int kCrustsPage = 2;
    static constexpr int kRegionPage = 3;
    static constexpr int kForeLayer = 0;
    static constexpr int kBothLayers = 1;
    static constexpr int kBackLayer = 2;
    static constexpr int kMinBrush = 1;
    static constexpr int kMaxBrush = 10;
    // The view filter's modes: the ticked categories' kinds are hidden, or only they are shown.
    static constexpr int kHideMode = 0;
    static constexpr int kShowOnlyMode = 1;

    int page = kBlocksPage;
    int layer = kForeLayer;
    int brushSize = kMinBrush;
    int maxBrushSize = kMaxBrush;
    bool round = false;
    uint16_t tileType = 0;
    uint16_t interiorImage = 0;
    uint16_t edgeImage = 0;
    bool applyInterior = false;
    bool applyEdge = false;
    uint16_t crustStyle = 0;
    int32_t placingType = 0;
    // The view filter: the categories ticked (1..5, ascending) and the mode.
    std::vector<int> activeCategories;
    int filterMode = kHideMode;
};

struct EditorFrame
{
    EditorToolChoices tools;
    // The pointer in view pixels (0..639, 0..359 inside the view).
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    // The world pixel the editor takes as the one under the pointer; mouseCell is the cell holding
    // it, so a tool that asks where inside the cell the pointer lies gets 0..31 on both axes.
    int32_t worldX = 0;
    int32_t worldY = 0;
    bool ctrl = false;
    bool shift = false;
    bool leftPressed = false;
    bool leftHeld = false;
    bool leftReleased = false;
    bool rightPressed = false;
    bool rightHeld = false;
    // The focused object's widget test of this frame: the widget took the press for itself
    // (`widgetHit`), or the press grabbed the object so that it is dragged (`widgetGrab`).
    bool widgetHit = false;
    bool widgetGrab = false;
};
