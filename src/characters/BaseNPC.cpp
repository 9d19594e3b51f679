/*
 * Plays, draws and scripts a stage character built from animation layers. Each layer holds its
 * animation twice: the clock runs on logic ticks and decides when the queue moves on, while the
 * sprite runs on drawn time and is what appears on screen. Both are started together, so a change
 * of animation reaches them at once. The character forwards ticks, restarts and drawing to its
 * main layer and then to the extra ones, and turns the player's presence and interaction into
 * script starts.
 */
#include "characters/BaseNPC.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SafeName.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "script/CutsceneController.h"
#include "world/World.h"

#include <memory>

namespace {

// The anchor of a character: the middle of its cell's bottom edge.
constexpr float kAnchorX = 16.0f;
constexpr float kAnchorY = 32.0f;
constexpr float kCell = 32.0f;

} // namespace

NpcSpritePart::NpcSpritePart(const char* sheetName)
    : sprite(sheetName)
    , clock(sheetName)
    , sheetTexture(NameHash(sheetName).value)
{
}

void NpcSpritePart::setOwner(AnimationOwner* owner)
{
    sprite.setEventOwner(owner);
    clock.setEventOwner(owner);
}

void NpcSpritePart::setIdle(uint32_t hash)
{
    idleAnimation = hash;
    currentAnimation = hash;
    queuedAnimation = hash;
    start(hash);
}

// Example with idle A: play(B) starts B and queues A. play(C) during B only replaces the queued A
// with C, and a further play(B) puts A back, dropping C. A forced call starts its animation at
// once, even the one already playing, and also discards the queue.
void NpcSpritePart::play(uint32_t hash, bool force)
{
    if (hash != currentAnimation || force) {
        if (currentAnimation == idleAnimation || force) {
            currentAnimation = hash;
            queuedAnimation = idleAnimation;
            start(hash);
        } else {
            queuedAnimation = hash;
        }
        return;
    }
    queuedAnimation = idleAnimation;
}

void NpcSpritePart::restart() { start(currentAnimation); }

void NpcSpritePart::start(uint32_t hash)
{
    sprite.setAnimation(hash);
    clock.setAnimation(hash);
}

void NpcSpritePart::playTick()
{
    clock.update(int(World::kTickMicros), FrameEvents::None);
    // A looping animation that is also the queued one runs on without a restart, which is the
    // resting state of a looping idle. After B ends with C queued, C becomes current and the idle
    // is queued behind it, so the layer falls back to idle unless asked again.
    if ((clock.looped && queuedAnimation != currentAnimation) || clock.finished) {
        currentAnimation = queuedAnimation;
        queuedAnimation = idleAnimation;
        start(currentAnimation);
    }
}

Vec2f NpcSpritePart::draw(
    int32_t facing, float alpha, int32_t elapsedMicros, bool withShadow, uint32_t tint, Vec2f previous, Vec2f current)
{
    sprite.facingRight = facing == BaseNPC::kFacingRight;
    const Vec2f drawn = sprite.place(previous.x, previous.y, current.x, current.y, alpha);
    if (withShadow) {
        if (SpriteRender* sprites = currentSpriteRender()) {
            // A copy, because flipping the stored frame would turn it round again on every draw
            // facing left.
            SpriteFrame shadow = shadowFrame;
            if (facing == BaseNPC::kFacingLeft)
                shadow.flipX();
            // The shadow follows the body's drawn x, but its y comes from the previous point, so
            // it does not slide vertically between two ticks.
            sprites->addComplex(drawn.x, previous.y - BaseNPC::kShadowLift, 0.0f, sheetTexture, &shadow, tint);
        }
    }
    sprite.draw(tint);
    // Advanced after drawing, so this frame shows the animation as it stood before the elapsed
    // time.
    sprite.update(elapsedMicros);
    return drawn;
}

BaseNPC::BaseNPC(int32_t col, int32_t row, const char* sheetName)
    : GameObject(col, row)
    , mainPart(sheetName)
{
    mainPart.setOwner(this);
}

void BaseNPC::addLayers(std::initializer_list<NpcSpritePart*> layers)
{
    // The layers are kept as plain pointers, so they must live as long as the character. A layer
    // added twice would be ticked and drawn twice.
    for (NpcSpritePart* layer : layers) {
        layer->setOwner(this);
        extraParts.push_back(layer);
    }
}

SerialFieldList BaseNPC::fields()
{
    // The extra layers are not listed, nor is the progress within an animation; reset starts the
    // current one from its beginning.
    return {makeInt32Field(facing), makeInt32Field(mainPart.idleAnimation), makeInt32Field(mainPart.currentAnimation),
        makeInt32Field(mainPart.queuedAnimation)};
}

void BaseNPC::update() { hint.updateHint(world()); }

void BaseNPC::playAnimationTick()
{
    mainPart.playTick();
    for (NpcSpritePart* part : extraParts)
        part->playTick();
}

void BaseNPC::reset()
{
    mainPart.restart();
    for (NpcSpritePart* part : extraParts)
        part->restart();
}

bool BaseNPC::standsOnGround() const
{
    const World* stage = world();
    if (!stage)
        return false;
    // Widened to 64 bits so that the largest row does not overflow when 1 is added; the range is
    // checked before the value is narrowed again.
    const int64_t below = int64_t(row) + 1;
    return below <= INT32_MAX && stage->tiles().contains(col, int32_t(below))
        && stage->tiles().tileAt(col, int32_t(below)).type != 0;
}

void BaseNPC::drawBack(float alpha, int32_t elapsed)
{
    // Column 3, row 5 without offsets gives the anchor (3 * 32 + 16, 5 * 32 + 32) = (112, 192).
    // The offsets go into both points, so changing one moves the character at once instead of
    // gliding.
    const Vec2f current(float(col) * kCell + kAnchorX + float(offsetX), float(row) * kCell + kAnchorY + float(offsetY));
    const Vec2f previous(
        float(prevCol) * kCell + kAnchorX + float(offsetX), float(prevRow) * kCell + kAnchorY + float(offsetY));
    drawnPosition = mainPart.draw(facing, alpha, elapsed, standsOnGround(), tint, previous, current);
    for (NpcSpritePart* part : extraParts)
        (void)part->draw(facing, alpha, elapsed, false, tint, previous, current);
}

void BaseNPC::drawOverlay(float alpha, int32_t elapsed)
{
    (void)alpha;
    Hinting::drawHint(world(), elapsed, hint, kHintIcon, 0, kHintButton, kNoButton, "", 0);
}

void BaseNPC::setIdleAnimation(uint32_t hash) { mainPart.setIdle(hash); }

void BaseNPC::playAnimation(uint32_t hash, bool force) { mainPart.play(hash, force); }

bool BaseNPC::acceptScriptName(const std::string& name, const char* what) const
{
    // The name is left as it is; on false the caller has to drop it.
    if (name.empty() || isSafeDataName(name))
        return true;
    logWarning("character at (" + std::to_string(col) + ", " + std::to_string(row) + "): the " + what
        + " script name \"" + name + "\" is not a plain name; the character runs no such script");
    return false;
}

void BaseNPC::updateTalkAndTouch(bool inZone, const char* selfActor, const std::string& talkScript,
    const std::string& touchScript, bool& touched, bool hintEnabled)
{
    if (inZone) {
        // A character whose hint is switched off leaves it as it was: a hint already up stays.
        if (hintEnabled)
            hint.wanted = !talkScript.empty() ? 1 : 0;
        const World* stage = world();
        // Talking wins over touching. If the player interacts on the very tick of entry, the touch
        // script is skipped, and because touched is set below, it stays skipped until the player
        // leaves the zone and returns.
        if (stage && stage->player().wantsToInteract() && !talkScript.empty())
            startScript(talkScript, selfActor);
        else if (!touchScript.empty() && !touched)
            startScript(touchScript, selfActor);
        touched = true;
    } else {
        // Leaving withdraws the hint even when hintEnabled is off.
        hint.wanted = 0;
        touched = false;
    }
    hint.updateHint(world());
}

void BaseNPC::startScript(const std::string& name, const char* selfActor)
{
    World* stage = world();
    if (!stage)
        return;
    // Each call makes a new controller and does not check for one already running, so limiting
    // repeats is up to the caller, as touched does for touch scripts.
    auto controller = std::make_shared<CutsceneController>(*stage);
    controller->bindSelf(NameHash(selfActor).value);
    controller->loadScript(name);
    stage->addSequence(controller);
}
