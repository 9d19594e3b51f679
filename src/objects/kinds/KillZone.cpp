/*
 * Sends the player back to a checkpoint from inside an area, and builds the grinder on top of that
 * as a one-row zone with moving pictures. The grinder keeps two kinds of time: its clock advances
 * by a fixed step in update() and feeds the stored animTicks, while the visible sprites advance by
 * the elapsed time of each drawFront(). buildVisuals() ties them together by starting them from
 * the same stored tick.
 */
#include "objects/kinds/KillZone.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "world/World.h"

#include <algorithm>
#include <string>

namespace {

const ObjectKindRegistration kKillZone("kill_zone", objectFactory<KillZone>());
const ObjectKindRegistration kGrinder("grinder", objectFactory<Grinder>());

const uint32_t kSetpiece = NameHash("setpiece").value;

} // namespace

KillZone::KillZone(int32_t col, int32_t row)
    : TriggerObject(col, row, 1)
{
}

std::vector<PropertyDescriptor> KillZone::editorProperties()
{
    return {numberProperty(PropInt32, "Width", 1, kMaxSize, &areaWidth, 1),
        numberProperty(PropInt32, "Height", 1, kMaxSize, &areaHeight, 1)};
}

void KillZone::whileInside()
{
    if (World* stage = world())
        stage->requestCheckpointRestore();
}

void KillZone::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, kLabelColour, "Kill Zone", "", true);
}

Grinder::Grinder(int32_t col, int32_t row)
    : KillZone(col, row)
{
    areaWidth = kMinColumns;
    areaHeight = 1;
}

// The height is not stored, because the constructor fixes it at 1.
SerialFieldList Grinder::fields() { return {makeInt32Field(areaWidth), makeInt32Field(animTicks)}; }

std::vector<PropertyDescriptor> Grinder::editorProperties()
{
    // The row labelled "X offset" edits areaWidth, the number of columns.
    return {numberProperty(PropInt32, "X offset", kMinColumns, kMaxColumns, &areaWidth, 0)};
}

bool Grinder::isValidOnLoad()
{
    // Both ends are allowed. The drawing loops run over areaWidth, so this test also bounds how
    // many pieces a loaded grinder draws.
    if (areaWidth >= kMinColumns && areaWidth <= kMaxColumns)
        return true;
    logWarning("A grinder at (" + std::to_string(col) + ", " + std::to_string(row) + ") of " + std::to_string(areaWidth)
        + " columns is refused (" + std::to_string(kMinColumns) + " to " + std::to_string(kMaxColumns) + ")");
    return false;
}

void Grinder::update()
{
    TriggerObject::update();
    clock.update(int(World::kTickMicros), FrameEvents::None);
    animTicks = int32_t(clock.ticks());
}

void Grinder::buildVisuals()
{
    backSprite.setAnimation(NameHash("scrapgrinder_back").value);
    frontSprite.setAnimation(NameHash("scrapgrinder_front").value);
    // The sprites are moved to the stored tick before the clock is copied from the front one, so a
    // loaded grinder carries on from where it was instead of starting over.
    if (animTicks != 0) {
        backSprite.restartAt(animTicks);
        frontSprite.restartAt(animTicks);
    }
    clock = frontSprite;
}

void Grinder::drawBack(float, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const SpriteSheet& sheet = getSpriteRegistry().getSheet("setpiece");
    const float y = float(row * 32 - 4);
    const auto put = [&](const char* picture, int32_t x) {
        const SpriteFrame& frame = sheet.getFrame(NameHash(picture).value);
        sprites->addComplex(float(x), y, 0.0f, kSetpiece, &frame, 0xFFFFFFFFu);
    };
    put("grinderback_left.png", col * 32);
    // With a width of 4 the left piece stands at col, middle pieces at col + 1 and col + 2, and
    // the right piece at col + 3. With a width of 2 the loop does not run.
    for (int32_t i = 1; i <= areaWidth - 2; ++i)
        put("grinderback_mid.png", col * 32 + 32 * i);
    put("grinderback_right.png", col * 32 + 32 * std::max(1, areaWidth - 1));
}

void Grinder::drawFront(float alpha, int32_t elapsed)
{
    // Advanced once per draw, outside the loop, so the columns share one frame and the speed does
    // not depend on the width.
    backSprite.update(elapsed);
    frontSprite.update(elapsed);
    for (int32_t i = 0; i < areaWidth; ++i) {
        const float x = float(col * 32 + 16 + 32 * i);
        const float backY = float(row * 32 + 22);
        const float frontY = float(row * 32 + 26);
        // The same point is given as both positions, so alpha has nothing to blend and the wheels
        // stay still.
        backSprite.place(x, backY, x, backY, alpha);
        backSprite.draw(kBackMachineColour);
        frontSprite.place(x, frontY, x, frontY, alpha);
        frontSprite.draw(0xFFFFFFFFu);
    }
}
