/*
 * Runs an editing session on one world map: entering fills it from the level files, frames change
 * it by mouse and keys, and leaving writes it out. A tick converts the mouse to a sheet point,
 * applies the keys, looks up what lies under the mouse, lets the button handlers change the map
 * and then draws. Lookups go through the selection index, a copy of the boxes from its last
 * rebuild, so steps that move things report it and the tick rebuilds once. The selection is kept
 * as key and kind and looked up again at use, so an item that is gone is simply passed over.
 */
#include "editor/WorldMapEditor.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SafeName.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "platform/PngImage.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <wx/defs.h>

#include <algorithm>
#include <filesystem>
#include <optional>

std::string editedWorldMapName = "mine";

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The backdrop: the 128 x 128 picture at (384, 0) of the 512 x 512 "hud" sheet, drawn twice its
// size as tiles of 256 pixels over the 20 x 10 tiles of the sheet; a screen shows 6 x 4 of them.
constexpr int32_t kBackdropTile = 256;
constexpr int32_t kBackdropCols = 20;
constexpr int32_t kBackdropRows = 10;
// A screen 1280 wide spans 5 tiles and 720 high nearly 3; one more each way covers a view that
// starts in the middle of a tile.
constexpr int32_t kBackdropColsShown = 6;
constexpr int32_t kBackdropRowsShown = 4;
constexpr SheetSize kHudSheet(512, 512);
// Hover and selection marks: a 9 x 9 square on a connector's bend, a shade over a stage's box.
constexpr int32_t kBendMark = 9;
constexpr uint32_t kHoverBend = 0xFF00FF00u;
constexpr uint32_t kHoverStage = 0x40000000u;
constexpr uint32_t kSelectedBend = 0xFF0000FFu;
constexpr uint32_t kSelectedStage = 0x40008000u;
constexpr uint32_t kDraggedStage = 0x40000080u;
// Marks and the pointer are cells of the "objects" sheet seen as 32-pixel cells: the plain white
// cell 1 stretched and tinted, and the pointer picture of cell 32 with its tip at the cell's corner.
constexpr SpriteGrid kObjectCells(1024, 1024, 32);
constexpr int kPlainCell = 1;
constexpr int kPointerCell = 32;

uint32_t objectsTexture()
{
    static const uint32_t objects = NameHash("objects").value;
    return objects;
}

// The frame keeps the cell's place on the sheet and changes just the drawn size, which stretches
// the cell to w x h. Without a sprite renderer nothing is drawn, so callers need no check.
void drawPlainCell(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    SpriteFrame frame = kObjectCells.cellFrame(kPlainCell);
    frame.width = float(w);
    frame.height = float(h);
    sprites->addComplex(float(x), float(y), 0, objectsTexture(), &frame, colour);
}

bool held(int code) { return rawInput().isKeyDown(code); }
bool pressed(int code) { return rawInput().wasKeyPressed(code); }

struct SceneTint
{
    float r, g, b;
};

} // namespace

// The map itself is made in enter, which is why the methods here test for a missing map.
WorldMapEditor::WorldMapEditor()
    : selectionIndex(0, 0, kSheetWidth, kSheetHeight, kIndexMinSide, kIndexCapacity)
{
}

WorldMapEditor::~WorldMapEditor() = default;

// Works in two passes. The first takes in all level files without report or audit text, to paint
// their minimaps into the record's pack; validateLevels then starts a new map from the listed
// levels, so the stages of the first pass do not last. The pictures are saved in between, before
// validateLevels has the record load its minimap images.
void WorldMapEditor::enter()
{
    map = std::make_shared<WorldMap>(editedWorldMapName, true);
    // Cleared before the early return below, or the index would still hold keys of the map from an
    // earlier visit.
    selectionIndex.clear();
    std::error_code error;
    if (!std::filesystem::is_directory(kLevelFolder, error))
        return;
    for (const std::string& file : listFolderSorted(kLevelFolder, kLevelExtension))
        (void)auditLevel(file, nullptr, false, *map);
    if (WorldMapMeta* meta = worldMapMeta()) {
        TexturePack& pack = meta->minimapPack();
        if (!pack.pack())
            logWarning("world-map editor: not every minimap fits one page; each is still written");
        if (!saveMinimaps())
            logWarning(std::string(WorldMapMeta::kBasemapFolder) + ": not every minimap could be written");
    }
    validateLevels();
}

// The three writes do not depend on one another: a failure is logged and the next is still tried.
// The map stays in memory until the next enter replaces it.
void WorldMapEditor::leave()
{
    if (!map)
        return;
    if (!map->saveLayout())
        logWarning("world-map editor: the layout was not written");
    if (!map->saveGraph())
        logWarning("world-map editor: the graph was not written");
    if (worldMapMeta() && !saveMinimaps())
        logWarning(std::string(WorldMapMeta::kBasemapFolder) + ": not every minimap could be written");
}

bool WorldMapEditor::writeIfChanged(const std::string& path, std::string_view bytes)
{
    // One byte more than the wanted size is enough to tell a longer file from an equal one. The
    // cast matters where char is signed: the byte 0xFF would otherwise compare as -1 against 255.
    // A file that cannot be read counts as changed and is written.
    if (const std::optional<Bytes> held = readWholeFile(path, bytes.size() + 1); held && held->size() == bytes.size()
        && std::equal(held->begin(), held->end(), bytes.begin(), bytes.end(),
            [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
        return true;
    return writeFileAtomically(path, bytes);
}

// One bad picture does not stop the rest: it is logged, remembered in the result, and the loop
// goes on. Without a world-map record there is nothing to save, which counts as success.
bool WorldMapEditor::saveMinimaps()
{
    WorldMapMeta* meta = worldMapMeta();
    if (!meta)
        return true;
    const std::string folder = WorldMapMeta::kBasemapFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool all = true;
    for (const auto& image : meta->minimapPack().images()) {
        // The name becomes part of the path below, so it has to be a plain one to stay inside the
        // folder.
        if (!isSafeDataName(image->name)) {
            logWarning(folder + ": minimap \"" + image->name + "\" is not a plain file name; not written");
            all = false;
            continue;
        }
        Bytes png;
        const RgbaImage& picture = image->colour;
        if (!encodePng(picture.width, picture.height, picture.pixels, true, png)) {
            logWarning(folder + "/" + image->name + ".png: the minimap cannot be encoded");
            all = false;
            continue;
        }
        const std::string path = folder + "/" + image->name + ".png";
        if (!writeIfChanged(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
            logWarning(path + ": could not be written");
            all = false;
        }
    }
    return all;
}

// Must run after the map's boxes are laid out, since it copies them as they are now. A bend at
// (100, 50) is filed under the box from (96, 46) to (104, 54); a connector without a bend point is
// left out and cannot be picked.
void WorldMapEditor::rebuildSelectionIndex()
{
    selectionIndex.clear();
    if (!map)
        return;
    for (const auto& [key, stage] : map->stages())
        if (stage)
            selectionIndex.insert({key, kSelectStage}, stage->mapRect);
    for (const auto& [key, connector] : map->connectors()) {
        int32_t x = 0, y = 0;
        if (map->connectorBendPoint(key, x, y))
            selectionIndex.insert(
                {key, kSelectConnector}, IntRect(x - kBendReach, y - kBendReach, x + kBendReach, y + kBendReach));
    }
}

// On a miss the output is left untouched, so callers go by the result.
bool WorldMapEditor::hitAt(IntPoint at, Selectable& out) const
{
    std::vector<Selectable> found;
    selectionIndex.collectAtPoint(at, found);
    if (found.empty())
        return false;
    out = found.back();
    return true;
}

void WorldMapEditor::setViewCentre(int32_t x, int32_t y)
{
    centreX = x;
    centreY = y;
}

void WorldMapEditor::select(const Selectable& hit)
{
    hasSelection = true;
    selectedKey = hit.key;
    selectedKind = hit.kind;
}

// The old key stays behind; it means something only while hasSelection is set.
void WorldMapEditor::clearSelection()
{
    hasSelection = false;
    selectedKind = kSelectNone;
}

void WorldMapEditor::developerKeys()
{
    if (!held(WXK_CONTROL))
        return;
    if (pressed('M')) {
        // A map without stages has no first stage: the view stays.
        if (map && !map->stages().empty() && map->stages().begin()->second) {
            const WorldMap::StageInfo& first = *map->stages().begin()->second;
            setViewCentre(first.mapX, first.mapY);
        }
    } else if (WorldMapMeta* meta = worldMapMeta(); pressed('R') && meta) {
        // This changes the save game, not the edited map.
        meta->setAllStagesVisited(saveGame());
    }
}

int32_t WorldMapEditor::scrollStep()
{
    SceneTint tint {1.0f, 1.0f, 1.0f};
    int32_t step = kScrollStep;
    // The pair is tested first, because Shift alone would match as well and hide the fastest step.
    if (held(WXK_SHIFT) && held(WXK_SPACE)) {
        step = kFastestScrollStep;
        tint = {2.0f, 0.25f, 0.25f};
    } else if (held(WXK_SHIFT)) {
        step = kFastScrollStep;
        tint = {1.25f, 0.5f, 0.5f};
    }
    // Set in each frame, also with the plain white, so the tint goes away once Shift is released.
    gameRenderer().setAmbientColour(tint.r, tint.g, tint.b);
    return step;
}

void WorldMapEditor::linkOrStraighten()
{
    if (!held('G') || !hasSelection || !map)
        return;
    if (selectedKind == kSelectStage) {
        map->linkStageDoors(selectedKey);
    } else if (selectedKind == kSelectConnector) {
        // Looked up with find, so a key that is no longer in the map adds no empty connector.
        const auto found = map->connectors().find(selectedKey);
        if (found != map->connectors().end())
            found->second.ratio = kMiddleRatio;
    }
}

// The vertical and horizontal pairs are tested apart, so up and right pressed in one frame move
// the stages by (10, -10). The layout is redone once after both moves, to bring boxes and
// connectors after the new positions.
bool WorldMapEditor::nudgeStages()
{
    if (!map)
        return false;
    const auto moveAll = [this](int32_t dx, int32_t dy) {
        for (auto& [key, stage] : map->stages()) {
            if (stage) {
                stage->mapX += dx;
                stage->mapY += dy;
            }
        }
    };
    bool moved = false;
    if (pressed(WXK_NUMPAD_UP)) {
        moveAll(0, -kNudgeStep);
        moved = true;
    } else if (pressed(WXK_NUMPAD_DOWN)) {
        moveAll(0, kNudgeStep);
        moved = true;
    }
    if (pressed(WXK_NUMPAD_RIGHT)) {
        moveAll(kNudgeStep, 0);
        moved = true;
    } else if (pressed(WXK_NUMPAD_LEFT)) {
        moveAll(-kNudgeStep, 0);
        moved = true;
    }
    if (moved)
        map->layoutConnectors();
    return moved;
}

void WorldMapEditor::dragTo(IntPoint at)
{
    if (!map || !hasSelection)
        return;
    // Taking off the grip offset keeps the item from jumping to the mouse: a stage at (200, 100)
    // grabbed at (210, 105) has the offset (10, 5), and with the mouse at (260, 125) it goes to
    // (250, 120).
    const int32_t x = at.x - dragOffsetX, y = at.y - dragOffsetY;
    if (selectedKind == kSelectStage) {
        WorldMap::StageInfo* stage = map->findStage(selectedKey);
        if (!stage)
            return;
        stage->mapX = x;
        stage->mapY = y;
        // The stage's box must follow its new position before it is compared with the map's bounds
        // below.
        map->updateStageBounds(selectedKey);
        // The map files its stages within the bounds of its last layout: a stage dragged past them
        // is laid out again with the rest, or it would vanish from the drawn map.
        const IntRect bounds = map->bounds();
        const IntRect& box = stage->mapRect;
        if (box.x0 < bounds.x0 || box.y0 < bounds.y0 || box.x1 > bounds.x1 || box.y1 > bounds.y1)
            map->layoutConnectors();
    } else if (selectedKind == kSelectConnector) {
        map->setConnectorBend(selectedKey, x, y);
    }
}

// Answers true in the frame the button is released. During the drag the index keeps the old boxes,
// which does no harm: the drag follows the selected key, not the hit.
bool WorldMapEditor::leftButton(const Selectable* hit)
{
    if (gMouse && gMouse->wasPressed(BTN_FCDOWN)) {
        if (!hit) {
            clearSelection();
        } else {
            select(*hit);
            int32_t x = 0, y = 0;
            // A hit comes from the index, which is filled only from a map, so the map needs no
            // test here.
            if (hit->kind == kSelectStage) {
                if (const WorldMap::StageInfo* stage = map->findStage(hit->key))
                    x = stage->mapX, y = stage->mapY;
            } else {
                (void)map->connectorBendPoint(hit->key, x, y);
            }
            dragOffsetX = mouse.x - x;
            dragOffsetY = mouse.y - y;
        }
    }
    // Also reached in the frame of the press. The offset has just been set from the item's own
    // position, so this first drag leaves it where it is.
    if (gMouse && gMouse->isDown(BTN_FCDOWN)) {
        dragging = true;
        dragTo(mouse);
        return false;
    }
    if (dragging) {
        dragging = false;
        // Connectors follow the moved stage or bend in their boxes too, not only in the index.
        if (map)
            map->layoutConnectors();
        return true;
    }
    if (pressed('H') && hasSelection && selectedKind == kSelectStage && map) {
        if (WorldMap::StageInfo* stage = map->findStage(selectedKey)) {
            stage->hidden = !stage->hidden;
            // The two flags are kept opposite. No box changes, so the index needs no rebuild.
            stage->shown = !stage->hidden;
        }
    }
    return false;
}

bool WorldMapEditor::rightButton(const Selectable* hit)
{
    if (!gMouse || !gMouse->wasPressed(BTN_FCUP))
        return false;
    if (!hit) {
        clearSelection();
        return false;
    }
    select(*hit);
    if (hit->kind != kSelectConnector || !map)
        return false;
    const auto found = map->connectors().find(hit->key);
    if (found == map->connectors().end())
        return false;
    // The value flips between 0 and 1; anything other than 1 becomes 1.
    found->second.orientation = found->second.orientation == 1 ? 0 : 1;
    // A turned connector bends elsewhere: its box and handle are filed there at once, or a second
    // click on what is drawn would miss it.
    map->layoutConnectors();
    return true;
}

void WorldMapEditor::tick()
{
    const IntPoint at = gMouse ? gMouse->position() : IntPoint();
    // With the view centred on (320, 180), the mouse at render pixel (640, 364) points at (320,
    // 180) on the sheet.
    mouse = {at.x + centreX - kMouseOffsetX, at.y + centreY - kMouseOffsetY};
    developerKeys();
    const int32_t step = scrollStep();
    linkOrStraighten();
    if (held('S'))
        centreY += step;
    else if (held('W'))
        centreY -= step;
    if (held('D'))
        centreX += step;
    else if (held('A'))
        centreX -= step;
    bool rebuild = nudgeStages();
    // A local copy, so the hit stays valid for draw even after the index is rebuilt below.
    Selectable found;
    const Selectable* hit = hitAt(mouse, found) ? &found : nullptr;
    // The handler stands left of the ||, so it runs even when a rebuild is already due; the other
    // way round it would be skipped.
    rebuild = leftButton(hit) || rebuild;
    rebuild = rightButton(hit) || rebuild;
    if (rebuild)
        rebuildSelectionIndex();
    draw(hit);
}

// Position and box are read from the map at the time of drawing, so the mark follows an item while
// it is dragged.
void WorldMapEditor::drawMarker(const Selectable& item, uint32_t connectorColour, uint32_t stageColour)
{
    if (!map)
        return;
    if (item.kind == kSelectConnector) {
        int32_t x = 0, y = 0;
        // The mark starts 4 pixels before the bend and is 9 wide, which puts its middle pixel on
        // the bend.
        if (map->connectorBendPoint(item.key, x, y))
            drawPlainCell(x - kBendReach, y - kBendReach, kBendMark, kBendMark, connectorColour);
    } else if (item.kind == kSelectStage) {
        if (const WorldMap::StageInfo* stage = map->findStage(item.key)) {
            const IntRect& box = stage->mapRect;
            drawPlainCell(box.x0, box.y0, box.width(), box.height(), stageColour);
        }
    }
}

void WorldMapEditor::draw(const Selectable* hit)
{
    BasicCamera* camera = gameRenderer().getCamera();
    SpriteRender* sprites = currentSpriteRender();
    if (!camera)
        return;
    camera->setZoom(BasicCamera::kNoZoom, 1);
    camera->setCentre(centreX, centreY);
    int32_t left = 0, top = 0;
    camera->getTopLeft(left, top);
    if (sprites) {
        static const uint32_t hud = NameHash("hud").value;
        SpriteFrame tile = kHudSheet.makeFrame(384, 0, 0, 0, 128, 128);
        tile.width = float(kBackdropTile);
        tile.height = float(kBackdropTile);
        // Clamped to the sheet, as the view may reach past its edges. A left of 300 draws columns
        // 1 to 6, a left of -320 columns 0 to 4, and a left of 5000 just column 19.
        const int32_t firstCol = std::max(0, left / kBackdropTile), firstRow = std::max(0, top / kBackdropTile);
        const int32_t endCol = std::min(left / kBackdropTile + kBackdropColsShown, kBackdropCols);
        const int32_t endRow = std::min(top / kBackdropTile + kBackdropRowsShown, kBackdropRows);
        for (int32_t col = firstCol; col < endCol; ++col)
            for (int32_t row = firstRow; row < endRow; ++row)
                sprites->addComplex(float(col * kBackdropTile), float(row * kBackdropTile), 0, hud, &tile, kWhite);
    }
    if (map)
        map->draw(IntRect(left, top, left + kScreenWidth, top + kScreenHeight));
    if (hit)
        drawMarker(*hit, kHoverBend, kHoverStage);
    // Drawn after the hover mark, so a selected item under the mouse gets both.
    if (hasSelection)
        drawMarker({selectedKey, selectedKind}, kSelectedBend, dragging ? kDraggedStage : kSelectedStage);
    if (sprites) {
        const SpriteFrame pointer = kObjectCells.cellFrame(kPointerCell);
        sprites->addComplex(float(mouse.x), float(mouse.y), 0, objectsTexture(), &pointer, kWhite);
    }
    camera->setZoom(BasicCamera::kNoZoom, 1);
    camera->apply();
}
