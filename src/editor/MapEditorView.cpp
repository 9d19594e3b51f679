// One frame of the editor view: the mouse and keys become edits (page and layer keys, undo and
// redo, the page's tool, the view and stage keys, the function keys), then the map is drawn with
// the pointer's cursor and the on-screen message. The objects' and the region's pages come as
// tools of their own (EditorToolRegistry).
#include "core/NameHash.h"
#include "editor/EditorTool.h"
#include "editor/MapEditor.h"
#include "editor/MapToolWin.h"
#include "effects/BackgroundDefs.h"
#include "effects/LightDefs.h"
#include "input/ControlButton.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "objects/GameObject.h"
#include "objects/GameObjectEditorWidget.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/BasicCamera.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "tiles/TileDefs.h"
#include "world/PrefabDefs.h"

#include <wx/defs.h>

#include <algorithm>

namespace {

constexpr int32_t kCell = 32;
// The view is 640 x 360 pixels; the pointer's cell is measured from a point two pixels above it.
constexpr int32_t kViewHalfWidth = 320;
constexpr int32_t kViewHalfHeight = 180;
constexpr int32_t kPointerCellY = 182;
// The view keeps this many cells between its centre and the map's right and bottom edges, and its
// centre at least (320, 192).
constexpr int32_t kClampColumns = 10;
constexpr int32_t kClampRows = 6;
constexpr int32_t kMinViewX = 320;
constexpr int32_t kMinViewY = 192;
constexpr int32_t kScrollStep = 4;
constexpr int32_t kFastScrollStep = 12;
constexpr int32_t kBackgroundStep = 8;
constexpr int32_t kMaxWaveStyle = 3;
constexpr int32_t kMaxWaterKind = 2;
constexpr int32_t kMaxBackground = 9;
constexpr const char* kFastScrollMessage = "TRANS-AM!";
constexpr int32_t kFastScrollMessageFrames = 20;
// The tiles think, and the editor draws, around the view.
constexpr int32_t kActiveColumns = 20;
constexpr int32_t kActiveRowsUp = 15;
constexpr int32_t kActiveRowsDown = 20;
constexpr int32_t kDrawnColumns = 10;
constexpr int32_t kDrawnRows = 8;
// The view's animations run at the game's pace: a logic tick every ten frames.
constexpr uint32_t kFramesPerTick = 10;
constexpr int32_t kFrameMicros = 16666;
// The start cell's boar.
constexpr int32_t kStartSpriteX0 = 4;
constexpr int32_t kStartSpriteX1 = 16;
constexpr int32_t kStartSpriteY = 4;
// The page's cursor icon: a 32-pixel cell of the 512 x 512 "hud" sheet at x = (page + 9) x 32.
constexpr SheetSize kHudSheet {512.0f, 512.0f};
constexpr int32_t kCursorIconColumn = 9;
constexpr float kCursorIconY = 160.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr TextStyle kMessageStyle {kAlignCentred, 0xFFFFFFFFu, 3.0f, 1, 0, 0xFF000000u};
// The lights' kinds, whose visuals follow the light definitions.
constexpr const char* kLightKinds[] = {"light_fixture", "light_deco"};

bool pressed(int code) { return rawInput().wasKeyPressed(code); }
bool held(int code) { return rawInput().isKeyDown(code); }

void centreCamera(int32_t x, int32_t y)
{
    if (BasicCamera* camera = gameRenderer().getCamera()) {
        camera->setCentre(x, y);
        camera->apply();
    }
}

} // namespace

void MapEditor::tick()
{
    EditorFrame frame;
    frame.tools = currentToolChoices();
    const IntPoint mouse = gMouse ? gMouse->position() : IntPoint {};
    frame.mouseX = mouse.x;
    frame.mouseY = mouse.y;
    // The cell divides toward zero; the world pixel is the same point, so a tool asking where in the
    // cell it lies gets 0..31 whenever the point lies right or below the map's origin.
    frame.worldX = viewCentre[0] + mouse.x - kViewHalfWidth;
    frame.worldY = viewCentre[1] + mouse.y - kPointerCellY;
    mouseCell = {frame.worldX / kCell, frame.worldY / kCell};
    frame.ctrl = held(WXK_CONTROL);
    frame.shift = held(WXK_SHIFT);
    if (gMouse) {
        frame.leftPressed = gMouse->wasPressed(BTN_FCDOWN);
        frame.leftHeld = gMouse->isDown(BTN_FCDOWN);
        frame.leftReleased = gMouse->leftReleased();
        frame.rightPressed = gMouse->wasPressed(BTN_FCUP);
        frame.rightHeld = gMouse->isDown(BTN_FCUP);
    }

    if (!dragging)
        pageAndLayerKeys(frame);
    if (frame.ctrl && pressed('X'))
        reloadDefinitions();
    frame.tools = currentToolChoices();

    EditorTool* tool = EditorToolRegistry::instance().toolFor(frame.tools.page);
    bool undone = false;
    if (!dragging && frame.ctrl) {
        if (pressed('Z') && regionState != RegionState::Floating) {
            undo();
            undone = true;
        } else if (pressed('Y')) {
            redo();
            undone = true;
        }
    }
    if (!undone) {
        if (widget)
            frame.widgetHit = widget->hitTest(&frame.widgetGrab);
        // While an object or a region is dragged, the drag has the mouse; a page whose tool
        // started none ends it. A paste at the pointer takes the frame from the tools.
        const bool pasted = pasteAtCursor(frame);
        if (pasted) {
            // The tools sit this frame out.
        } else if (dragging) {
            if (tool)
                tool->drag(*this, frame);
            else
                dragging = 0;
        } else if (tool) {
            tool->frame(*this, frame);
        }
        frame.tools = currentToolChoices();
        viewAndStageKeys(frame);
    }
    clampView();
    functionKeys();
    recheckTitleAfterEdits(frame.leftHeld || frame.rightHeld || dragging != 0);
    drawView(frame);
}

bool MapEditor::pasteAtCursor(const EditorFrame& frame)
{
    if (clipboard.filled != 1 || regionState != RegionState::None || !frame.ctrl || !pressed('V'))
        return false;
    pushUndoState();
    // Cut to the map's right and bottom edges.
    const int32_t col = mouseCell[0];
    const int32_t row = mouseCell[1];
    stampClip(clipboard, col, row, int32_t(std::min<int64_t>(clipboard.tiles.width(), int64_t(tileMap.width()) - col)),
        int32_t(std::min<int64_t>(clipboard.tiles.height(), int64_t(tileMap.height()) - row)));
    return true;
}

EditorToolChoices MapEditor::currentToolChoices() const
{
    MapToolWin* window = toolWindow();
    if (!window)
        return ownChoices;
    EditorToolChoices choices;
    choices.page = window->page();
    choices.layer = window->layer();
    choices.brushSize = window->brushSize();
    choices.maxBrushSize = window->maxBrushSize();
    choices.round = window->roundBrush();
    choices.tileType = window->tileType();
    choices.interiorImage = window->interiorImage();
    choices.edgeImage = window->edgeImage();
    choices.applyInterior = window->applyInterior();
    choices.applyEdge = window->applyEdge();
    choices.crustStyle = window->crustStyle();
    choices.placingType = window->placingType();
    choices.activeCategories = window->activeCategories();
    choices.filterMode = window->filterMode();
    return choices;
}

void MapEditor::showToolPage(int page)
{
    MapToolWin* window = toolWindow();
    if (!window) {
        ownChoices.page = page;
        return;
    }
    window->showPage(page);
    focusGameWindow();
}

void MapEditor::setToolLayer(int layer)
{
    if (MapToolWin* window = toolWindow())
        window->setLayer(layer);
    else
        ownChoices.layer = layer;
}

void MapEditor::pageAndLayerKeys(const EditorFrame& frame)
{
    using C = EditorToolChoices;
    if (pressed(WXK_TAB)) {
        showToolPage(frame.ctrl ? C::kCrustsPage : C::kObjectsPage);
    } else if (pressed('3')) {
        setToolLayer(C::kBackLayer);
        showToolPage(C::kBlocksPage);
    } else if (pressed('2')) {
        setToolLayer(C::kBothLayers);
        showToolPage(C::kBlocksPage);
    } else if (pressed('1')) {
        setToolLayer(C::kForeLayer);
        showToolPage(C::kBlocksPage);
    } else if (pressed('4')) {
        showToolPage(C::kObjectsPage);
    } else if (pressed('5')) {
        showToolPage(C::kCrustsPage);
    } else if (pressed('6')) {
        showToolPage(C::kRegionPage);
    }
}

void MapEditor::reloadDefinitions()
{
    loadLightDefs();
    loadPrefabDefs();
    loadBackgroundDefs();
    loadTileDefs();
    const ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    for (const char* kind : kLightKinds) {
        for (const auto& light : objects().ofType(registry.typeByName(kind)))
            light->buildVisuals();
    }
}

void MapEditor::viewAndStageKeys(const EditorFrame& frame)
{
    const bool shift = frame.shift;
    const int32_t step = shift ? kFastScrollStep : kScrollStep;
    if (held('S'))
        viewCentre[1] += step;
    else if (held('W'))
        viewCentre[1] -= step;
    if (held('D'))
        viewCentre[0] += step;
    else if (held('A'))
        viewCentre[0] -= step;

    if (pressed('L'))
        brightView = brightView ? 0 : 1;
    if (shift && (held('W') || held('A') || held('S') || held('D'))) {
        showMessage(kFastScrollMessage, kFastScrollMessageFrames);
        gameRenderer().setAmbientColour(2.0f, 0.5f, 0.5f);
    } else if (brightView) {
        gameRenderer().setAmbientColour(1.0f, 1.0f, 1.0f);
        gameRenderer().setAttenuation(0.0f);
    } else {
        applyLighting(viewCentre[0], viewCentre[1]);
    }

    int32_t& backgroundOffset = shift ? stage.backgroundOffsetY : stage.backgroundOffsetX;
    if (held(WXK_PAGEDOWN))
        backgroundOffset += kBackgroundStep;
    else if (held(WXK_PAGEUP))
        backgroundOffset -= kBackgroundStep;

    // The water line: a row at a time, or a pixel at a time with Shift. With no water (row -1)
    // only End brings it back.
    if (held(WXK_HOME) && stage.waterRow >= 0) {
        if (!shift) {
            stage.waterRow -= 1;
        } else if (--stage.waterOffset < 0) {
            stage.waterOffset += kCell;
            stage.waterRow -= 1;
        }
    } else if (held(WXK_END)) {
        if (!shift) {
            stage.waterRow += 1;
        } else if (++stage.waterOffset > kCell) {
            stage.waterOffset -= kCell;
            stage.waterRow += 1;
        }
    }

    int32_t& waterSetting = shift ? stage.waterKind : stage.waveStyle;
    const int32_t waterMax = shift ? kMaxWaterKind : kMaxWaveStyle;
    if (pressed(WXK_DELETE) && waterSetting > 0)
        waterSetting -= 1;
    else if (pressed(WXK_INSERT) && waterSetting < waterMax)
        waterSetting += 1;

    // A start cell outside the map would put the player outside it.
    if (pressed('T') && tileMap.contains(mouseCell[0], mouseCell[1])) {
        stage.startCol = mouseCell[0];
        stage.startRow = mouseCell[1];
    }
    if (pressed('P')) {
        stage.background = stage.background >= kMaxBackground || stage.background < 0 ? 0 : stage.background + 1;
        tileMap.setLevelBackTint();
    }

    const EditorToolChoices& tools = frame.tools;
    MapToolWin* window = toolWindow();
    if (pressed(WXK_NUMPAD_MULTIPLY)) {
        if (window)
            window->setRoundBrush(!tools.round);
        else
            ownChoices.round = !tools.round;
    }
    int brush = tools.brushSize;
    if (pressed(WXK_NUMPAD_SUBTRACT) && brush >= 2)
        brush -= 1;
    else if (pressed(WXK_NUMPAD_ADD) && brush < tools.maxBrushSize)
        brush += 1;
    if (brush != tools.brushSize) {
        if (window)
            window->setBrushSize(brush);
        else
            ownChoices.brushSize = brush;
    }
}

void MapEditor::clampView()
{
    viewCentre[1] = std::max(std::min(viewCentre[1], (tileMap.height() - kClampRows) * kCell), kMinViewY);
    viewCentre[0] = std::max(std::min(viewCentre[0], (tileMap.width() - kClampColumns) * kCell), kMinViewX);
}

void MapEditor::functionKeys()
{
    if (pressed(WXK_F1))
        commandNew();
    else if (pressed(WXK_F3))
        commandSaveAs();
    else if (pressed(WXK_F2))
        commandSave();
    else if (pressed(WXK_F4))
        commandOpen();
    else if (pressed(WXK_F5))
        commandRevert();
}

int MapEditor::crustSidesAt(int worldY, int worldX, int col, int row, bool anySide) const
{
    if (!tileMap.contains(col, row))
        return 0;
    const int64_t ox = int64_t(worldX) - int64_t(col) * kCell;
    const int64_t oy = int64_t(worldY) - int64_t(row) * kCell;
    // A pixel that is not in the cell names no side of it.
    if (ox < 0 || ox >= kCell || oy < 0 || oy >= kCell)
        return 0;
    const int64_t dx = ox > 16 ? ox - 16 : 16 - ox;
    const int64_t dy = oy > 16 ? oy - 16 : 16 - oy;
    if (dx <= 8 && dy <= 8)
        return 0;
    const bool horizontal = dy < dx;
    const auto sides = [&](auto filled) {
        int mask = 0;
        const auto open = [&](int c, int r) { return tileMap.contains(c, r) && (anySide || !filled(c, r)); };
        if (oy < 8 && !horizontal && open(col, row - 1))
            mask |= kCrustTopSide;
        if (oy > 24 && !horizontal && open(col, row + 1))
            mask |= kCrustBottomSide;
        if (ox < 8 && horizontal && open(col - 1, row))
            mask |= kCrustLeftSide;
        if (ox > 24 && horizontal && open(col + 1, row))
            mask |= kCrustRightSide;
        return mask;
    };
    if (tileMap.tileAt(col, row).type != 0 && showFront)
        return sides([this](int c, int r) { return tileMap.tileAt(c, r).type != 0; });
    if (tileMap.backTileAt(col, row) != 0 && showBack) {
        const int mask = sides([this](int c, int r) { return tileMap.backTileAt(c, r) != 0; });
        return mask != 0 ? mask | kCrustBackLayer : 0;
    }
    return 0;
}

void MapEditor::drawView(const EditorFrame& frame)
{
    const int32_t cx = viewCentre[0];
    const int32_t cy = viewCentre[1];
    const int32_t viewCol = cx / kCell;
    const int32_t viewRow = cy / kCell;
    tileMap.setActiveRegion(
        viewCol - kActiveColumns, viewCol + kActiveColumns, viewRow - kActiveRowsUp, viewRow + kActiveRowsDown);
    const int32_t leftCol = viewCol - kDrawnColumns;
    const int32_t rightCol = viewCol + kDrawnColumns;
    const int32_t topRow = viewRow - kDrawnRows;
    centreCamera(cx, cy);
    ++viewFrames;
    const uint32_t tick = viewFrames / kFramesPerTick;
    const float alpha = float(viewFrames % kFramesPerTick) / float(kFramesPerTick);

    drawBackground(cx, cy);
    drawWaterBack(tick, alpha, leftCol, topRow, rightCol);

    refreshObjectView(frame.tools, IntRect(leftCol, topRow, rightCol, viewRow + kDrawnRows));

    if (pressed('F')) {
        showFront = showFront ? 0 : 1;
        tileMap.setDrawsBackOnlyBehindTransparent(showFront != 0);
        if (!showFront && !showBack)
            showBack = 1;
    }
    if (pressed('B')) {
        showBack = showBack ? 0 : 1;
        if (!showFront && !showBack) {
            showFront = 1;
            tileMap.setDrawsBackOnlyBehindTransparent(true);
        }
    }

    // A widget that takes the frame's input ends the frame: it drew nothing yet, and nothing more.
    if (widget && widget->handleInput())
        return;

    const auto eachVisible = [this](auto pass) {
        for (Objects::GameObject* object : drawn)
            pass(*object);
    };
    const BasicCamera* camera = gameRenderer().getCamera();
    if (showBack)
        tileMap.drawBackLayer(camera);
    eachVisible([&](Objects::GameObject& o) { o.drawBackest(alpha, kFrameMicros); });
    if (showFront) {
        tileMap.drawFrontLayer(0.0f, camera);
        tileMap.drawEditorOverlay(camera);
    }
    eachVisible([&](Objects::GameObject& o) { o.drawBack(alpha, kFrameMicros); });

    const auto startX = float(stage.startCol * kCell);
    const auto startY = float(stage.startRow * kCell + kStartSpriteY);
    startSprite.place(startX + kStartSpriteX0, startY, startX + kStartSpriteX1, startY, 0.0f);
    startSprite.draw(kWhite);
    startSprite.update(kFrameMicros);

    eachVisible([&](Objects::GameObject& o) { o.drawFront(alpha, kFrameMicros); });
    drawWaterFront(tick, alpha, leftCol, topRow, rightCol);
    eachVisible([&](Objects::GameObject& o) { o.drawEditorLabel(alpha, kFrameMicros); });
    if (widget)
        widget->draw(alpha);
    // Every object's light, shown or not: a light reaches past its own cell.
    objectPart.drawLights(alpha, kFrameMicros);
    drawFocusOutline();
    drawRegionOutlines();

    EditorTool* tool = EditorToolRegistry::instance().toolFor(frame.tools.page);
    if (tool)
        tool->drawInWorld(*this, frame);
    drawCursor(frame, tool);
    centreCamera(cx, cy);
}

void MapEditor::drawCursor(const EditorFrame& frame, EditorTool* tool)
{
    SpriteRender* sprites = currentSpriteRender();
    // The pointer's cursor and the message lie over the lit picture, in view pixels.
    const HudLayerScope hudLayer(sprites);
    centreCamera(kViewHalfWidth, kViewHalfHeight);
    if (sprites) {
        const SpriteFrame icon = kHudSheet.makeFrame(
            float((frame.tools.page + kCursorIconColumn) * kCell), kCursorIconY, 0, 0, kCell, kCell);
        sprites->addComplex(float(frame.mouseX), float(frame.mouseY), 0.0f, NameHash("hud").value, &icon, kWhite);
        if (tool)
            tool->drawInView(*this, frame);
    }
    if (messageFrames > 0) {
        --messageFrames;
        TextBounds bounds;
        fontRenderer().drawString(&bounds, float(kViewHalfWidth), float(kViewHalfHeight), messageText, &kMessageStyle);
    }
}
