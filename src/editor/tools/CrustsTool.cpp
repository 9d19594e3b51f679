// The "Crusts" page: crust styles painted onto and erased from the cell sides under the pointer
// (front or back layer, as crustSidesAt finds them), one undo step per stroke, and the cursor cell
// with a red bar on each side a crust would go on.
#include "core/NameHash.h"
#include "editor/EditorTool.h"
#include "editor/MapEditor.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "tiles/TileMap.h"

#include <array>

namespace {

constexpr SheetSize kCrustsToolObjectsSheet {1024.0f, 1024.0f};
constexpr uint32_t kCrustsToolWhite = 0xFFFFFFFFu;
constexpr uint32_t kSideColour = 0xFFFF0000u;
// Sizes in pixels: a cell is 32 on a side, and a bar is 10 thick and as long as the cell.
constexpr float kCell = 32.0f;
constexpr float kBar = 10.0f;

// A side bit of crustSidesAt and the crust byte it names.
struct Side
{
    int bit;
    TileMap::CrustDir byte;
};
constexpr std::array<Side, 4> kSides {{
    {MapEditor::kCrustTopSide, TileMap::CrustTop},
    {MapEditor::kCrustBottomSide, TileMap::CrustBottom},
    {MapEditor::kCrustLeftSide, TileMap::CrustLeft},
    {MapEditor::kCrustRightSide, TileMap::CrustRight},
}};

class CrustsTool final : public EditorTool
{
public:
    void frame(MapEditor& editor, const EditorFrame& input) override
    {
        // The undo step is pushed before a crust byte changes and only on the press, so the frames
        // that follow while the button is held belong to the same step. It is pushed even when no
        // side is under the pointer.
        if (input.leftPressed || input.rightPressed)
            editor.pushUndoState();
        if (!input.leftHeld && !input.rightHeld)
            return;
        // Style 0 erases. The left button wins when both are held.
        const uint8_t style = input.leftHeld ? uint8_t(input.tools.crustStyle) : 0;
        const int col = editor.mouseCell[0];
        const int row = editor.mouseCell[1];
        // The position goes in with Y before X. An empty mask ends the frame before tile data is
        // looked up.
        const int mask = editor.crustSidesAt(input.worldY, input.worldX, col, row, input.ctrl);
        if (mask == 0)
            return;
        TileMap& map = editor.tiles();
        // The mask carries the layer flag beside the side bits, so one value picks both the crust
        // array and the entries in it. Without the flag the front layer is written.
        uint8_t* crust = (mask & MapEditor::kCrustBackLayer) != 0 ? map.backTileDataAt(col, row).crust
                                                                  : map.tileDataAt(col, row).crust;
        // Sides missing from the mask keep the style they have.
        for (const Side& side : kSides) {
            if ((mask & side.bit) != 0)
                crust[side.byte] = style;
        }
    }

    void drawInWorld(MapEditor& editor, const EditorFrame& input) override
    {
        SpriteRender* sprites = currentSpriteRender();
        if (!sprites)
            return;
        const int col = editor.mouseCell[0];
        const int row = editor.mouseCell[1];
        const float x = float(col) * kCell;
        const float y = float(row) * kCell;
        const SpriteFrame cell = kCrustsToolObjectsSheet.makeFrame(kCell, 0, 0, 0, kCell, kCell);
        const uint32_t objects = NameHash("objects").value;
        sprites->addComplex(x, y, 0.0f, objects, &cell, kCrustsToolWhite);
        // The arguments are the same as in frame, so the bars mark the sides that a press at this
        // point would change.
        const int mask = editor.crustSidesAt(input.worldY, input.worldX, col, row, input.ctrl);
        const auto bar = [&](float bx, float by, float w, float h) {
            SpriteFrame frame = cell;
            // Only the copy's size changes, so the cell frame stays whole for the next bar.
            frame.width = w;
            frame.height = h;
            sprites->addComplex(bx, by, 0.0f, objects, &frame, kSideColour);
        };
        if ((mask & MapEditor::kCrustTopSide) != 0)
            bar(x, y, kCell, kBar);
        if ((mask & MapEditor::kCrustBottomSide) != 0)
            bar(x, y + kCell - kBar, kCell, kBar);
        if ((mask & MapEditor::kCrustLeftSide) != 0)
            bar(x, y, kBar, kCell);
        if ((mask & MapEditor::kCrustRightSide) != 0)
            bar(x + kCell - kBar, y, kBar, kCell);
    }
};

const EditorToolRegistration registrationCrustsTool(
    EditorToolChoices::kCrustsPage, [] { return std::make_unique<CrustsTool>(); });

} // namespace
