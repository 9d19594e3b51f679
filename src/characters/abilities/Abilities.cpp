/*
 * Turns the miner's held button and direction into tile impacts, spawned objects and a requested
 * cell and animation. Each ability is a small state machine stepped by update: its result tells
 * whether it took the tick, and wishes for movement go out through AbilityOutput while the miner
 * itself is left in place. Cooldowns count down in later calls to update, so they pass only while
 * it is being called. Tile damage from the rush, the blast and the aimed break goes through the
 * one impact helper.
 */
#include "characters/abilities/Abilities.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "tiles/Block.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/World.h"
#include "world/WorldObjects.h"

#include <algorithm>

namespace {

// A new object for each call, so cooldowns, charge and aim belong to one instance and are not
// shared between miners.
template <class T> std::shared_ptr<Ability> make() { return std::make_shared<T>(); }

// Icons: cells of the "objects" sheet.
constexpr uint16_t kBurstIcon = 1;
constexpr uint16_t kItemIcon = 2;

// Runs during static initialisation. The && chain goes from left to right, so a registration that
// returned false would leave the names after it unregistered.
const bool kAbilitiesRegistered = registerAbility(make<BasicCharge>, kBurstIcon, "basic charge")
    && registerAbility(make<BasicBoarsplosion>, kBurstIcon, "basic blast")
    && registerAbility(make<BasicItemDrop>, kItemIcon, "basic bomb")
    && registerAbility(make<BasicSuperMode>, kItemIcon, "basic super")
    && registerAbility(make<TargetedBreakAbility>, kBurstIcon, "block_break");

const uint32_t kSideDigRun = NameHash("side_dig_run").value;
const uint32_t kDownDigRun = NameHash("down_dig_run").value;
const uint32_t kDownDig = NameHash("down_dig").value;
const uint32_t kHover = NameHash("psych_hover_start").value;
const uint32_t kObjectsSheet = NameHash("objects").value;

void impact(TileMap& map, int32_t col, int32_t row, int32_t amount, int32_t direction, uint8_t effects)
{
    (void)tileReact(map, col, row, TileTrigger::Impact, BlockReactionArgs {amount, direction, effects});
}

// A cell the miner may move into: in the map and not occupied (miners count, pushed tiles too).
bool freeCell(World& stage, int32_t col, int32_t row)
{
    return stage.tiles().contains(col, row) && !stage.isCellOccupied(col, row, OccupancyQuery::Characters, 0, true);
}

} // namespace

bool BasicCharge::update(Miner* miner, MinerControls* controls, AbilityOutput* out)
{
    World* stage = miner->world();
    if (!stage)
        return false;
    TileMap& map = stage->tiles();
    if (active) {
        // The cooldown stands still during the rush. With range 4 the pressing tick and the next
        // one move two cells each, a third finds the target reached and clears active, and then
        // the ten cooldown ticks start.
        active = advance(map, out) ? 1 : 0;
        return true;
    }
    if (cooldownLeft > 0) {
        --cooldownLeft;
        return false;
    }
    if (!controls->abilityHeld)
        return false;
    direction = controls->direction != TileDir::None ? controls->direction : miner->facing();
    curCol = targetCol = miner->col();
    curRow = targetRow = miner->row();
    switch (direction) {
    case TileDir::Right:
        // The target is cut at the map's edge, so a rush started on the last column has no cell to
        // cross and ends in the same tick, though the burst and the cooldown still happen.
        targetCol = std::min(targetCol + range, map.width() - 1);
        out->animation = kSideDigRun;
        break;
    case TileDir::Left:
        targetCol = std::max(targetCol - range, 0);
        out->animation = kSideDigRun;
        break;
    case TileDir::Down:
        targetRow = std::min(targetRow + range, map.height() - 1);
        out->animation = kDownDigRun;
        break;
    case TileDir::Up:
        targetRow = std::max(targetRow - range, 0);
        out->animation = kDownDig;
        break;
    default:
        break;
    }
    // Whole-number division: squared distances 0 and 1 get the full 16, 2 gets 8 and 4 gets 5.
    for (const CellDistance& cell : map.cellsInRadius(miner->col(), miner->row(), kBurstRadius))
        impact(map, cell.col, cell.row, kBurstPower / (cell.distanceSquared / 2 + 1), TileDir::Up, 0);
    active = advance(map, out) ? 1 : 0;
    cooldownLeft = kCooldown;
    return true;
}

bool BasicCharge::advance(TileMap& map, AbilityOutput* out)
{
    const IntPoint step = TileDir::step(direction);
    for (int i = 0; i < range / 2; ++i) {
        // Tested before each step, not after, so a target at an odd distance is not overrun by the
        // second cell of a tick.
        if (curCol == targetCol && curRow == targetRow)
            return false;
        curCol += step.x;
        curRow += step.y;
        impact(map, curCol, curRow, kRushPower, direction, 0);
        map.effects().spawnFlame(curCol, curRow);
        out->col = curCol;
        out->row = curRow;
    }
    return true;
}

// The inner division drops the remainder too: squared distance 1 still gives 512, 2 gives 256, 4
// gives 170 and 64 gives 15.
int32_t BasicBoarsplosion::powerAt(int32_t distanceSquared) { return (kPower / (distanceSquared / 2 + 1)) & 0xFFFF; }

void BasicBoarsplosion::blast(TileMap& map, int32_t col, int32_t row)
{
    for (const CellDistance& cell : map.cellsInRadius(col, row, kRadius)) {
        const int32_t power = powerAt(cell.distanceSquared);
        impact(map, cell.col, cell.row, power, TileDir::Up, 0);
        // The comparison is strict: squared distance 29 gives 34 and a flame, while 30 gives
        // exactly 32 and none. Cells further out are still hit.
        if (power > kFlameAbove)
            map.effects().spawnFlame(cell.col, cell.row);
    }
}

bool BasicBoarsplosion::update(Miner* miner, MinerControls* controls, AbilityOutput*)
{
    if (cooldownLeft > 0) {
        --cooldownLeft;
        return false;
    }
    World* stage = miner->world();
    if (!controls->abilityHeld || !stage)
        return false;
    blast(stage->tiles(), miner->col(), miner->row());
    // A button kept down fires again on the eleventh tick, after ten that count down.
    cooldownLeft = kCooldown;
    // A bump still running is not started over.
    if (miner->hitAboveTicks == 0)
        miner->hitAbove();
    return false;
}

bool BasicItemDrop::onFinish(Miner* miner, MinerControls*, AbilityOutput*)
{
    if (World* stage = miner->world())
        (void)stage->objects().spawn(objectKind, miner->col(), miner->row());
    // Set with or without a world, so the charge ends either way.
    cooldownLeft = cooldown;
    charging = 0;
    return false;
}

bool BasicSuperMode::update(Miner* miner, MinerControls* controls, AbilityOutput* out)
{
    (void)BasicChargedAbility::update(miner, controls, out);
    World* playing = miner->world();
    if (!playing)
        return true;
    World& stage = *playing;
    const int32_t col = miner->col();
    const int32_t row = miner->row();
    // The drift to the right is the default that the direction then changes. Left replaces it if
    // that cell is free and otherwise leaves it standing; Up and Down set the row and keep the
    // column chosen here.
    if (freeCell(stage, col + 1, row))
        out->col = col + 1;
    switch (controls->direction) {
    case TileDir::Right:
        if (freeCell(stage, col + 1, row))
            out->col = col + 1;
        break;
    case TileDir::Left:
        if (freeCell(stage, col - 1, row))
            out->col = col - 1;
        break;
    case TileDir::Down:
        if (freeCell(stage, col, row + 1))
            out->row = row + 1;
        break;
    case TileDir::Up:
        if (freeCell(stage, col, row - 1))
            out->row = row - 1;
        break;
    default:
        break;
    }
    out->animation = kHover;
    return true;
}

bool BasicSuperMode::onFinish(Miner* miner, MinerControls*, AbilityOutput*)
{
    if (World* stage = miner->world())
        (void)stage->objects().spawn(kShellBomb, miner->col(), miner->row());
    cooldownLeft = cooldown;
    charging = 0;
    return false;
}

bool TargetedBreakAbility::update(Miner* miner, MinerControls* controls, AbilityOutput* out)
{
    World* stage = miner->world();
    if (!stage)
        return false;
    switch (state) {
    case Idle:
        if (controls->abilityHeld != 1)
            return false;
        targetCol = miner->col();
        targetRow = miner->row();
        state = Aiming;
        out->animation = kHover;
        return true;
    case Aiming:
        // Letting go only changes the state; the hit lands in the next update, on the cell last
        // aimed at.
        if (controls->abilityHeld) {
            // The sign stays inside the map: a break aimed outside it would hit nothing.
            const TileMap& map = stage->tiles();
            // The inner max keeps the upper bound from falling below 0 on an empty map, since
            // std::clamp needs its bounds in order.
            targetCol = std::clamp(targetCol + controls->lookX, 0, std::max(map.width() - 1, 0));
            targetRow = std::clamp(targetRow + controls->lookY, 0, std::max(map.height() - 1, 0));
        } else
            state = Firing;
        return true;
    default:
        // Reached in the Firing state. The hit has no direction, and the aim is cleared after it
        // because the next press starts again from the miner's cell.
        impact(stage->tiles(), targetCol, targetRow, kPower, TileDir::None, 1);
        targetCol = 0;
        targetRow = 0;
        state = Idle;
        return true;
    }
}

void TargetedBreakAbility::draw(int)
{
    if (state != Aiming)
        return;
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    SpriteFrame sign = SpriteGrid(1024.0f, 1024.0f, 32.0f).cellFrame(1);
    sign.width = 32.0f;
    sign.height = 32.0f;
    sprites->addComplex(float(targetCol * 32), float(targetRow * 32), 0.0f, kObjectsSheet, &sign, kSignColour);
}
