// WorldMap: drawing the stages (boxes, minimaps, symbols, names), the connectors and the pin.

#include "world/WorldMap.h"

#include "core/NameHash.h"
#include "render/FilledRect.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "world/WorldMapMeta.h"

#include <algorithm>
#include <array>

namespace {

// Puts the part of a laid-out map that lies in the view on screen, through the current sprite
// render. `draw` takes its candidates from the stage and connector indexes, so a box or bend
// changed since they were last rebuilt is still looked up at its old place. Stages are drawn
// first, then the connectors, then the pin. An editor's map takes other branches on the way:
// hidden stages appear tinted, connectors are coloured by what their doors allow and carry a bend
// handle, and the notice symbols are left out. The pin's animation counter is the one piece of map
// state that drawing changes.
constexpr SheetSize kHudSheet(512, 512);
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kHiddenTint = 0x80E0A0A0u;
constexpr uint32_t kBoxShade = 0x30000000u;
constexpr uint32_t kNoticeFill = 0x70FFFFFFu;
constexpr uint32_t kDoneShade = 0x30FFFF00u;
constexpr uint32_t kDoneFill = 0x70FFFFB0u;
constexpr uint32_t kTextOutline = 0x80000000u;
constexpr uint32_t kConnectorBlack = 0xFF000000u;
constexpr uint32_t kBendSquare = 0xFFFF0000u;

// One symbol under a stage: its frame on the "hud" sheet, its y offset and how far the next moves.
struct StageSymbol
{
    int x, y, w, h, yOffset, advance;
};
constexpr StageSymbol kGemsSymbol {352, 0, 9, 9, 0, 12};
constexpr StageSymbol kExitsSymbol {362, 0, 12, 9, 0, 14};
constexpr StageSymbol kMysterySymbol {374, 0, 10, 10, 0, 14};
constexpr StageSymbol kLoreSymbol {353, 21, 12, 12, -1, 14};
constexpr StageSymbol kShrineSymbol {371, 21, 12, 12, -1, 0};
// The pin's six frames (x on the sheet), ten draws each.
constexpr std::array<int, 6> kPinFrameX = {352, 361, 370, 370, 361, 352};

uint32_t hudTexture()
{
    static const uint32_t hud = NameHash("hud").value;
    return hud;
}

// `x` is the caller's pen, moved on by the symbol's advance, so a symbol that is not drawn leaves
// no gap. With only gems and lore missing and the pen at 100, the gem symbol stands at 100 and the
// lore symbol at 112.
void drawSymbol(SpriteRender& sprites, const StageSymbol& symbol, int& x, int y)
{
    const SpriteFrame frame
        = kHudSheet.makeFrame(float(symbol.x), float(symbol.y), 0, 0, float(symbol.w), float(symbol.h));
    sprites.addComplex(float(x), float(y + symbol.yOffset), 0, hudTexture(), &frame, kWhite);
    x += symbol.advance;
}

// A run from p to q: a white band three pixels across starting a pixel before the line, then the
// line of one pixel in the connector's colour.
void drawRun(const IntPoint& p, const IntPoint& q, uint32_t colour)
{
    const int x0 = std::min(p.x, q.x), y0 = std::min(p.y, q.y);
    // Both ends belong to the run, hence the + 1: from (10, 5) to (20, 5) the line is 11 x 1 and
    // the white band 13 x 3, starting at (9, 4).
    const int w = std::max(p.x, q.x) - x0 + 1, h = std::max(p.y, q.y) - y0 + 1;
    drawFilledRect(x0 - 1, y0 - 1, w + 2, h + 2, kWhite);
    drawFilledRect(x0, y0, w, h, colour);
}

TextStyle outlinedCentred(float scale)
{
    TextStyle style = gTextStyleCentred;
    style.outlineColour = kTextOutline;
    style.scale = scale;
    style.shadow = 1;
    return style;
}

} // namespace

void WorldMap::draw(const IntRect& view)
{
    StageIndex::PayloadSet stages;
    stagesByRect.collectInRect(view, stages);
    for (StageInfo* stage : stages)
        drawStage(*stage);
    ConnectorIndex::PayloadSet keys;
    connectorsByRect.collectInRect(view, keys);
    for (const uint32_t key : keys) {
        const auto found = connectorMap.find(key);
        if (found != connectorMap.end() && found->second.visible)
            drawConnector(key, found->second);
    }
    drawPin();
}

void WorldMap::drawStage(StageInfo& stage)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    uint32_t tint = kWhite;
    if (!stage.shown) {
        // A stage that is not shown is drawn only in the editor, and there only when it is hidden.
        if (!editor || !stage.hidden)
            return;
        tint = kHiddenTint;
    }
    const IntRect& box = stage.mapRect;
    TextBounds text;
    if (stage.isLabel) {
        drawFilledRect(box.x0, box.y0, box.width(), box.height(), kBoxShade);
        const WorldMapInfo* info = worldMapInfoOfLevel(stage.name);
        if (info) {
            const TextStyle style = outlinedCentred(1.0f);
            textTable().drawByHash(&text, float(stage.mapX), float(stage.mapY + 16), info->destKey, &style);
        }
        return;
    }
    const bool notice = stage.gemsMissing || stage.exitsUndiscovered || stage.mysteryMissing || stage.loreMissing;
    drawFilledRect(box.x0, box.y0, box.width(), box.height(), notice ? kBoxShade : kDoneShade);
    drawFilledRect(box.x0 + 1, box.y0 + 1, box.width() - 2, box.height() - 2, notice ? kNoticeFill : kDoneFill);
    if (const WorldMapMeta* meta = worldMapMeta()) {
        static const uint32_t texture = NameHash(WorldMapMeta::kTextureName).value;
        const SpriteFrame& frame = meta->minimapSheet().getFrame(NameHash(stage.name).value);
        sprites->addComplex(float(stage.mapX), float(stage.mapY), 0, texture, &frame, tint);
    }
    if (!editor) {
        int x = stage.mapX;
        // Measured up from the foot of the box: with kBoxFoot at 35 the symbols start 23 pixels
        // below the minimap's bottom edge and the name 13 below it.
        const int y = box.y1 - 12;
        if (stage.gemsMissing)
            drawSymbol(*sprites, kGemsSymbol, x, y);
        if (stage.exitsUndiscovered)
            drawSymbol(*sprites, kExitsSymbol, x, y);
        if (stage.mysteryMissing)
            drawSymbol(*sprites, kMysterySymbol, x, y);
        if (stage.loreMissing)
            drawSymbol(*sprites, kLoreSymbol, x, y);
        if (stage.fastTravelCol >= 0 && stage.fastTravelRow >= 0)
            drawSymbol(*sprites, kShrineSymbol, x, y);
    }
    const TextStyle style = outlinedCentred(gTextStyleCentred.scale);
    const std::string key = stage.name + " name";
    // The middle of the box, in whole pixels as the box is.
    const int middle = box.x0 + box.width() / 2;
    textTable().drawByKey(&text, float(middle), float(box.y1 - 22), key.c_str(), &style);
}

void WorldMap::drawConnector(uint32_t key, const Connector& connector)
{
    IntPoint runs[4];
    if (!connectorRuns(connector, runs))
        return;
    uint32_t colour = kConnectorBlack;
    if (editor) {
        // Door flags pick one of four colours: the first door sets the base, and a second door
        // that is also an exit clears the low byte. An arrival joined to an exit gives 0xFF000000,
        // the same value as kConnectorBlack.
        colour = connector.doorA && connector.doorA->isArrival ? 0xFF0000FFu : 0xFFFF00FFu;
        if (connector.doorB && connector.doorB->isExit)
            colour &= 0xFFFFFF00u;
    }
    for (int i = 0; i < 3; ++i)
        drawRun(runs[i], runs[i + 1], colour);
    if (editor) {
        int32_t x = 0, y = 0;
        // The result needs no test: connectorRuns has already turned away missing doors and
        // orientations other than 0 and 1.
        connectorBendPoint(key, x, y);
        drawFilledRect(x - 4, y - 4, 9, 9, kBendSquare);
    }
}

void WorldMap::drawPin()
{
    // A pin at (0, 0), which setPlayerPin leaves for an unknown stage or a label, is not drawn and
    // its animation stands still.
    if (!(playerPin.pinY > 0 || (playerPin.pinX > 0 && !editor)))
        return;
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    // The counter stays within 0 to 59, so the division by 10 yields an index of 0 to 5 into the
    // six frames.
    playerPin.pinFrame = (playerPin.pinFrame + 1) % kPinFrames;
    SpriteFrame frame = kHudSheet.makeFrame(float(kPinFrameX[size_t(playerPin.pinFrame / 10)]), 10, 0, 0, 9, 10);
    frame.width = 18;
    frame.height = 18;
    sprites->addComplex(float(playerPin.pinX), float(playerPin.pinY), 0, hudTexture(), &frame, kWhite);
}
