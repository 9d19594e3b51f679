/*
 * Runs a checkpoint post as a small state machine: idle, shock, charred, then idle again. Only the
 * idle state runs the base trigger, whose whileInside saves the world and marks the post active;
 * update sees that change and starts the shock. The player is held by repeated calls until a
 * direction is pressed on the input device. The drawing methods read the same state, counter and
 * activation flags, so the order of the steps in update also decides what is shown.
 */
#include "objects/kinds/Checkpoint.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "input/ControlButton.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/PointLight.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

const ObjectKindRegistration kCheckpointRegistered("checkpoint", objectFactory<Checkpoint>());

constexpr SheetSize kObjectsSheet {1024.0f, 1024.0f};
constexpr SheetSize kEffectsSheet {512.0f, 512.0f};
const uint32_t kObjectsTexture = NameHash("objects").value;
const uint32_t kEffectsTexture = NameHash("effects").value;
const uint32_t kShockAnimation = NameHash("shock").value;
const uint32_t kCharredAnimation = NameHash("charred").value;
const uint32_t kStandingAnimation = NameHash("standing").value;

// The post and its glow, by style (style 1, else style 0).
SpriteFrame postFrame(int32_t style)
{
    return kObjectsSheet.makeFrame(style == 1 ? 80.0f : 175.0f, 128.0f, 0.0f, 0.0f, 48.0f, 43.0f);
}

SpriteFrame glowFrame(int32_t style)
{
    return kObjectsSheet.makeFrame(style == 1 ? 32.0f : 128.0f, 128.0f, 0.0f, 0.0f, 48.0f, 43.0f);
}

uint32_t whiteWithAlpha(int32_t alpha) { return uint32_t(alpha & 0xFF) << 24 | 0xFFFFFFu; }

} // namespace

Checkpoint::Checkpoint(int32_t col, int32_t row)
    : TriggerObject(col, row, 1)
{
}

SerialFieldList Checkpoint::fields()
{
    // state, counter, phase and wasActivated are not added here, so a loaded post starts idle even
    // if it was stored in the middle of a shock.
    SerialFieldList list = TriggerObject::fields();
    list.push_back(makeBoolField(activated));
    list.push_back(makeInt32Field(checkpointNumber));
    list.push_back(makeBoolField(longShock));
    list.push_back(makeInt32Field(style));
    list.push_back(makeStringField(flagName));
    list.push_back(makeBoolField(invertFlag));
    return list;
}

std::vector<PropertyDescriptor> Checkpoint::editorProperties()
{
    return {numberProperty(PropInt32, "Style", 0, 1, &style, 0), textProperty("Flag", kMaxFlagLength, &flagName, ""),
        numberProperty(PropBool, "Invert flag check", 0, 0, &invertFlag, 0)};
}

void Checkpoint::reset()
{
    const World* stage = world();
    if (stage && stage->stageSettings().stageMode == World::kStageTimeAttack)
        remove();
}

bool Checkpoint::isOpen()
{
    if (flagName.empty())
        return true;
    const int32_t value = getNamedFlag(world(), flagName);
    // By default a flag value of 0 means open and anything else closed; invertFlag reverses this.
    return invertFlag ? value != 0 : value == 0;
}

void Checkpoint::holdPlayer(uint32_t animation)
{
    World* stage = world();
    if (!stage)
        return;
    Miner& player = stage->player();
    // Repeated by each update of the shock and charred states, not just on entering them.
    player.forceButton(1);
    player.playAnimation(false, animation);
}

void Checkpoint::update()
{
    World* stage = world();
    if (!stage)
        return;
    // Read again on each update, so the length of a shock already running follows the flag.
    longShock = getNamedFlag(stage, kLongShockFlag) > 0;
    if (!isOpen()) {
        // Closing also cuts short a shock in progress: the state returns to idle and holdPlayer is
        // no longer reached.
        phase = 0;
        activated = false;
        longShock = false;
        checkpointNumber = 0;
        counter = 0;
        style = 0;
        state = kIdle;
        return;
    }
    // Must be copied before the count check and the state switch change activated. The idle state
    // uses the difference to detect a fresh save, and drawBack uses it to choose between fading
    // in, fading out and a steady glow.
    wasActivated = activated;
    if (activated) {
        phase = (phase + 1) % kGlowPhases;
        // A post holding number 3 goes dark once the world's count reads anything else, such as 4.
        // After that the player can save here again, since whileInside only skips active posts.
        if (checkpointNumber != stage->checkpointCount())
            activated = false;
    }
    switch (state) {
    case kShock:
        // The shock starts with the counter at 0, so a short one holds the player for two more
        // updates and turns to charred on the third; a long one does so on the sixteenth.
        ++counter;
        if (counter >= (longShock ? kLongShockTicks : kShortShockTicks)) {
            counter = 0;
            holdPlayer(kCharredAnimation);
            state = kCharred;
            longShock = false;
        } else {
            holdPlayer(kShockAnimation);
        }
        break;
    case kCharred: {
        // Only times the smoke in drawFront. The charred state itself has no time limit, and
        // without an active device no press is seen, so the hold goes on.
        ++counter;
        holdPlayer(kCharredAnimation);
        const GameControllerInterface* device = gameplayInput().activeDevice();
        constexpr std::array<int, 4> kDirections = {BTN_DPLEFT, BTN_DPRIGHT, BTN_DPUP, BTN_DPDOWN};
        bool pressed = false;
        for (int button : kDirections)
            if (device && device->isDown(button)) {
                pressed = true;
                break;
            }
        // Comes after holdPlayer, so the standing animation is requested after the charred one
        // within the same update.
        if (pressed) {
            counter = 0;
            state = kIdle;
            stage->emitters().spawnObjectShatter(float(col * 32), float(row * 32));
            stage->player().playAnimation(true, kStandingAnimation);
        }
        break;
    }
    default:
        // whileInside sets activated during this call. Comparing with the value copied earlier
        // gives one shock per save, not one for every tick the player stands on the post.
        TriggerObject::update();
        if (!wasActivated && activated) {
            state = kShock;
            soundPlayer().playSound(longShock ? "check" : "check_short", 1.0f, 0.0f);
            stage->player().forceControls(MinerControls {});
        }
        break;
    }
}

void Checkpoint::whileInside()
{
    World* stage = world();
    if (activated || !stage)
        return;
    // The snapshot keeps this post idle: not activated, no long shock.
    const bool keptLongShock = longShock;
    longShock = false;
    checkpointNumber = stage->saveCheckpoint();
    // Restored at once because update picks the sound from it right after the trigger returns.
    longShock = keptLongShock;
    activated = true;
}

void Checkpoint::drawBack(float alpha, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    // The frame is 48 by 43 pixels: 8 to the left centres it on the 32-pixel cell, and 11 up puts
    // its foot on the cell's lower edge.
    const float x = float(col * 32 - 8);
    const float y = float(row * 32 - 11);
    const SpriteFrame post = postFrame(style);
    sprites->addComplex(x, y, 0.0f, kObjectsTexture, &post, 0xFFFFFFFFu);
    const SpriteFrame glow = glowFrame(style);
    if (activated && wasActivated) {
        // Twenty phases make one full turn, and the factors 3 and 7 are whole numbers, so the
        // flicker joins smoothly when phase wraps from 19 to 0. As w stays within -1 and 1, the
        // glow's alpha stays between 195 and 255.
        const float f = (float(phase) + alpha) * 10.0f * 2.0f * std::numbers::pi_v<float> / 200.0f;
        const float w = std::sin(3.0f * f) * std::sin(7.0f * f);
        sprites->addComplex(x, y, 0.0f, kObjectsTexture, &glow, whiteWithAlpha(int32_t(w * 30.0f + 225.0f)));
        gameRenderer().addLight(
            pointLight(float(col * 32 + 16), float(row * 32 + 24), 10.0f, 384, 384, 512, int32_t(w * 10.0f + 160.0f)));
    } else if (activated) {
        sprites->addComplex(x, y, 0.0f, kObjectsTexture, &glow, whiteWithAlpha(int32_t(alpha * 250.0f)));
    } else if (wasActivated) {
        sprites->addComplex(x, y, 0.0f, kObjectsTexture, &glow, whiteWithAlpha(int32_t((1.0f - alpha) * 250.0f)));
    }
}

void Checkpoint::drawFront(float alpha, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    if (state == kShock && style != 1) {
        // Two frames are shown in each of the first two ticks and three in the third; a long shock
        // repeats those last three. The offset also scales the light, from 0 at the first frame to
        // 300 at 192.
        float u = 0.0f;
        if (counter == 0)
            u = alpha < 0.5f ? 0.0f : 32.0f;
        else if (counter == 1)
            u = alpha < 0.5f ? 64.0f : 96.0f;
        else
            u = alpha < 0.4f ? 128.0f : (alpha < 0.8f ? 160.0f : 192.0f);
        const SpriteFrame spark = kEffectsSheet.makeFrame(u, 0.0f, 0.0f, 0.0f, 32.0f, 32.0f);
        sprites->addComplex(float(col * 32), float(row * 32 - 4), 0.0f, kEffectsTexture, &spark, 0xFFFFFFFFu);
        gameRenderer().addLight(
            pointLight(float(col * 32 + 8), float(row * 32 + 10), 30.0f, 255, 255, 384, int32_t(u / 512.0f * 800.0f)));
    } else if (state == kCharred) {
        // Ten steps a tick make the smoke last 2.4 ticks, after which nothing is drawn though the
        // player is still held. Counter 1 at alpha 0.5 gives 15, so frame 3 at x 320.
        const int32_t n = int32_t(float(counter) * 10.0f + alpha * 10.0f);
        if (n < 0 || n >= 24)
            return;
        const int32_t frameX = (n / 4) * 32 + 224; // six frames, four steps each
        const SpriteFrame smoke = kEffectsSheet.makeFrame(float(frameX), 0.0f, 0.0f, 0.0f, 32.0f, 64.0f);
        sprites->addComplex(float(col * 32), float(row * 32 - 36), 0.0f, kEffectsTexture, &smoke, 0xFFFFFFFFu);
    }
}
