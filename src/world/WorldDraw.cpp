// The drawing passes of one frame, in their fixed order, and the HUD of the stage modes. Each pass
// only submits sprites, rectangles and lights; the renderer draws them in submission order.

#include "characters/Miner.h"
#include "core/GameControl.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "effects/ScreenFadeManger.h"
#include "feedback/FeedbackUploader.h"
#include "input/RawInputState.h"
#include "render/BasicCamera.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "script/ScriptedSequence.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <algorithm>
#include <bit>

namespace {

// The HUD's frames are cut from the objects sheet.
constexpr const char* kHudSheet = "objects";
constexpr SheetSize kHudSheetSize {1024.0f, 1024.0f};
constexpr uint32_t kHudColour = 0xFFFFFFFFu;
// The developer highlight of the cell under the mouse.
constexpr uint32_t kCursorColour = 0x60FFFFFFu;
// The replay label: a black copy half a pixel down and right under the white text.
constexpr const char* kReplayLabel = "Playing: ";
constexpr float kReplayLabelX = 64.0f;
constexpr float kReplayLabelY = 24.0f;
constexpr float kShadowOffset = 0.5f;
constexpr TextStyle kReplayShadowStyle {kAlignLeft, 0xFF000000u, 0.5f, 0, 0, 0xFFFFFFFFu};

struct HudFrame
{
    float u, v, size, x, y;
};

void centreCamera(int32_t x, int32_t y)
{
    if (BasicCamera* camera = gameRenderer().getCamera()) {
        camera->setCentre(x, y);
        camera->apply();
    }
}

void drawHudFrame(SpriteRender& sprites, const HudFrame& f)
{
    const SpriteFrame frame = kHudSheetSize.makeFrame(f.u, f.v, 0.0f, 0.0f, f.size, f.size);
    sprites.addComplex(f.x, f.y, 0.0f, NameHash(kHudSheet).value, &frame, kHudColour);
}

} // namespace

IntRect World::hudBadgeArea() const
{
    return hudState.isShown() && gameControl().isHudVisible() ? StageHud::kBadgeArea : IntRect {};
}

void World::drawPasses(float alpha)
{
    hudState.beginFrame();
    const int32_t micro = int32_t(std::min<uint64_t>(frameMicros(), INT32_MAX));
    const int32_t cx = view.viewCentre().x;
    const int32_t cy = view.viewCentre().y;
    // Held by pointer for the frame: an object's draw may not drop it from the list.
    const ObjectIndex::PayloadSet drawSet = [this] {
        ObjectIndex::PayloadSet set;
        objectPart.index().collectNear(view.drawRect(), set);
        return set;
    }();
    const auto eachDrawn = [&drawSet](auto pass) {
        for (const ObjectIndexEntry& entry : drawSet)
            pass(*entry.second.second);
    };
    const auto runningSequences = sequences;
    const auto eachSequence = [&runningSequences](auto pass) {
        for (const auto& sequence : runningSequences)
            pass(*sequence);
    };

    applyLighting(cx, cy);
    centreCamera(cx, cy);
    drawStagePass(StagePass::Background, alpha);
    drawStagePass(StagePass::WaterBack, alpha);
    screenFades().drawLayer(0, micro);
    drawStagePass(StagePass::BackTiles, alpha);
    eachDrawn([&](Objects::GameObject& o) { o.drawBackest(alpha, micro); });
    eachSequence([&](ScriptedSequence& s) { s.drawBackest(alpha, micro); });
    screenFades().drawLayer(1, micro);
    drawStagePass(StagePass::FrontTiles, alpha);
    {
        ParticleScene scene;
        scene.map = &tileMap;
        scene.hasPlayer = true;
        scene.playerCol = player().col();
        scene.playerRow = player().row();
        emitterPart.update(uint32_t(micro), scene);
    }
    emitterPart.drawLowPools();
    eachDrawn([&](Objects::GameObject& o) { o.drawBack(alpha, micro); });
    eachSequence([&](ScriptedSequence& s) { s.drawBack(alpha, micro); });
    screenFades().drawLayer(2, micro);
    minerPart.draw(alpha, micro);
    Miner& p = player();
    {
        RenderLight light;
        float x = 0.0f;
        float y = 0.0f;
        p.drawnPosition(&x, &y);
        light.x = x + kPlayerLightOffset;
        light.y = y + kPlayerLightOffset;
        light.height = kPlayerLightHeight;
        light.red = stage.playerLight[0];
        light.green = stage.playerLight[1];
        light.blue = stage.playerLight[2];
        light.radius = stage.playerLightRadius;
        gameRenderer().addLight(light);
    }
    eachDrawn([&](Objects::GameObject& o) { o.drawFront(alpha, micro); });
    emitterPart.drawHighPools();
    eachSequence([&](ScriptedSequence& s) { s.drawFront(alpha, micro); });
    // Lights come from every object, not only those in view: a light reaches past its cell.
    objectPart.drawLights(alpha, micro);
    eachSequence([&](ScriptedSequence& s) { s.drawLight(alpha, micro); });
    drawStagePass(StagePass::WaterFront, alpha);
    screenFades().drawLayer(3, micro);
    screenFades().drawLayer(4, micro);

    // What is drawn in the screen's own coordinates from here on lies over the lit picture.
    const HudLayerScope hudLayer(currentSpriteRender());
    centreCamera(kViewWidth / 2, kViewHeight / 2);
    const bool hud = hudState.isShown() && gameControl().isHudVisible();
    if (hud)
        eachDrawn([&](Objects::GameObject& o) { o.drawOverlay(alpha, micro); });
    eachSequence([&](ScriptedSequence& s) { s.drawOverlay(alpha, micro); });
    if (hud)
        drawHud();
    if (gameControl().developerMode())
        drawCursorCell();
    centreCamera(cx, cy);
    if (hudState.showsReplayLabel())
        drawReplayLabel();
}

void World::drawHud()
{
    (void)player(); // the HUD belongs to a world with a player
    SpriteRender* sprites = currentSpriteRender();
    if (sprites) {
        switch (stage.stageMode) {
        case StageStory:
            drawHudFrame(*sprites, {352, 320, 32, 557, 23});
            drawHudFrame(*sprites, {416, 320, 16, 566, 28});
            hudState.goalCounter().draw();
            break;
        case StageArcade: {
            drawHudFrame(*sprites, {352, 320, 32, 514, 23});
            drawHudFrame(*sprites, {384, 320, 32, 570, 23});
            hudServices().drawHudIcon(kHudGoalIcon, 576, 28, kHudGoalIconColour);
            drawHudFrame(*sprites, {128, 352, 16, 523, 28});
            const uint32_t collected = saveGame().levelRecord(stageKey).collectedBits & 0xFFFFu;
            hudState.setCollectedCount(std::popcount(collected));
            hudState.collectedCounter().setValue(uint32_t(hudState.collectedCount()));
            hudState.collectedCounter().draw();
            hudState.goalCounter().draw();
            break;
        }
        case StageTimeAttack:
            if (hudState.isTimerRunning()) {
                hudState.updateTimer(ticks);
                const uint32_t timer = hudState.timer();
                drawHudFrame(*sprites, {352, 320, 32, 508, 23});
                const uint32_t best = uint32_t(saveGame().levelRecord(stageKey).bestTime);
                drawHudFrame(
                    *sprites, timer < best ? HudFrame {432, 320, 16, 517, 28} : HudFrame {432, 336, 16, 517, 28});
                hudState.timeCounter().setValue(timer * 10 / 60);
                hudState.timeCounter().draw();
            }
            break;
        default:
            break;
        }
    }
    hudServices().drawItemNotices();
    saveGame().drawSavingIcon();
    if (FTPUploader* uploader = feedbackUploads().uploader())
        uploader->drawFundingPanel();
}

IntPoint World::cellUnderMouse() const
{
    // The mouse is in 1280 x 720 render pixels; the play view shows them at one half.
    const IntPoint mouse = rawInput().mousePosition();
    const IntPoint centre = view.viewCentre();
    const int64_t x = int64_t(centre.x) + mouse.x / 2 - kViewWidth / 2;
    const int64_t y = int64_t(centre.y) + mouse.y / 2 - kViewHeight / 2;
    const auto cell
        = [](int64_t p) { return int32_t(std::clamp<int64_t>(p < 0 ? (p - 31) / 32 : p / 32, INT32_MIN, INT32_MAX)); };
    return {cell(x), cell(y)};
}

void World::drawCursorCell()
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const IntPoint cell = cellUnderMouse();
    // In view coordinates: the cell's corner relative to the view's top-left.
    const int64_t viewLeft = int64_t(view.viewCentre().x) - kViewWidth / 2;
    const int64_t viewTop = int64_t(view.viewCentre().y) - kViewHeight / 2;
    const float x = float(int64_t(cell.x) * kCellPixels - viewLeft);
    const float y = float(int64_t(cell.y) * kCellPixels - viewTop);
    const SpriteFrame frame = kHudSheetSize.makeFrame(0, 0, 0, 0, float(kCellPixels), float(kCellPixels));
    sprites->addComplex(x, y, 0.0f, 0, &frame, kCursorColour);
}

void World::drawReplayLabel()
{
    const std::string text = kReplayLabel + stageName;
    TextBounds bounds;
    fontRenderer().drawString(
        &bounds, kReplayLabelX + kShadowOffset, kReplayLabelY + kShadowOffset, text, &kReplayShadowStyle);
    fontRenderer().drawString(&bounds, kReplayLabelX, kReplayLabelY, text, &gTextStyleLeft);
}

void World::drawStagePass(StagePass pass, float alpha)
{
    // The tile passes cut their window from the renderer's camera, which the frame has just centred
    // on the view; without a camera they draw the entire map.
    const BasicCamera* camera = gameRenderer().getCamera();
    const uint32_t tick = uint32_t(ticks);
    const IntRect frameRect = view.drawRect();
    switch (pass) {
    case StagePass::Background:
        drawBackground(view.viewCentre().x, view.viewCentre().y);
        break;
    case StagePass::WaterBack:
        drawWaterBack(tick, alpha, frameRect.x0, frameRect.y0, frameRect.x1);
        break;
    case StagePass::BackTiles:
        tileMap.drawBackLayer(camera);
        break;
    case StagePass::FrontTiles:
        tileMap.drawFrontLayer(alpha, camera);
        break;
    case StagePass::WaterFront:
        drawWaterFront(tick, alpha, frameRect.x0, frameRect.y0, frameRect.x1);
        break;
    }
}
