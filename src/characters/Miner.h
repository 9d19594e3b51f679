#pragma once
// The digging character on the tile grid: the player (element 0 of the world's miner list) and,
// through a subclass, the rival. It lives on cells; every move goes from one cell to a neighbour in
// one logic tick, and multi-tick moves wait in a step queue whose cells count as the miner's. Each
// tick fills a control record (from a script, or from the gameplay input device) and turns it into
// walking, digging, pushing, climbing, falling, stomping and recalling against its own world's
// tile map. Owned by its world, which gives it its address as it adds the miner (WorldMember); a
// miner no world holds yet stands still. GUI thread only.

#include "characters/Ability.h"
#include "characters/MinerAnimations.h"
#include "render/AnimatedSprite.h"
#include "tiles/Block.h"
#include "world/WorldMember.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class SpriteRender;
class World;

// The control record of one miner tick.
struct MinerControls
{
    int32_t direction = TileDir::None; // a TileDir code
    int32_t lookX = 0; // look offset -1..1 in look mode; else the step vector of `direction`
    int32_t lookY = 0;
    uint8_t climb = 0; // up is held together with right or left
    uint8_t abilityHeld = 0;
    uint8_t hover = 0; // developer mode only: free movement
    uint8_t recall = 0; // the recall button is held while the world allows a return
    uint8_t calm = 0; // no digging, a frolicking walk
    uint8_t freeze = 0; // scripts only: the miner does nothing of its own this tick
    uint8_t lookMode = 0; // a camera button is held
    uint8_t stomp = 0; // the stomp button was pressed this tick

    bool operator==(const MinerControls&) const = default;
};

// One queued step of a multi-tick move; its cell belongs to the miner while it is queued.
struct MinerStep
{
    int32_t col = 0;
    int32_t row = 0;
    uint32_t animation = 0; // NameHash
    uint8_t keepControls = 0; // the tick that takes this step keeps its controls once the queue is empty
    uint8_t forceAnimation = 0; // the step's animation restarts even when already requested
};

class Miner : public WorldMember
{
public:
    static constexpr uint16_t kStartHealth = 12;
    static constexpr uint32_t kGlowColour = 0xff40a0ff;
    static constexpr uint32_t kTrailColour = 0x202060b0;
    static constexpr uint16_t kMaxCombo = 16;
    // Ticks a dig holds the combo before it decays.
    static constexpr uint16_t kComboHoldTicks = 9;
    static constexpr int32_t kComboFlashTicks = 2;
    // Above this the combo glows and the miner breathes when idle.
    static constexpr uint16_t kComboGlow = 8;
    static constexpr uint8_t kHitAboveTicks = 12;
    // Recall ticks after which the world returns to its checkpoint.
    static constexpr int32_t kRecallTicks = 5;
    // Ticks of "standing" before the miner sits, and of "sit" before an idle flourish.
    static constexpr int32_t kStandTicks = 6;
    static constexpr int32_t kSitTicks = 48;
    // Ticks of peering over a drop before the jump.
    static constexpr int32_t kPeerTicks = 2;
    // How far (cells) the look mode moves the camera per unit of look offset.
    static constexpr int32_t kLookCells = 8;
    // How far above the miner a falling tile makes it brace.
    static constexpr int32_t kBraceRows = 4;
    // The gameplay input manager's keyboard slot; other slots (pads, replays) read directions
    // by the pad's rule.
    static constexpr int kKeyboardSlot = 1;

    // The player: the "null ability", the sheet "hildi" when the story flag "$character" is
    // non-zero and "boar" otherwise, placed at the cell.
    Miner(int col, int row);
    // The same on an explicit sheet (the rival).
    Miner(int col, int row, const char* sheet);
    // Deleted through the world's list, which may hold a subclass.
    virtual ~Miner() = default;
    Miner(const Miner&) = delete;
    Miner& operator=(const Miner&) = delete;

    // Loads the miners' sheets ("boar", "sboar", "hildi") and registers their animation frame
    // events (dig, step and thud sounds, dust, sweat), and makes "fast_fall"; once at resource load.
    static void registerFrameEvents();

    // Look mode: the camera target leaves the player and moves kLookCells per look offset; "sit".
    virtual void look(MinerControls controls);
    // The camera follows the player again.
    virtual void endLook(MinerControls controls);
    // Whether the miner takes part in this tick and is drawn; the player always does.
    virtual bool isActive() const { return true; }
    // Fills this tick's control record; the player reads the gameplay input manager's active
    // device.
    virtual void readControls(MinerControls& out);

    // One logic tick: timers and combo, the controls, the step queue, stomps, gravity and the
    // grounded moves, the combo flash and the recall.
    void update();

    // Resets the whole state at a cell (level load, checkpoint return); `active` becomes 0.
    void placeAt(int col, int row);
    int col() const { return cellCol; }
    int row() const { return cellRow; }
    int prevCol() const { return previousCol; }
    int prevRow() const { return previousRow; }
    // The world calls this at the start of each tick: the previous cell becomes the current one.
    void rememberCell()
    {
        previousCol = cellCol;
        previousRow = cellRow;
    }
    int facing() const { return facingDir; }
    void setFacing(int direction) { facingDir = direction; }
    // Moves the miner to a column (row), shifting every queued step by the same amount.
    void setCol(int col);
    void setRow(int row);
    // The miner's cell or the cell of a queued step.
    bool occupiesCell(int col, int row) const;
    void queueStep(const MinerStep& step) { steps.push_back(step); }
    bool hasQueuedSteps() const { return !steps.empty(); }
    const std::deque<MinerStep>& stepQueue() const { return steps; }

    // The next tick takes this record instead of the player's controls.
    void forceControls(const MinerControls& controls);
    // The same from the record's parts: the direction, the two look values and its flag bytes 12 to
    // 15 and 16 to 19 (climb, ability, hover, recall; calm, freeze, look mode, stomp), each group
    // with its first byte lowest.
    void forceControls(int32_t direction, int32_t lookX, int32_t lookY, uint32_t flags12to15, uint32_t flags16to19);
    // An all-zero scripted record with `freeze` = b, for the next tick.
    void forceButton(uint8_t b);
    // +1, or -1 with `release` (never below 0); while above 0 the input device is not read.
    void adjustScriptLock(bool release);
    // No scripted record pending or used this tick and no script lock.
    bool isPlayerControlled() const { return !scriptedPending && !scriptedUsed && scriptLock == 0; }

    // The use button is down and no step is queued; `interactPressed` also needs the press to be new.
    bool wantsToInteract() const { return interacting != 0 && steps.empty(); }
    bool interactPressed() const { return wantsToInteract() && interactHeldTicks == 0; }
    // Health up by `amount`, at most maxHealth.
    void heal(uint8_t amount);

    void setAbility(uint32_t nameHash);
    void clearAbility();
    const Ability& currentAbility() const { return *ability; }

    // A bump on the head: "hit_above", and bracing under falling tiles waits kHitAboveTicks.
    void hitAbove();

    // Requests an animation (NameHash): nothing when it is already requested and `force` is false;
    // otherwise the request restarts its tick count, and the sprite starts it at once unless it is
    // an idle animation ("standing", "frolic", "breathe_stand") requested without force.
    void playAnimation(bool force, uint32_t animation);
    uint32_t requestedAnimation() const { return requested; }
    uint32_t currentAnimation() const { return current; }
    int ticksSinceRequest() const { return sinceRequest; }
    int ticksSinceStart() const { return sinceStart; }
    const std::string& sheetName() const { return sheet; }
    AnimatedSprite& animatedSprite() { return sprite; }

    // Draws the miner between its previous and current cell (`fraction` of the logic tick),
    // with its ground shadow, combo glow or light and trail, then advances the drawn sprite by the
    // frame's time, which plays its frame events' sounds. Every frame; changes nothing the game
    // decides from.
    void draw(float fraction, int elapsedMicroseconds);
    // The talk sound of the sheet's character and "sit" (odd n) or "sit_talk" (even n); nothing
    // for 0.
    void talk(uint16_t n);

    // A front "run_dust" puff at the cell, shifted by `offset` pixels along the facing, and with the
    // "relic_pigirons" relic two spark bursts.
    void runDust(int offset);

    // The pixel position of the last draw.
    void drawnPosition(float* x, float* y) const
    {
        *x = drawnX;
        *y = drawnY;
    }

    // Another miner stands on this one's head and its own cell is clear of tiles.
    bool isHoldingUpMiner() const;
    // 1..kBraceRows: the row distance of a falling tile above that nothing blocks, else 0.
    int fallingTileAbove() const;

    // The record scripts write and the next tick takes once.
    MinerControls scriptedControls;
    uint8_t scriptedPending = 0;
    uint8_t scriptedUsed = 0; // this tick's record came from scriptedControls
    // Appearance that scripts and objects set.
    uint8_t visible = 1;
    uint8_t calm = 0; // every control record gets calm = 1
    int32_t drawOffsetY = 0; // pixels
    uint8_t alpha = 255;
    uint32_t tint = 0xffffffff; // only the alpha byte is used
    float drawnX = 0.0f;
    float drawnY = 0.0f;
    // Dig combo and its flash.
    uint8_t comboFlash = 0;
    int32_t comboFlashTicks = 0;
    uint16_t lastDigType = 0; // tile type of the last dig target; 0 none
    uint16_t combo = 0; // 0..kMaxCombo
    uint16_t comboPrev = 0; // combo at the start of this tick
    uint16_t comboHold = 0; // ticks before the combo decays
    uint16_t comboStep = 0; // decay stage 0..2
    uint16_t maxHealth = kStartHealth;
    uint16_t health = kStartHealth;
    uint8_t hitAboveTicks = 0;
    // The world sets this once the miner is in place; until then a tick only counts.
    uint8_t active = 0;
    uint8_t recallLatch = 0; // the recall button was pressed and is held
    int32_t recallTicks = 0;
    uint8_t interacting = 0; // the use button is down this tick
    int32_t interactHeldTicks = 0; // 0 on the tick of the press
    uint8_t peering = 0;
    int32_t peerTicks = 0;
    uint8_t pushing = 0;
    int32_t pushTicks = 0;
    uint8_t stompAllowed = 0; // the story flag "$disable_stomp" is 0, refreshed every tick
    uint8_t stompPending = 0; // a stomp strikes when the queue empties
    uint8_t stompHit = 0; // the stomp's impact has been shown
    uint8_t diving = 0;
    uint8_t airborne = 0; // fell during the last tick
    int32_t scriptLock = 0;
    uint32_t glowColour = kGlowColour;
    uint32_t trailColour = kTrailColour;
    uint8_t relicEffectsOff = 0; // no generosity cash or pig-iron sparks for this miner

private:
    // What one tick decided on the way, read by its later steps.
    struct TickState
    {
        MinerControls controls;
        World* world = nullptr;
        bool movedAlongQueue = false;
        bool turned = false;
    };

    // Drawing: the ground shadow under the placed sprite.
    void drawShadow(SpriteRender& sprites, float x, float fromY, float toY, float fraction);
    // Each tick, before the tick's rules: the animation clock plays one tick, then a waiting
    // request starts once the playing animation is over.
    void syncAnimation();
    // The drawn sprite and the clock start `animation`.
    void startAnimation(uint32_t animation);

    void advanceTimers();
    void resetPerTickFlags();
    MinerControls takeControls();
    // The step queue; false when the tick ends there.
    bool walkQueue(TickState& tick);
    void strikeStomp(World& world);
    void stompReaction(World& world);
    void moveByAbility(TickState& tick);
    void hover(TickState& tick);
    void fall(TickState& tick);
    void moveOnGround(TickState& tick);
    void idle(TickState& tick);
    void startStomp();
    bool tryClimb(TickState& tick);
    void blocked(TickState& tick);
    // The dig of a blocked move; `type` is the target tile's type.
    void dig(TickState& tick, int targetCol, int targetRow, int direction, uint16_t type, uint16_t power, bool holding);
    void refuse(int targetRow);
    void decayCombo(uint16_t type);
    void freeMove(TickState& tick);
    void afterMovement(World* world);

    // Queues a step and, for reserve, marks its cell pushed in the current activity grid.
    void queue(int col, int row, MinerAnim animation, uint8_t keepControls, uint8_t forceAnimation);
    void reserve(World& world, int col, int row) const;
    void request(MinerAnim animation);
    void force(MinerAnim animation);
    bool isRequested(MinerAnim animation) const;
    bool inMap(const World& world, int col, int row) const;
    // The world's occupancy with the pushed test: miners count (asker 2) or not (asker 1).
    bool solid(World& world, int col, int row, int direction) const;
    bool solid1(World& world, int col, int row, int direction) const;

    std::deque<MinerStep> steps;
    std::shared_ptr<Ability> ability;
    int32_t previousCol = 0;
    int32_t previousRow = 0;
    int32_t cellCol = 0;
    int32_t cellRow = 0;
    int32_t facingDir = TileDir::Right;
    uint32_t requested = 0;
    uint32_t current = 0;
    int32_t sinceRequest = 0;
    int32_t sinceStart = 0;
    std::string sheet;
    // The drawn animation, advanced by the drawn frames' time; it plays the frame events' sounds.
    AnimatedSprite sprite;
    // The same animation advanced by logic ticks: whether it ended or came round is read here, and
    // the frame events that change the game fire here.
    AnimatedSprite clock;
};
