#pragma once
// The common body of the stage characters that are not miners: a stage object drawn as layered
// animated sprites (each layer an NpcSpritePart with its own small animation queue), a ground
// shadow under the body, the boxed button hint while the player may talk to it, and the protocol
// by which a character starts its talk and touch scripts. Made by its kind's factory, held by its
// world's object list like every object; GUI thread only.

#include "core/Vec2f.h"
#include "objects/GameObject.h"
#include "render/AnimatedSprite.h"
#include "render/SpriteFrame.h"
#include "world/Hinting.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One animation layer of a character: a sprite on the character's sheet, the layer's idle
// animation, the one playing and the one queued after it. A plain member of its character.
class NpcSpritePart
{
public:
    // The sprite on the sheet `sheetName` (the same name selects the animation set); every
    // animation 0; `sheetTexture` is the sheet name's hash.
    explicit NpcSpritePart(const char* sheetName);

    // The character the layer plays for: its frame events act on that character's stage.
    void setOwner(AnimationOwner* owner);
    // Idle, current and queued become `hash`; the sprite starts it at once.
    void setIdle(uint32_t hash);
    // Asks for an animation. A new one starts at once while the layer idles (or when forced) and
    // the idle is queued after it; while another non-idle animation runs it is only queued. Asking
    // again for the one playing does not restart it and cancels whatever was queued.
    void play(uint32_t hash, bool force);
    // Starts the current animation again (after a load or a checkpoint restore).
    void restart();
    // One logic tick: the clock plays the tick, and the queue moves on at the end of a loop when
    // something else is queued, or when a one-shot stops (so a one-shot idle starts again each time
    // it ends).
    void playTick();
    // Draws the layer at the anchor between the previous and the current point (world pixels):
    // mirrored by facing (1 right), the shadow first when wanted, then the sprite in `tint`; then
    // advances the drawn sprite by `elapsedMicros`. Returns the drawn top-left position.
    Vec2f draw(int32_t facing, float alpha, int32_t elapsedMicros, bool withShadow, uint32_t tint, Vec2f previous,
        Vec2f current);

    // The drawn animation, advanced by the drawn frames' time.
    AnimatedSprite sprite;
    // The same animation advanced by logic ticks: the queue moves on by it.
    AnimatedSprite clock;
    uint32_t idleAnimation = 0;
    uint32_t currentAnimation = 0;
    uint32_t queuedAnimation = 0;
    uint32_t sheetTexture = 0;
    // Drawn under the body on ground; empty until the character copies one out of its sheet.
    SpriteFrame shadowFrame;

private:
    // The drawn sprite and the clock start `hash`.
    void start(uint32_t hash);
};

class BaseNPC : public Objects::GameObject
{
public:
    // The hint: the talk picture and the interact button, with no second picture or button.
    static constexpr uint16_t kHintIcon = 380;
    static constexpr int kHintButton = 9;
    static constexpr int kNoButton = 18;
    // The shadow sits this far above the anchor.
    static constexpr float kShadowLift = 3.0f;
    static constexpr int32_t kFacingRight = 1;
    static constexpr int32_t kFacingLeft = 2;

    BaseNPC(int32_t col, int32_t row, const char* sheetName);
    ~BaseNPC() override = default;

    // Facing, then the main layer's idle, current and queued animation.
    SerialFieldList fields() override;
    void update() override;
    // Every layer's animation clock plays the tick.
    void playAnimationTick() override;
    // Every layer's current animation starts again.
    void reset() override;
    // The body: the main layer with its shadow, then the extra layers in their order.
    void drawBack(float alpha, int32_t elapsed) override;
    void drawOverlay(float alpha, int32_t elapsed) override;

    // The main layer's idle, current and queued animation become `hash`, started at once.
    virtual void setIdleAnimation(uint32_t hash);
    virtual void playAnimation(uint32_t hash, bool force);

    // Whether the cell below the character is inside its world's map and holds a tile.
    bool standsOnGround() const;
    // Whether a script name from data may be opened: empty (no script) or a plain name. A name
    // that is neither is logged with `what` and the character's cell.
    bool acceptScriptName(const std::string& name, const char* what) const;
    // The subclass's further layers (members of its own), which play for this character.
    void addLayers(std::initializer_list<NpcSpritePart*> layers);

    NpcSpritePart mainPart;
    // Further layers of the subclass (addLayers), drawn after the main one in this order; not owned.
    std::vector<NpcSpritePart*> extraParts;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t facing = kFacingLeft;
    uint32_t tint = 0xFFFFFFFF;
    Vec2f drawnPosition;
    Hinting hint;

protected:
    // One tick of the talk and touch protocol. `inZone`: the player stands where it may talk to
    // the character. In the zone the hint is wanted while there is a talk script; the talk script
    // starts when the player wants to interact, else the touch script starts once per entry.
    // With `hintEnabled` off the zone leaves the hint's wish as it was. Ends with the hint's update. `selfActor` is the
    // script actor name the scripts call "self".
    void updateTalkAndTouch(bool inZone, const char* selfActor, const std::string& talkScript,
        const std::string& touchScript, bool& touched, bool hintEnabled = true);
    // Starts the script `name` as a conversation of this character in its world.
    void startScript(const std::string& name, const char* selfActor);
};
