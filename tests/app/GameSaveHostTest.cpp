#include "app/GameSaveHost.h"

#include "core/IntRect.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "render/BasicCamera.h"
#include "support/RecordingRenderer.h"
#include "ui/HudDrawing.h"
#include "world/CurrentWorld.h"
#include "world/StageHud.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Call = RecordedSprite::Call;

// The saving icon keeps off what the player reads: a hint's key cap drawn this frame where the
// save game puts the icon moves it to a free corner of the view, never onto the HUD's badges;
// with nothing there it stands where the save game puts it.
TEST(GameSaveHost, TheSavingIconKeepsOffKeyCapsAndTheHudBadges)
{
    RecordingRenderer renderer;
    renderer.getCamera()->setZoom(BasicCamera::kZoomIn, 2);
    renderer.getCamera()->setCentre(320, 180);
    World* const previousShown = currentWorld();
    BaseWorld* const previousActive = activeWorldOrEditor();
    World world;
    setCurrentWorlds(&world, &world);
    (void)gameplayInput().setActiveSlot(1);
    GameSaveHost host;
    SaveGameIconDraw icon;
    icon.x = 304;
    icon.y = 312;
    icon.texture = NameHash("objects");
    icon.sheetSize = 1024;
    icon.cellSize = 32;
    icon.cell = 1022;
    icon.alpha = 255;
    const auto iconArea = [&] {
        const auto sprites = renderer.sprites.sprites();
        const auto drawn = std::find_if(
            sprites.rbegin(), sprites.rend(), [](const RecordedSprite& s) { return s.call == Call::ComplexAlpha; });
        EXPECT_NE(drawn, sprites.rend());
        return drawn == sprites.rend() ? IntRect {}
                                       : IntRect(int(drawn->x), int(drawn->y), int(drawn->x) + 32, int(drawn->y) + 32);
    };

    world.hud().beginFrame();
    host.drawIcon(icon);
    EXPECT_EQ(iconArea().x0, 304);
    EXPECT_EQ(iconArea().y0, 312);

    // A hint box slid in at the foot of the view: its use prompt is a key cap under the icon's place.
    renderer.sprites.reset();
    world.hud().beginFrame();
    drawHintBox(320, 286, BTN_FCDOWN, kHudNoButton, 380, 0, "", 255, 0);
    ASSERT_FALSE(world.hud().keyCapsThisFrame().empty()) << "the hint's key cap is noted";
    ASSERT_TRUE(IntRect(304, 312, 336, 344).overlaps(world.hud().keyCapsThisFrame().front()));
    host.drawIcon(icon);
    const IntRect moved = iconArea();
    EXPECT_NE(moved.x0, 304);
    for (const IntRect& cap : world.hud().keyCapsThisFrame())
        EXPECT_FALSE(moved.overlaps(cap)) << cap.x0 << "," << cap.y0;
    EXPECT_FALSE(moved.overlaps(StageHud::kBadgeArea));
    EXPECT_TRUE(moved.x0 >= 0 && moved.x1 <= 640 && moved.y0 >= 0 && moved.y1 <= 360) << "inside the view";
    setCurrentWorlds(previousShown, previousActive);
}

} // namespace
