/*
 * Runs one player-controlled miner tick by tick on a tile map. Each tick turns device input or a
 * scripted record into one set of controls, then lets queued steps, the ability, hovering, falling
 * or ground movement act on them. Moves that span several ticks (climbs, ledge jumps, stomps) are
 * queued as steps, and while steps remain they replace free movement. Digging and pushing go
 * through tile reactions, whose answers decide the animation, the miner's cell and the combo. The
 * requested animation doubles as state: many branches choose the next animation by asking which
 * one was requested last.
 */
#include "characters/Miner.h"

#include "core/GameControl.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "input/sound/SoundPlayer.h"
#include "objects/FrontEffect.h"
#include "script/NamedFlags.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <algorithm>
#include <climits>

namespace {

// Asker flags of the occupancy query: miners count (2) or only tiles and objects do (1).
constexpr int kAskerMiners = 2;
constexpr int kAskerTiles = 1;
// The stomp's 5 x 5 reaction reaches this far from the landing cell.
constexpr int kStompReach = 2;
// startStomp queues three steps. The first only waits, the strike comes when the second is taken
// (one left), and the tiles react when the third is taken (none left).
constexpr int kStompQueuedTicks = 3;
// The stomp's screen kick: x and y ranges and the spring.
constexpr float kStompShakeMinX = -6.0f;
constexpr float kStompShakeMaxX = 6.0f;
constexpr float kStompShakeMinY = 10.0f;
constexpr float kStompShakeMaxY = 18.0f;
constexpr float kStompShakeStiffness = 0.5f;
constexpr float kStompShakeDamping = 0.65f;
// Run-dust offsets: starting to run or digging through, and stepping after a pushed tile.
constexpr int kDustRun = 0;
constexpr int kDustAfterPush = -24;
// The bit of a front cell's flags that marks a falling tile.
constexpr uint8_t kFallingFlag = 0x08;
// A relic flag's value once the relic is owned.
constexpr int32_t kRelicOwned = 2;
// A tick looks at most this many cells away from the miner (the look mode's reach is the largest).
constexpr int64_t kFarthestNeighbour = 16;

// Every cell a tick looks at around (col, row) exists as an int: false for a miner that a hostile
// level placed at the edge of the integer range, far outside any map.
bool hasNeighbourCells(int32_t col, int32_t row)
{
    // The sums are done in 64 bits because 32-bit ones could overflow. A column of 2147483640 plus
    // 16 gives 2147483656, which is above INT32_MAX, so the answer is false.
    const auto fits
        = [](int64_t v) { return v - kFarthestNeighbour >= INT32_MIN && v + kFarthestNeighbour <= INT32_MAX; };
    return fits(col) && fits(row);
}

// The cell step of a straight direction; false for any other code.
bool stepOf(int direction, int& dx, int& dy)
{
    // On failure dx and dy are left untouched. The update relies on this to keep a scripted look
    // offset when the record has no direction.
    if (!TileDir::isStraight(direction))
        return false;
    const IntPoint step = TileDir::step(direction);
    dx = step.x;
    dy = step.y;
    return true;
}

// "$character" chooses the player's sheet; any non-zero value is the second character.
const char* playerSheet() { return getNamedFlag(nullptr, "$character") != 0 ? "hildi" : "boar"; }

} // namespace

// The sheet is chosen once, when the miner is built; a later change of "$character" does not alter
// this miner.
Miner::Miner(int col, int row)
    : Miner(col, row, playerSheet())
{
}

// A null sheet name becomes an empty string, because building a std::string from a null pointer is
// undefined.
Miner::Miner(int col, int row, const char* sheetName)
    : ability(createAbility(NameHash("null ability").value))
    , sheet(sheetName ? sheetName : "")
    , sprite(sheet.c_str())
    , clock(sheet.c_str())
{
    sprite.setEventOwner(this);
    clock.setEventOwner(this);
    placeAt(col, row);
}

// Returns the miner to its starting state at a cell, and is also the last step of construction. It
// clears `active`, so afterwards the update only advances the animation and its counters until
// `active` is set again. The ability and the sheet are kept.
void Miner::placeAt(int col, int row)
{
    previousCol = cellCol = col;
    previousRow = cellRow = row;
    combo = comboPrev = comboHold = comboStep = 0;
    lastDigType = 0;
    comboFlash = 0;
    comboFlashTicks = 0;
    hitAboveTicks = 0;
    recallLatch = 0;
    recallTicks = 0;
    peering = 0;
    peerTicks = 0;
    interactHeldTicks = 0;
    stompAllowed = stompPending = stompHit = diving = airborne = 0;
    drawOffsetY = 0;
    alpha = 255;
    tint = 0xffffffff;
    visible = 1;
    calm = 0;
    facingDir = TileDir::Right;
    maxHealth = health = kStartHealth;
    glowColour = kGlowColour;
    trailColour = kTrailColour;
    relicEffectsOff = 0;
    // The record itself is kept: only whether it is due is forgotten.
    scriptedPending = scriptedUsed = 0;
    scriptLock = 0;
    active = 0;
    steps.clear();
    sinceRequest = sinceStart = 0;
    // The animation is started directly because playAnimation would not do it: Standing is an idle
    // animation, which an unforced request leaves waiting, and a repeated request is dropped.
    requested = current = minerAnimHash(MinerAnim::Standing);
    startAnimation(current);
}

// Moves the miner and shifts its queued steps by the same amount, so a jump in progress keeps its
// shape. With the miner at column 5 and a step at column 6, setCol(7) moves that step to column 8.
void Miner::setCol(int col)
{
    const int shift = col - cellCol;
    cellCol = col;
    for (auto& step : steps)
        step.col += shift;
}

void Miner::setRow(int row)
{
    const int shift = row - cellRow;
    cellRow = row;
    for (auto& step : steps)
        step.row += shift;
}

// Cells the miner is still going to enter count as occupied too, not just the one it stands in.
bool Miner::occupiesCell(int col, int row) const
{
    if (col == cellCol && row == cellRow)
        return true;
    return std::any_of(
        steps.begin(), steps.end(), [&](const MinerStep& step) { return step.col == col && step.row == row; });
}

// The record is kept for a single tick: takeControls uses it once, even under a script lock. A
// second call before that tick replaces the first record.
void Miner::forceControls(const MinerControls& controls)
{
    scriptedControls = controls;
    scriptedPending = 1;
}

void Miner::forceControls(int32_t direction, int32_t lookX, int32_t lookY, uint32_t flags12to15, uint32_t flags16to19)
{
    // Index 0 is the lowest byte of the word. For flags12to15 = 0x01000100, bytes 1 and 3 are 1,
    // so abilityHeld and recall are set while climb and hover stay 0.
    const auto byteOf = [](uint32_t word, int index) { return uint8_t(word >> (8 * index)); };
    MinerControls record;
    record.direction = direction;
    record.lookX = lookX;
    record.lookY = lookY;
    record.climb = byteOf(flags12to15, 0);
    record.abilityHeld = byteOf(flags12to15, 1);
    record.hover = byteOf(flags12to15, 2);
    record.recall = byteOf(flags12to15, 3);
    record.calm = byteOf(flags16to19, 0);
    record.freeze = byteOf(flags16to19, 1);
    record.lookMode = byteOf(flags16to19, 2);
    record.stomp = byteOf(flags16to19, 3);
    forceControls(record);
}

// Replaces the whole pending record, so a direction set by an earlier forceControls in the same
// tick is lost.
void Miner::forceButton(uint8_t b)
{
    scriptedControls = MinerControls {};
    scriptedControls.freeze = b;
    scriptedPending = 1;
}

// The lock is a count, so nested locks need as many releases before device input is read again. A
// release at zero is ignored, which keeps the count from wrapping or going negative.
void Miner::adjustScriptLock(bool release)
{
    if (!release)
        ++scriptLock;
    else if (scriptLock > 0)
        --scriptLock;
}

// The sum is an int, so it cannot wrap at 16 bits before it is capped. With 95 of 100 health,
// healing 10 gives 100.
void Miner::heal(uint8_t amount) { health = uint16_t(std::min<int>(health + amount, maxHealth)); }

void Miner::setAbility(uint32_t nameHash) { ability = createAbility(nameHash); }

void Miner::clearAbility() { setAbility(NameHash("null ability").value); }

// While hitAboveTicks runs, idle does not request the bracing poses, which would otherwise replace
// this animation on the next tick that a falling tile is overhead.
void Miner::hitAbove()
{
    request(MinerAnim::HitAbove);
    hitAboveTicks = kHitAboveTicks;
}

// `requested` is what the movement code asked for last, and `current` is what was started. A
// repeated unforced request changes nothing, so the movement code can ask for the same animation
// every tick while sinceRequest goes on counting from the first request.
void Miner::playAnimation(bool force, uint32_t animation)
{
    if (animation == requested && !force)
        return;
    sinceRequest = 0;
    requested = animation;
    // Idle animations requested without force wait until the playing one finishes (the drawing
    // syncs them); everything else starts at once.
    const bool idle = animation == minerAnimHash(MinerAnim::Standing) || animation == minerAnimHash(MinerAnim::Frolic)
        || animation == minerAnimHash(MinerAnim::BreatheStand);
    if (idle && !force)
        return;
    startAnimation(animation);
    current = animation;
    sinceStart = 0;
}

void Miner::runDust(int offset)
{
    World* stage = world();
    if (!stage)
        return;
    // Facing left mirrors the offsets. For the push offset of -24, half is -12, so the dust lies
    // at x -4 when facing right and +4 when facing left; the spark shift is -16 or +16.
    const bool left = facingDir == TileDir::Left;
    const int half = offset / 2;
    (void)spawnFrontEffect(*stage, cellCol, cellRow, EffectSpec {"run_dust", left, left ? -8 - half : half + 8, -4});
    if (getNamedFlag(stage, "relic_pigirons") != kRelicOwned || relicEffectsOff)
        return;
    const int shift = left ? -8 - offset : offset + 8;
    // 64-bit: a hostile level can place the miner at the edge of the integer range.
    const float x = float(int64_t(cellCol) * 32 + 16 + shift);
    const float y = float(int64_t(cellRow) * 32 + 20);
    constexpr uint32_t kSparkValue = uint32_t(-32768);
    for (int burst = 0; burst < 2; ++burst)
        stage->emitters().spawnSparks(x, y, facingDir, kSparkValue, true);
}

// Detaches the camera from the player, so something has to attach it again. moveOnGround does that
// through endLook on the next ground tick without look mode.
void Miner::look(MinerControls controls)
{
    if (World* stage = world()) {
        stage->camera().setFollowPlayer(false);
        stage->camera().setCellUnclamped(cellCol + kLookCells * controls.lookX, cellRow + kLookCells * controls.lookY);
    }
    request(MinerAnim::Sit);
}

void Miner::endLook(MinerControls)
{
    if (World* stage = world())
        stage->camera().setFollowPlayer(true);
}

// Besides filling the record this changes the miner: the recall latch and counter, the interact
// counter and, in developer mode, its visibility. Ticks driven by a script skip it, so those
// values then stay as they were. Without an active device the record stays at its defaults.
void Miner::readControls(MinerControls& out)
{
    out = MinerControls {};
    const InputManager& input = gameplayInput();
    const GameControllerInterface* device = input.activeDevice();
    if (!device)
        return;
    const auto held = [device](int button) { return device->isDown(button); };
    const auto pressed = [device](int button) { return device->wasPressed(button); };

    // Looking excludes all other input this tick. If opposite buttons are held, up wins over down
    // and left over right.
    if (held(BTN_RSUP) || held(BTN_RSDOWN) || held(BTN_RSLEFT) || held(BTN_RSRIGHT)) {
        out.lookMode = 1;
        out.lookY = held(BTN_RSUP) ? -1 : held(BTN_RSDOWN) ? 1 : 0;
        out.lookX = held(BTN_RSLEFT) ? -1 : held(BTN_RSRIGHT) ? 1 : 0;
        return;
    }

    // Recall needs a fresh press, not just a held button. If no checkpoint can be restored at that
    // moment, the latch is cleared further down and the player has to press again. Returning early
    // also leaves the direction empty, so a miner on the ground reaches idle, where recallTicks
    // grows.
    if (pressed(BTN_FCUP))
        recallLatch = 1;
    const World* stage = world();
    if (stage && stage->checkpoints().canRestore() && recallLatch && held(BTN_FCUP)) {
        out.recall = 1; // the latch stays, so the recall goes on while the button stays down
        return;
    }

    if (pressed(BTN_FCDOWN)) {
        interactHeldTicks = 0;
        interacting = 1;
    } else if (held(BTN_FCDOWN)) {
        ++interactHeldTicks;
        interacting = 1;
    }
    out.stomp = pressed(BTN_FCLEFT) ? 1 : 0;
    out.abilityHeld = held(BTN_FCRIGHT) ? 1 : 0;
    recallLatch = 0;
    recallTicks = 0;

    // The keyboard lets down win over a side direction, a pad or replay a side direction over down.
    const uint8_t climb = held(BTN_DPUP) ? 1 : 0;
    const bool keyboard = input.activeSlot() == kKeyboardSlot;
    const bool side = held(BTN_DPRIGHT) || held(BTN_DPLEFT);
    if (held(BTN_DPDOWN) && (keyboard || !side)) {
        out.direction = TileDir::Down;
    } else if (held(BTN_DPRIGHT)) {
        out.direction = TileDir::Right;
        out.climb = climb;
    } else if (held(BTN_DPLEFT)) {
        out.direction = TileDir::Left;
        out.climb = climb;
    } else if (held(BTN_DPUP)) {
        out.direction = TileDir::Up;
    }

    if (gameControl().developerMode()) {
        out.hover = held(BTN_LTRIG2) ? 1 : 0;
        if (out.hover && pressed(BTN_FCLEFT))
            visible = visible ? 0 : 1;
    }
}

// The order matters: timers and per-tick flags are settled before the controls are read, and the
// controls are final before the queue or the ability sees them. afterMovement runs even when a
// queued step used up the tick, so the flash and recall checks continue during jumps.
void Miner::update()
{
    if (!isActive())
        return;
    clock.update(int(World::kTickMicros), FrameEvents::GameOnly);
    syncAnimation();
    ++sinceRequest;
    ++sinceStart;
    if (!active)
        return;
    TickState tick;
    tick.world = world();
    if (!tick.world)
        return; // a miner no world holds has no map to move on

    advanceTimers();
    // This has to come before takeControls, because readControls sets `interacting` for this tick
    // and a later reset would wipe it.
    resetPerTickFlags();
    tick.controls = takeControls();
    MinerControls& c = tick.controls;
    // The flag is read again each tick and also cancels a stomp from a scripted record.
    stompAllowed = getNamedFlag(tick.world, "$disable_stomp") != 0 ? 0 : 1;
    if (!stompAllowed)
        c.stomp = 0;
    // Outside look mode the look offset is the step of the direction; without a direction it stays
    // as the record brought it.
    if (!c.lookMode)
        (void)stepOf(c.direction, c.lookX, c.lookY);
    if (calm)
        c.calm = 1;

    // A miner at the edge of the integer range stands outside every map: it cannot move, and its
    // neighbours' cells would not fit in an int.
    if (hasNeighbourCells(cellCol, cellRow) && walkQueue(tick))
        moveByAbility(tick);
    afterMovement(tick.world);
}

// comboPrev is taken before the decay, so afterMovement can notice the combo dropping past the
// glow limit, whether by this decay or by a dig in the same tick.
void Miner::advanceTimers()
{
    if (hitAboveTicks)
        --hitAboveTicks;
    comboPrev = combo;
    // After a dig the combo holds, then drops by one, waits a tick, drops by one, and from then on
    // drops by one every tick.
    if (comboHold > 0) {
        --comboHold;
    } else if (combo > 0) {
        --combo;
        if (comboStep >= 2) {
            comboHold = 0;
        } else {
            comboHold = uint16_t(1 - comboStep);
            ++comboStep;
        }
    } else {
        lastDigType = 0;
    }
}

// Each flag tells whether the action went on during the last tick. If blocked or freeMove did not
// set it again, its counter restarts here, so pushing and peering must continue on consecutive
// ticks to build up.
void Miner::resetPerTickFlags()
{
    if (!pushing)
        pushTicks = 0;
    pushing = 0;
    if (!peering)
        peerTicks = 0;
    peering = 0;
    if (!interacting)
        interactHeldTicks = 0;
    interacting = 0;
}

// A pending record wins over both the lock and the device. Under a lock without a record the miner
// gets default controls, and scriptedUsed keeps its value until device input is read again.
MinerControls Miner::takeControls()
{
    MinerControls controls;
    if (scriptedPending) {
        controls = scriptedControls;
        scriptedPending = 0;
        scriptedUsed = 1;
    } else if (scriptLock == 0) {
        scriptedUsed = 0;
        readControls(controls);
    }
    return controls;
}

// Takes one queued step and returns whether the miner may still move freely this tick. That is so
// with an empty queue, or when the last step has keepControls set, as the Standing step after a
// climb does, so walking on loses no tick.
bool Miner::walkQueue(TickState& tick)
{
    if (steps.empty())
        return true;
    World& world = *tick.world;
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        reserve(world, steps[i].col, steps[i].row);
    const MinerStep step = steps.front();
    steps.pop_front();
    // A step shifted off the map (a push that carried the miner) is not entered.
    if (inMap(world, step.col, step.row)) {
        // The cell is assigned directly because setCol and setRow would shift the steps that
        // remain in the queue.
        cellCol = step.col;
        cellRow = step.row;
    }
    playAnimation(step.forceAnimation != 0, step.animation);
    // With no direction held, this keeps idle from running and replacing the animation the step
    // has just set.
    tick.movedAlongQueue = true;
    MinerControls& c = tick.controls;
    if (!step.keepControls) {
        c.direction = c.lookX = c.lookY = 0;
        c.climb = c.abilityHeld = c.stomp = 0;
    }
    // The strike needs exactly one step left and the reaction an empty queue. A landed dive queues
    // two steps, so it strikes on the next tick and the tiles react on the one after.
    if (steps.size() == 1 && stompPending)
        strikeStomp(world);
    if (!steps.empty())
        return false;
    if (stompPending) {
        stompReaction(world);
        stompPending = stompHit = diving = 0;
    }
    return step.keepControls != 0;
}

void Miner::strikeStomp(World& world)
{
    soundPlayer().playSound("stomp_hit", 1.0f, 0.0f);
    (void)spawnBackEffect(world, cellCol, cellRow, EffectSpec {"stomp_wave", false, 0, 0});
    if (getNamedFlag(&world, "relic_generosity") == kRelicOwned && !relicEffectsOff)
        world.emitters().spawnCashBurst(cellCol, cellRow);
    world.camera().shake().randomImpulse(
        kStompShakeMinX, kStompShakeMaxX, kStompShakeMinY, kStompShakeMaxY, kStompShakeStiffness, kStompShakeDamping);
    stompHit = 1;
}

// Covers the square around the cell the miner now stands in, so at (10, 10) columns and rows 8 to
// 12. Cells off the map are skipped.
void Miner::stompReaction(World& world)
{
    for (int col = cellCol - kStompReach; col <= cellCol + kStompReach; ++col)
        for (int row = cellRow - kStompReach; row <= cellRow + kStompReach; ++row)
            if (inMap(world, col, row))
                (void)tileReact(world.tiles(), col, row, TileTrigger::Stomp, BlockReactionArgs {0, 0, 1});
}

// The first case that applies takes the tick: ability, hover, freeze, fall, then ground. Freeze
// comes before the fall, so a frozen miner stays in the air, but an ability can still move it.
// Look mode skips only the ability.
void Miner::moveByAbility(TickState& tick)
{
    World& world = *tick.world;
    MinerControls& c = tick.controls;
    if (!c.lookMode) {
        // The output starts as the current state, so whatever the ability does not write leaves
        // the miner unchanged.
        AbilityOutput out {facingDir, cellRow, cellCol, requested};
        if (ability->update(this, &c, &out)) {
            // A target cell off the map is dropped, but the facing and animation are still taken.
            if (inMap(world, out.col, out.row)) {
                cellCol = out.col;
                cellRow = out.row;
            }
            facingDir = out.facing;
            playAnimation(false, out.animation);
            return;
        }
    }
    if (c.hover) {
        hover(tick);
        return;
    }
    if (c.freeze)
        return;
    // The edge below the last row counts as no ground: there the miner keeps its falling state,
    // and the map checks in fall hold its row.
    if (!inMap(world, cellCol, cellRow + 1) || !solid(world, cellCol, cellRow + 1, TileDir::Down)) {
        fall(tick);
        if ((c.direction == TileDir::Right || c.direction == TileDir::Left) && c.direction != facingDir)
            facingDir = c.direction; // no turn animation in the air
        return;
    }
    moveOnGround(tick);
}

void Miner::hover(TickState& tick)
{
    request(MinerAnim::PsychHoverStart);
    int dx = 0;
    int dy = 0;
    if (stepOf(tick.controls.direction, dx, dy) && inMap(*tick.world, cellCol + dx, cellRow + dy)) {
        cellCol += dx;
        cellRow += dy;
    }
}

void Miner::fall(TickState& tick)
{
    World& world = *tick.world;
    const MinerControls& c = tick.controls;
    airborne = 1;
    if (!diving && c.stomp) {
        diving = 1;
        world.emitters().spawnStompMist(tileTypeByName("dirt"), cellCol, cellRow);
    }
    if (!diving) {
        // A jump off a ledge goes straight to the loop, since its own animation already showed the
        // start. In other falls FallStart is requested again each tick, which has no effect after
        // the first.
        if (isRequested(MinerAnim::JumpDown) || isRequested(MinerAnim::PeerJump))
            request(MinerAnim::FallLoop);
        else if (!isRequested(MinerAnim::FallLoop))
            request(MinerAnim::FallStart);
        if (inMap(world, cellCol, cellRow + 1))
            ++cellRow;
    } else {
        // From row 10 with rows 11 and 12 free the dive ends on row 12. With row 12 solid it ends
        // on row 11 and lands in the same tick. The landing check therefore uses the row after the
        // move.
        if (inMap(world, cellCol, cellRow + 1)) {
            ++cellRow;
            if (inMap(world, cellCol, cellRow + 1) && !solid(world, cellCol, cellRow + 1, TileDir::Down))
                ++cellRow; // a dive covers two rows while the second is free
        }
        request(MinerAnim::FastFall);
        if (inMap(world, cellCol, cellRow + 1) && solid(world, cellCol, cellRow + 1, TileDir::Down)) {
            // Landed: the stomp strikes on the next tick and reacts on the one after.
            stompPending = 1;
            queue(cellCol, cellRow, MinerAnim::FastFall, 0, 0);
            queue(cellCol, cellRow, MinerAnim::Land, 0, 0);
        }
    }
    if (c.recall) {
        request(MinerAnim::Shock);
        ++recallTicks;
    }
}

// Handles a tick with ground below, in order: landing, looking, turning, idling, stomping,
// climbing, then digging or walking. Later requests replace earlier ones, so Land stays requested
// only if nothing below asks for another animation.
void Miner::moveOnGround(TickState& tick)
{
    World& world = *tick.world;
    const MinerControls& c = tick.controls;
    if (airborne)
        request(MinerAnim::Land);
    diving = airborne = 0;
    if (c.lookMode) {
        look(c);
        return;
    }
    endLook(c);

    const int direction = c.direction;
    if ((direction == TileDir::Right || direction == TileDir::Left) && direction != facingDir) {
        facingDir = direction;
        if (!isRequested(MinerAnim::HoldupboarStart) && !isRequested(MinerAnim::Turn))
            request(MinerAnim::Turn);
        tick.turned = true;
    }
    const int targetCol = cellCol + c.lookX;
    const int targetRow = cellRow + c.lookY;
    // A target beyond the map edge is treated like no direction, so the tiles are not asked about
    // a cell that does not exist.
    if ((c.lookX == 0 && c.lookY == 0) || !inMap(world, targetCol, targetRow)) {
        if (!tick.movedAlongQueue)
            idle(tick);
        return;
    }
    if (c.stomp) {
        startStomp();
        return;
    }
    // The climb is tried before the turn ends the tick, so a miner can turn and climb a ledge at
    // once, though it cannot turn and dig or walk.
    if (tryClimb(tick) || tick.turned)
        return; // a turn uses up the tick
    if (solid(world, targetCol, targetRow, direction))
        blocked(tick);
    else
        freeMove(tick);
}

// Climbing right from (5, 8) needs (5, 7) and (6, 7) free and (6, 8) solid. The miner then enters
// (6, 7) on the next tick and stands up there on the one after, when it can already act on new
// controls.
bool Miner::tryClimb(TickState& tick)
{
    World& world = *tick.world;
    const MinerControls& c = tick.controls;
    if (!c.climb)
        return false;
    const int col = cellCol + c.lookX;
    const int above = cellRow - 1;
    const bool headroom = inMap(world, cellCol, above) && !solid(world, cellCol, above, TileDir::Up);
    const bool ledgeFree = inMap(world, col, above) && !solid(world, col, above, TileDir::Up);
    const bool wall = inMap(world, col, cellRow) && solid(world, col, cellRow, TileDir::Down);
    if (!headroom || !ledgeFree || !wall)
        return false;
    request(MinerAnim::JumpUp);
    queue(col, above, MinerAnim::JumpUp, 0, 0);
    queue(col, above, MinerAnim::Standing, 1, 1);
    reserve(world, col, above);
    return true;
}

// Runs when there is nowhere to go, and uses `requested` and sinceRequest as a small state
// machine: Standing turns to Sit after kStandTicks, Sit to a short act after kSitTicks, and the
// act back to Sit once it finishes. Recall, a miner overhead, a stomp and a falling tile come
// before that cycle.
void Miner::idle(TickState& tick)
{
    World& world = *tick.world;
    const MinerControls& c = tick.controls;
    if (c.recall) {
        request(MinerAnim::Shock);
        ++recallTicks;
        return;
    }
    if (isHoldingUpMiner()) {
        request(MinerAnim::HoldupboarStart);
        return;
    }
    if (c.stomp) {
        startStomp();
        return;
    }
    const int above = fallingTileAbove();
    if (above > 0) {
        if (!hitAboveTicks)
            request(above >= 2 ? MinerAnim::OhShitStart : MinerAnim::HoldingUpBlock);
        return;
    }
    if (isRequested(MinerAnim::Standing)) {
        if (sinceRequest > kStandTicks && !c.calm)
            request(MinerAnim::Sit);
        return;
    }
    if (isRequested(MinerAnim::Sit)) {
        if (sinceRequest <= kSitTicks)
            return;
        switch (world.tickCount() % 3) {
        case 0:
            request(MinerAnim::Frolic);
            break;
        case 1:
            request(MinerAnim::Prance);
            break;
        default: {
            const bool dirtBelow = inMap(world, cellCol, cellRow + 1)
                && tileMaterial(world.tiles().tileAt(cellCol, cellRow + 1).type) == TileMaterial::Dirt;
            request(dirtBelow ? MinerAnim::Sniff : MinerAnim::Prance);
            break;
        }
        }
        return;
    }
    // Calm walking also uses Frolic, so a calm miner that stops must not wait for it to finish; it
    // goes on to Standing below.
    if ((isRequested(MinerAnim::Frolic) && !c.calm) || isRequested(MinerAnim::Prance)
        || isRequested(MinerAnim::Sniff)) {
        if (clock.finished)
            request(MinerAnim::Sit);
        return;
    }
    // These animations get a closing one first, and the next idle tick then leads on to a standing
    // pose. FallStart can still be requested here after dig lowered the miner into an enterable
    // tile, which does not mark it airborne.
    if (isRequested(MinerAnim::FallStart))
        request(MinerAnim::Land);
    else if (isRequested(MinerAnim::Shock))
        request(MinerAnim::Charred);
    else if (isRequested(MinerAnim::Peer))
        request(MinerAnim::PeerCancel);
    else
        request(combo > kComboGlow ? MinerAnim::BreatheStand : MinerAnim::Standing);
}

// Forced, so a second stomp restarts the animation even if Stomp is still the requested one. The
// queued steps do not force it, so it plays through.
void Miner::startStomp()
{
    force(MinerAnim::Stomp);
    stompPending = 1;
    for (int i = 0; i < kStompQueuedTicks; ++i)
        queue(cellCol, cellRow, MinerAnim::Stomp, 0, 0);
}

// The target is solid, so it is pushed first and dug only if the push gives none of the three
// answers handled here. A calm miner does neither and shows a refusal, unless it holds up another
// miner, in which case it digs with power 0.
void Miner::blocked(TickState& tick)
{
    World& world = *tick.world;
    const MinerControls& c = tick.controls;
    int targetCol = cellCol + c.lookX;
    int targetRow = cellRow + c.lookY;
    int direction = c.direction;
    // Holding up while walking into a wall digs the ceiling.
    if (c.climb && inMap(world, cellCol, cellRow - 1) && solid(world, cellCol, cellRow - 1, TileDir::None)) {
        targetCol = cellCol;
        targetRow = cellRow - 1;
        direction = TileDir::Up;
    }
    const bool holding = isHoldingUpMiner();
    // The type is read before any reaction, because the tile may have moved or be gone by the time
    // the combo needs it.
    const uint16_t type = world.tiles().tileAt(targetCol, targetRow).type;
    // Repeating a tile type makes digging stronger: combo 0 gives 8, combo 1 gives 12 and combo 3
    // gives 20. Another type gives 8 whatever the combo.
    const uint16_t power = holding ? 0 : type == lastDigType ? uint16_t((combo + 2) * 4) : 8;
    if (c.calm) {
        if (!holding)
            refuse(targetRow);
        else
            dig(tick, targetCol, targetRow, direction, type, power, holding);
        return;
    }
    if (!holding) {
        const int answer = tileReact(
            world.tiles(), targetCol, targetRow, TileTrigger::Push, BlockReactionArgs {pushTicks, direction, 1});
        if (answer == Block::kHandled) { // the push is building up
            ++pushTicks;
            pushing = 1;
            request(MinerAnim::Push);
            return;
        }
        if (answer == Block::kDamaged) { // the tile moved
            // For a vertical push the target column is the miner's own, so this moves nothing.
            setCol(targetCol);
            if (!isRequested(MinerAnim::Run) && !isRequested(MinerAnim::Turn))
                runDust(kDustAfterPush);
            request(MinerAnim::Run);
            decayCombo(type);
            return;
        }
        if (answer == Block::kDestroyed) {
            request(MinerAnim::Standing);
            decayCombo(type);
            return;
        }
    }
    dig(tick, targetCol, targetRow, direction, type, power, holding);
}

// Applies the impact and turns the tile's answer into an animation, a move and a combo change. A
// miner holding up another keeps its holding pose for the answers nothing, damaged and destroyed,
// and gains no combo.
void Miner::dig(
    TickState& tick, int targetCol, int targetRow, int direction, uint16_t type, uint16_t power, bool holding)
{
    World& world = *tick.world;
    const int answer
        = tileReact(world.tiles(), targetCol, targetRow, TileTrigger::Impact, BlockReactionArgs {power, direction, 1});
    const MinerAnim digName = targetRow == cellRow ? MinerAnim::SideDig
        : targetRow > cellRow                      ? MinerAnim::DownDig
                                                   : MinerAnim::UpDig;
    switch (answer) {
    case Block::kNothing:
        if (holding)
            request(MinerAnim::HoldupboarStart);
        else
            refuse(targetRow);
        return;
    case Block::kDamaged:
        request(holding ? MinerAnim::HoldupboarStart : digName);
        return;
    case Block::kDestroyed:
        if (holding) {
            request(MinerAnim::HoldupboarStart);
            return;
        }
        // The combo is tested before this dig adds to it. At combo 2 the miner breaks the tile and
        // stays where it is; at combo 3 it also moves into the opened cell, sideways or down, in
        // the same tick.
        if (combo > 2) {
            // Digging through at a run.
            if (targetRow == cellRow) {
                request(MinerAnim::SideDigRun);
                runDust(kDustRun);
                setCol(targetCol);
            } else if (targetRow > cellRow) {
                request(MinerAnim::DownDigRun);
                setRow(cellRow + 1);
            } else {
                request(MinerAnim::UpDig);
            }
        } else {
            request(digName);
        }
        // The first tile of a new type, dug at combo 0, is only remembered. The second raises the
        // combo to 1, and each further one adds 1 up to kMaxCombo.
        if (type == lastDigType) {
            combo = std::min<uint16_t>(uint16_t(combo + 1), kMaxCombo);
            comboHold = kComboHoldTicks;
            comboStep = 0;
        } else {
            decayCombo(type);
        }
        return;
    case Block::kEnterable:
        if (targetRow > cellRow) {
            setRow(targetRow);
            request(MinerAnim::FallStart);
        } else if (targetRow == cellRow) {
            setCol(targetCol);
            if (!isRequested(MinerAnim::Run) && !isRequested(MinerAnim::Turn))
                runDust(kDustRun);
            request(MinerAnim::Run);
        }
        return;
    default:
        request(MinerAnim::Sit);
        return;
    }
}

void Miner::refuse(int targetRow)
{
    request(targetRow == cellRow  ? MinerAnim::CantDigSide
            : targetRow > cellRow ? MinerAnim::CantDigDown
                                  : MinerAnim::CantDigUp);
}

// Starting from 5, successive calls give 2, 1 and 0, and the call after that stores the type.
// Clearing the hold also lets the per-tick decay start at once.
void Miner::decayCombo(uint16_t type)
{
    // A run of other types first halves the combo down to 0; only then is the new type remembered.
    if (combo > 0) {
        comboHold = 0;
        combo = uint16_t(combo / 2);
    } else {
        lastDigType = type;
        comboHold = kComboHoldTicks;
        comboStep = 0;
    }
}

// Chooses between walking, a one-cell drop and peering over an edge by how far down the next
// column has ground. From (5, 8) going right, solid (6, 9) means a walk, and free (6, 9) over
// solid (6, 10) a jump down.
void Miner::freeMove(TickState& tick)
{
    World& world = *tick.world;
    const MinerControls& c = tick.controls;
    if (c.direction == TileDir::Up) {
        request(MinerAnim::LookUp); // nothing to dig above
        return;
    }
    if (c.direction != TileDir::Right && c.direction != TileDir::Left)
        return; // down always meets the ground the miner stands on
    const int col = cellCol + (c.direction == TileDir::Right ? 1 : -1);
    // No map check is needed here: moveByAbility found the row below on the map and moveOnGround
    // the target column. The landing row, two down, may lie outside, so it is checked.
    if (solid(world, col, cellRow + 1, TileDir::Down)) {
        if (c.calm) {
            request(MinerAnim::Frolic);
        } else if (fallingTileAbove()) {
            request(MinerAnim::OhShitRun);
        } else {
            if (!isRequested(MinerAnim::Run) && !isRequested(MinerAnim::Turn))
                runDust(kDustRun);
            request(MinerAnim::Run);
        }
        setCol(col);
        return;
    }
    // A drop of one cell, unless the tile to land on starts to fall this tick. A landing cell below
    // the map's last row counts as no ground.
    const int landing = cellRow + 2;
    if (inMap(world, col, landing) && solid(world, col, landing, TileDir::Down)
        && world.tiles().activityAt(col, landing).fellOut == 0) {
        request(MinerAnim::JumpDown);
        queue(col, cellRow + 1, MinerAnim::JumpDown, 0, 0);
        queue(col, cellRow + 1, MinerAnim::Standing, 1, 1);
        reserve(world, col, cellRow + 1);
        return;
    }
    // A deeper drop: peer over the edge, and jump on the tick after kPeerTicks.
    ++peerTicks;
    peering = 1;
    // The jump queues a single step into the next column. The ordinary fall takes over on the tick
    // after it, starting with FallLoop because PeerJump was requested.
    if (peerTicks > kPeerTicks) {
        request(MinerAnim::PeerJump);
        queue(col, cellRow + 1, MinerAnim::PeerJump, 0, 0);
        reserve(world, col, cellRow + 1);
    } else {
        request(isHoldingUpMiner() ? MinerAnim::HoldupboarStart : MinerAnim::Peer);
    }
}

void Miner::afterMovement(World* world)
{
    if (comboFlash) {
        if (comboFlashTicks)
            --comboFlashTicks;
        else
            comboFlash = 0;
    }
    // The flash starts only on the tick the combo crosses the limit. It is checked after the
    // countdown above, so a new flash keeps its full count, and the flag clears one tick after the
    // count reaches 0.
    if (comboPrev > kComboGlow && combo <= kComboGlow) {
        comboFlash = 1;
        comboFlashTicks = kComboFlashTicks;
    }
    // The request repeats each tick until recallTicks is reset, by ordinary input or by placeAt.
    if (recallTicks > kRecallTicks && world)
        world->requestCheckpointRestore();
}

// Both conditions must hold: a miner occupies the cell above, and the miner's own cell is free
// when only tiles and objects are asked.
bool Miner::isHoldingUpMiner() const
{
    World* stage = world();
    if (!stage)
        return false;
    return stage->isMinerOccupied(cellCol, cellRow - 1, kAskerMiners, TileDir::Up)
        && !solid1(*stage, cellCol, cellRow, TileDir::Down);
}

// Returns the distance to a falling tile, or 0. The nearest occupied cell decides, so a resting
// tile one row up hides a falling one two rows up. idle requests a different pose for distance 1
// than for 2 or more.
int Miner::fallingTileAbove() const
{
    World* stage = world();
    if (!stage)
        return 0;
    for (int i = 1; i <= kBraceRows; ++i) {
        const int row = cellRow - i;
        if (!inMap(*stage, cellCol, row))
            return 0;
        if (!solid(*stage, cellCol, row, TileDir::None) && !solid1(*stage, cellCol, row, TileDir::None))
            continue;
        const TileCell& cell = stage->tiles().tileAt(cellCol, row);
        const TileActivity& activity = stage->tiles().activityAt(cellCol, row);
        const bool falling = cell.fallCounter != 0 || activity.carried.fallCounter != 0 || (cell.flags & kFallingFlag);
        return falling ? i : 0;
    }
    return 0;
}

void Miner::queue(int col, int row, MinerAnim animation, uint8_t keepControls, uint8_t forceAnimation)
{
    steps.push_back(MinerStep {col, row, minerAnimHash(animation), keepControls, forceAnimation});
}

// Cells off the map are skipped, since setCol and setRow can shift queued steps past its edge
// before walkQueue reserves them.
void Miner::reserve(World& world, int col, int row) const
{
    if (inMap(world, col, row))
        world.tiles().activityAt(col, row).pushed = 1;
}

void Miner::request(MinerAnim animation) { playAnimation(false, minerAnimHash(animation)); }

void Miner::force(MinerAnim animation) { playAnimation(true, minerAnimHash(animation)); }

// Compares with the last request, not with what is on screen: a waiting Standing already counts
// here while the earlier animation is still playing.
bool Miner::isRequested(MinerAnim animation) const { return requested == minerAnimHash(animation); }

bool Miner::inMap(const World& world, int col, int row) const { return world.tiles().contains(col, row); }

bool Miner::solid(World& world, int col, int row, int direction) const
{
    return world.isCellOccupied(col, row, kAskerMiners, direction, true);
}

bool Miner::solid1(World& world, int col, int row, int direction) const
{
    return world.isCellOccupied(col, row, kAskerTiles, direction, true);
}
