/*
 * Moves the player to another stage after a short walk. reset() works out from the save whether
 * the door is locked and which name it may show; interact() starts the walk, and update() counts
 * it down, fades the view and calls travel(). entering splits update() into two modes: ordinary
 * use handling, and a walk that holds the player on each tick. drawFront() reads the results of
 * both reset() and update() for the name tag.
 */
#include "objects/kinds/ModeDoor.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "render/TextTable.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <cmath>

namespace {

const ObjectKindRegistration kModeDoorRegistered("portal_door", objectFactory<ModeDoor>());

const uint32_t kWalkIn = NameHash("walk_in").value;
const uint32_t kWalkInLift = NameHash("walk_in_elv").value;
const uint32_t kUnknownStage = NameHash("unknown stage").value;
constexpr uint32_t kTagPanelStyle = 1;

} // namespace

ModeDoor::ModeDoor(int32_t col, int32_t row)
    : InteractiveObject(col, row, 1, 1)
{
}

SerialFieldList ModeDoor::fields()
{
    SerialFieldList list = InteractiveObject::fields();
    list.push_back(makeStringField(target));
    list.push_back(makeInt32Field(style));
    list.push_back(makeInt32Field(requiredGems));
    list.push_back(makeBoolField(requiresRelic));
    return list;
}

void ModeDoor::afterLoad()
{
    if (!isStyleInTable(style)) {
        logWarning("a door at " + std::to_string(col) + "," + std::to_string(row) + " has the style "
            + std::to_string(style) + ", which no door has; it is read as style 0");
        style = 0;
    }
}

bool ModeDoor::isValidOnLoad()
{
    if (!requiresRelic)
        return true;
    // The record read is that of the stage the door stands in, not of the stage it leads to.
    return (saveGame().currentLevelRecord().flags & SaveGame::LevelSaveData::kCompletedBit) != 0;
}

std::vector<PropertyDescriptor> ModeDoor::editorProperties()
{
    return {
        textProperty("Level", kMaxTargetLength, &target, "s1"),
        choiceProperty("Style", &style, 0, doorStyleChoices()),
        numberProperty(PropInt32, "Req Gems", 0, kMaxGems, &requiredGems, 0),
        numberProperty(PropBool, "Req Relic", 0, 0, &requiresRelic, 0),
    };
}

void ModeDoor::reset()
{
    // The gem total is compared here, and interact() reads only the result, so gems gained later
    // count at the next reset(). With 5 required, 5 in the save opens the door and 4 leaves it
    // locked.
    locked = saveGame().gemCount() < requiredGems ? 1 : 0;
    const std::string stage = targetLevelName(target);
    nameKey = NameHash(stage + " name").value;
    const bool visited
        = (saveGame().levelRecord(NameHash(stage).value).flags & SaveGame::LevelSaveData::kVisitedBit) != 0;
    // Both conditions are needed: a visited stage whose name has no entry in the text table is
    // shown as unknown too.
    showName = visited && textTable().hasKey(nameKey) ? 1 : 0;
    buildFrame();
}

void ModeDoor::interact()
{
    World* stage = world();
    if (locked || !stage)
        return;
    entering = 1;
    countdown = kWalkTicks;
    stage->player().forceButton(1);
}

void ModeDoor::update()
{
    World* stage = world();
    if (!stage)
        return;
    Miner& player = stage->player();
    if (!entering) {
        InteractiveObject::update();
        // This is refreshed only outside the walk, so the name tag keeps its last state while the
        // player goes in.
        playerInArea = occupies(player.col(), player.row()) ? 1 : 0;
        return;
    }
    player.forceButton(1);
    player.playAnimation(false, isElevator(style) ? kWalkInLift : kWalkIn);
    if (countdown != 0) {
        // The count starts at 6, so the fade is pushed on the second walking tick, the sixth
        // brings the count to 0 and the seventh calls travel(). Testing for equality pushes the
        // fade once per walk.
        if (countdown == kFadeAt)
            screenFades().pushFade(ScreenFadeManger::kFullViewLayer, kFadeColour, kFadeFrames, kFadeFrames);
        --countdown;
        return;
    }
    // A way that cannot be taken lifts the fade and gives the player back, door unused.
    if (!travel(*stage, target)) {
        screenFades().releaseFade(ScreenFadeManger::kFullViewLayer);
        entering = 0;
        countdown = kWalkTicks;
    }
}

void ModeDoor::drawBackest(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    drawAt(float(col) * 32.0f, float(row) * 32.0f + 2.0f);
}

ModeDoor::TagBox ModeDoor::nameTagBox(float textLeft, float textRight, int32_t viewLeft, int32_t viewRight)
{
    const float width = textRight - textLeft;
    TagBox box;
    // Rounding down after adding one gives a panel wider than its text: a width of 60 gives 8
    // tiles, or 64 pixels. The spare 4 pixels are split, so text from 100 to 160 gets a panel from
    // 98 to 162.
    box.tiles = int32_t(width * 0.125f + 1.0f);
    const float tilesWidth = float(kTagTile * box.tiles);
    box.left = textLeft - float(int32_t((tilesWidth - width) * 0.5f));
    const float right = box.left + tilesWidth;
    // Both tests use the unshifted edges. For a panel from 98 to 162, a view starting at 90 asks
    // for 106 and shifts by 8; a view ending at 170 allows 154 and shifts by -8.
    if (float(viewLeft + kTagMargin) > box.left)
        box.shift = int32_t(float(viewLeft + kTagMargin) - box.left);
    if (float(viewRight - kTagMargin) < right)
        box.shift = int32_t(float(viewRight - kTagMargin) - right);
    return box;
}

void ModeDoor::drawFront(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (!playerInArea || locked)
        return;
    const float anchorX = float(col * 32 + 16);
    const float anchorY = float(row * 32 - kTagRise);
    const uint32_t key = showName ? nameKey : kUnknownStage;
    TextBounds bounds;
    // The text is measured before anything is drawn, because the panel has to go under it and the
    // shift depends on its width.
    textTable().measureByHash(&bounds, anchorX, anchorY, key, &gTextStyleCentred);
    int32_t viewLeft = 0;
    int32_t viewTop = 0;
    int32_t viewRight = 0;
    int32_t viewBottom = 0;
    if (BasicCamera* camera = gameRenderer().getCamera()) {
        camera->getTopLeft(viewLeft, viewTop);
        camera->getBottomRight(viewRight, viewBottom);
    }
    const TagBox box = nameTagBox(bounds.left, bounds.right, viewLeft, viewRight);
    // The name tag lies over the lit picture.
    const HudLayerScope hud(currentSpriteRender());
    hudServices().drawPanel(kTagPanelStyle, box.left + float(box.shift), bounds.bottom - 16.0f, box.tiles,
        int32_t((bounds.bottom - bounds.top) * 0.125f), kTagColour);
    // The text takes the same shift as the panel, which keeps it centred there when the view's
    // edge pushes the tag aside.
    textTable().drawByHash(&bounds, anchorX + float(box.shift), anchorY, key, &gTextStyleCentred);
}

bool ModeDoor::createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out)
{
    return Objects::makeTargetLevelWidget(*this, out);
}
