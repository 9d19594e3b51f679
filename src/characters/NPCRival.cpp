#include "characters/NPCRival.h"

#include "core/Log.h"
#include "objects/GameObject.h"
#include "objects/NPCRivalWaypoint.h"
#include "script/NamedFlags.h"
#include "world/World.h"
#include "world/WorldObjects.h"

#include <set>
#include <string>

namespace {

// The occupancy of the route's cell tests: asked as a character moving, so miners count (the
// rival itself too).
constexpr int kAskerMiners = 2;

// The sheet of the character the player is not: the player is "hildi" for any non-zero
// "$character", so the rival is then "boar".
const char* rivalSheet() { return getNamedFlag(nullptr, "$character") != 0 ? "boar" : "hildi"; }

// The cell a waypoint's action looks at: the neighbour in its direction, or the rival's own cell.
void actionCell(int col, int row, int32_t direction, int& outCol, int& outRow)
{
    const IntPoint step = TileDir::step(direction);
    outCol = col + step.x;
    outRow = row + step.y;
}

} // namespace

NPCRival::NPCRival(int col, int row)
    : Miner(col, row, rivalSheet())
{
    active = 1;
    glowColour = kGlowColour;
    trailColour = kTrailColour;
    relicEffectsOff = 1;
}

bool NPCRival::isActive() const
{
    const World* stage = world();
    if (!stage)
        return false;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    stage->tiles().activeRegion(x0, x1, y0, y1);
    return col() >= x0 && col() <= x1 && row() >= y0 && row() <= y1;
}

void NPCRival::readControls(MinerControls& out)
{
    if (!slaved) {
        followRoute(out);
        return;
    }
    Miner::readControls(out);
    if (!mirrored)
        return;
    if (out.direction == TileDir::Left) {
        out.direction = TileDir::Right;
        out.lookX = 1;
    } else if (out.direction == TileDir::Right) {
        out.direction = TileDir::Left;
        out.lookX = -1;
    }
}

void NPCRival::buildRoute(World& world)
{
    for (const auto& object : world.objects().ofType(kObjectRivalWaypoint))
        if (auto waypoint = std::dynamic_pointer_cast<Objects::NPCRivalWaypoint>(object))
            waypoints[waypoint->id] = waypoint;
    if (waypoints.empty()) {
        needsRoute = false;
        return;
    }
    currentWaypoint = waypoints.begin()->first;
    needsRoute = true;
    routeBuilt = true;
}

void NPCRival::followRoute(MinerControls& out)
{
    out = MinerControls {};
    World* stage = world();
    if (!stage)
        return;
    if (needsRoute && !routeBuilt)
        buildRoute(*stage);
    // Actions that move on within the tick may lead back to a waypoint already met in it: each is
    // met at most once a tick, so such a ring costs one pass a tick instead of never ending.
    std::set<int32_t> met;
    for (;;) {
        const auto found = waypoints.find(currentWaypoint);
        if (found == waypoints.end() || !found->second)
            return;
        out.direction = out.lookX = out.lookY = 0;
        out.climb = out.hover = out.recall = out.calm = out.stomp = 0;
        const Objects::NPCRivalWaypoint& w = *found->second;
        if (!met.insert(w.id).second) {
            logWarning("the rival's waypoints lead back to waypoint " + std::to_string(w.id)
                + " within one tick; the rival waits there this tick");
            return;
        }
        if (col() != w.col || row() != w.row) {
            steerToward(w.col, w.row, out);
            return;
        }
        int targetCol = 0, targetRow = 0;
        actionCell(col(), row(), w.direction, targetCol, targetRow);
        const auto targetOccupied
            = [&] { return stage->isCellOccupied(targetCol, targetRow, kAskerMiners, w.direction, true); };
        switch (w.action) {
        case Objects::NPCRivalWaypoint::ActionDigOnce:
            currentWaypoint = w.advanceTarget(stage);
            // The poke stands for this tick; the next waypoint is taken up on the next.
            if (targetOccupied()) {
                out.direction = w.direction;
                return;
            }
            break;
        case Objects::NPCRivalWaypoint::ActionDigThrough:
            if (targetOccupied()) {
                out.direction = w.direction;
                return;
            }
            currentWaypoint = w.advanceTarget(stage);
            break;
        case Objects::NPCRivalWaypoint::ActionStomp:
            out.stomp = 1;
            currentWaypoint = w.advanceTarget(stage);
            return;
        case Objects::NPCRivalWaypoint::ActionWaitForFlag:
            if (!w.flagTestPasses(stage))
                return;
            currentWaypoint = w.advanceTarget(stage);
            break;
        default:
            currentWaypoint = w.advanceTarget(stage);
            break;
        }
    }
}

void NPCRival::steerToward(int targetCol, int targetRow, MinerControls& out)
{
    World* stage = world();
    if (!stage)
        return;
    const int x = col(), y = row();
    const auto solid = [stage](int c, int r) { return stage->isCellOccupied(c, r, kAskerMiners, TileDir::Down, true); };
    // Toward the side of `side` (+1 right, -1 left): going down anyway, or with ground under the
    // next cell or the one below it (a drop of one cell at most), or something to dig there.
    const auto mayGo = [&](int side) {
        return targetRow > y || solid(x + side, y + 1) || solid(x + side, y + 2) || solid(x + side, y);
    };
    if (targetCol > x && mayGo(1))
        out.direction = TileDir::Right;
    else if (targetCol < x && mayGo(-1))
        out.direction = TileDir::Left;
    if (targetRow < y) {
        if (out.direction != TileDir::None) {
            out.climb = 1;
        } else if (targetRow == y - 1) {
            if (!solid(x - 1, y) && solid(x - 1, y + 1))
                out.direction = TileDir::Left;
            else if (!solid(x + 1, y) && solid(x + 1, y + 1))
                out.direction = TileDir::Right;
            else
                out.direction = TileDir::Up;
        } else {
            out.direction = TileDir::Up;
        }
    }
    if (targetRow > y && out.direction == TileDir::None)
        out.direction = TileDir::Down;
}
