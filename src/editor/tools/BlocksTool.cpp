// The "Blocks" page: tiles painted and erased with the brush, one undo step per stroke, the tile
// under the pointer picked with Ctrl, the image variants stepped with the bracket keys, and the
// tile preview beside the pointer.
#include "core/NameHash.h"
#include "editor/EditorTool.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "editor/TileBrush.h"
#include "input/RawInputState.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "tiles/TileDefs.h"

#include <wx/defs.h>

namespace {

constexpr SheetSize kObjectsSheet {1024.0f, 1024.0f};
constexpr SheetSize kTilesSheet {1024.0f, 1024.0f};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The preview's frame: cell 1 of the objects sheet grown by 2 pixels, under the tile's images.
constexpr float kFrameCellX = 32.0f;
constexpr float kPreviewFrameSide = 34.0f;
// Crust pieces are 16-pixel cells on one row of the tiles sheet, chosen by the tile's material.
constexpr float kCrustPiece = 16.0f;

float crustRowFor(int32_t material)
{
    if (material == 4)
        return 384.0f;
    if (material == 3 || material == 5)
        return 448.0f;
    return 416.0f;
}

class BlocksTool final : public EditorTool
{
public:
    void frame(MapEditor& editor, const EditorFrame& input) override
    {
        MapToolWin* window = editor.toolWindow();
        const EditorToolChoices& tools = input.tools;
        if (window) {
            const int step = rawInput().wasKeyPressed(']') ? 1 : rawInput().wasKeyPressed('[') ? -1 : 0;
            if (step != 0) {
                if (input.ctrl)
                    window->setEdgeImage(int(tools.edgeImage) + step);
                else
                    window->setInteriorImage(int(tools.interiorImage) + step);
            }
        }
        if (input.leftPressed || input.rightPressed)
            editor.pushUndoState();
        if (input.leftReleased)
            editor.lastPaint = {};

        TileMap& map = editor.tiles();
        const int32_t col = editor.mouseCell[0];
        const int32_t row = editor.mouseCell[1];
        if (input.leftHeld && input.ctrl) {
            if (map.contains(col, row))
                pick(map, col, row, tools.layer, window);
        } else if (input.leftHeld) {
            const uint16_t type = tools.tileType;
            // A held stroke paints each cell once per tile type.
            if (col == editor.lastPaint.col && row == editor.lastPaint.row && type == editor.lastPaint.type)
                return;
            TileBrush::fromChoices(tools).paint(map, col, row);
            editor.lastPaint = {col, row, type};
        } else if (input.rightHeld && map.contains(col, row)) {
            editor.lastPaint = {};
            TileBrush::fromChoices(tools).erase(map, col, row);
        }
    }

    void drawInView(MapEditor& editor, const EditorFrame& input) override
    {
        (void)editor;
        SpriteRender* sprites = currentSpriteRender();
        if (!sprites)
            return;
        const EditorToolChoices& tools = input.tools;
        const auto x = float(input.mouseX);
        const auto y = float(input.mouseY);
        const SpriteFrame box = kObjectsSheet.makeFrame(kFrameCellX, 0, 0, 0, 32, 32);
        SpriteFrame grown = box;
        grown.width = kPreviewFrameSide;
        grown.height = kPreviewFrameSide;
        sprites->addComplex(x + 1, y + 12, 0.0f, NameHash("objects").value, &grown, kWhite);
        const uint32_t tiles = NameHash("tiles").value;
        const auto imageCell = [&](uint16_t index) {
            const int id = tileImageId(tools.tileType, index);
            return kTilesSheet.makeFrame(float((id % 32) * 32), float(((id >> 5) & 31) * 32), 0, 0, 32, 32);
        };
        const SpriteFrame inside = imageCell(tools.applyInterior ? tools.interiorImage : 0);
        const SpriteFrame edge = imageCell(tools.applyEdge ? tools.edgeImage : 0);
        sprites->addComplex(x + 2, y + 13, 0.0f, tiles, &inside, kWhite);
        sprites->addComplex(x + 34, y + 13, 0.0f, tiles, &edge, kWhite);
        // The edge image wears its material's crust along its top, as the tool window shows it.
        const float crustRow = crustRowFor(tileMaterial(tools.tileType));
        for (int piece = 0; piece < 2; ++piece) {
            const SpriteFrame crust
                = kTilesSheet.makeFrame(float(piece) * kCrustPiece, crustRow, 0, 0, kCrustPiece, kCrustPiece);
            sprites->addComplex(x + 34 + float(piece) * kCrustPiece, y + 13, 0.0f, tiles, &crust, kWhite);
        }
    }

private:
    // The tile under the pointer becomes the tool window's tile with its two images: on the back
    // layer the back cell's, otherwise the front cell's, or the back cell's under an empty front.
    static void pick(const TileMap& map, int32_t col, int32_t row, int layer, MapToolWin* window)
    {
        uint16_t type = 0;
        uint8_t image = 0;
        uint8_t blend = 0;
        const TileCell& front = map.tileAt(col, row);
        if (layer != EditorToolChoices::kBackLayer && front.type != 0) {
            type = front.type;
            image = front.image;
            blend = front.blendImage;
        } else {
            const BackTileCell& back = map.backCellAt(col, row);
            type = back.type;
            image = back.image;
            blend = back.blendImage;
        }
        if (type == 0 || !window)
            return;
        window->selectTileType(type);
        window->setInteriorImage(image);
        window->setEdgeImage(blend);
    }
};

const EditorToolRegistration registration(
    EditorToolChoices::kBlocksPage, [] { return std::make_unique<BlocksTool>(); });

} // namespace
