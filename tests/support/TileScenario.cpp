/*
 * Plays a small tile world tick by tick from an ASCII picture and a schedule of stimuli. The
 * constructor splits the picture into a tile map and miners, at() and repeat() fill the schedule,
 * and run() advances the world and applies what is due. The first press(), direct or through
 * step() or play(), creates the input device; from then on run() also updates the miners and
 * records a printout per tick. The tick counter carries on from one run() to the next and indexes
 * both the schedule and the button masks.
 */
#include "support/TileScenario.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "support/GameplayFakeDevice.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

constexpr char kMiner = '@';
// Where the world's player waits when the picture has no miner: far from every cell.
constexpr int kAway = -1000;

TileStimulus triggerAt(int col, int row, TileTrigger which, int amount, int direction, uint8_t effects)
{
    TileStimulus s;
    s.col = col;
    s.row = row;
    s.trigger = which;
    s.args = {amount, direction, effects};
    return s;
}

} // namespace

TileStimulus stomp(int col, int row) { return triggerAt(col, row, TileTrigger::Stomp, 0, 0, 1); }

TileStimulus impact(int col, int row, int power, int direction)
{
    return triggerAt(col, row, TileTrigger::Impact, power, direction, 1);
}

TileStimulus drill(int col, int row, int power, int direction)
{
    return triggerAt(col, row, TileTrigger::Drill, power, direction, 1);
}

TileStimulus push(int col, int row, int strength, int direction)
{
    return triggerAt(col, row, TileTrigger::Push, strength, direction, 0);
}

TileStimulus trigger(int col, int row, TileTrigger which, BlockReactionArgs args)
{
    return triggerAt(col, row, which, args.amount, args.direction, args.effects);
}

// The bits are added to those the tile already has; none are cleared. No reaction runs, so nothing
// is added to the answers.
TileStimulus flag(int col, int row, uint8_t bits)
{
    TileStimulus s;
    s.kind = TileStimulus::Kind::Flags;
    s.col = col;
    s.row = row;
    s.flags = bits;
    return s;
}

TileStimulus moveMiner(int miner, int col, int row)
{
    TileStimulus s;
    s.kind = TileStimulus::Kind::MoveMiner;
    s.miner = miner;
    s.col = col;
    s.row = row;
    return s;
}

TileScenario::TileScenario(std::string_view picture, const TileLegend& legend)
    : symbols(legend)
    , playWorld(std::make_unique<World>())
{
    std::string tilesOnly = asciiPicture(picture);
    std::vector<IntPoint> miners;
    int col = 0, row = 0;
    // Collects miner cells in reading order: "..@\n@##" gives (2,0) and then (0,1). The line break
    // resets the column without counting as a cell.
    for (char& c : tilesOnly) {
        if (c == '\n') {
            ++row;
            col = 0;
            continue;
        }
        // The miner's symbol becomes '.', so the legend never has to know it. The tile map must
        // therefore be built after this loop.
        if (c == kMiner) {
            miners.push_back({col, row});
            c = '.';
        }
        ++col;
    }
    playWorld->tiles() = tileMapFromAscii(tilesOnly, symbols);
    playWorld->objects().reset();
    Miner& player = playWorld->player();
    const IntPoint first = miners.empty() ? IntPoint {kAway, kAway} : miners.front();
    player.setCol(first.x);
    player.setRow(first.y);
    // Starts at 1 because the first miner in the picture is the world's own player, placed above.
    for (std::size_t i = 1; i < miners.size(); ++i)
        playWorld->miners().add(std::make_unique<Miner>(miners[i].x, miners[i].y));
}

// The destructor body runs before any member is destroyed, so the device goes while the world
// still exists.
TileScenario::~TileScenario() { device.reset(); }

TileMap& TileScenario::map() { return playWorld->tiles(); }

// Entries for the same tick are applied in the order they were added. An entry for a tick that has
// already run never fires.
TileScenario& TileScenario::at(int tick, const TileStimulus& stimulus)
{
    schedule.push_back({tick, stimulus});
    return *this;
}

TileScenario& TileScenario::repeat(int firstTick, int count, const TileStimulus& stimulus)
{
    // A first tick of 4 and a count of 3 schedules ticks 4, 5 and 6; a count of 0 schedules
    // nothing.
    for (int i = 0; i < count; ++i)
        at(firstTick + i, stimulus);
    return *this;
}

TileScenario& TileScenario::setRegion(int x0, int x1, int y0, int y1)
{
    // The given bounds replace the whole map from the next tick run. They go in the order left,
    // right, top, bottom, and the far ones are the last column and row, not one past them.
    wholeMap = false;
    region[0] = x0;
    region[1] = x1;
    region[2] = y0;
    region[3] = y1;
    return *this;
}

void TileScenario::apply(const TileStimulus& stimulus)
{
    TileMap& tiles = map();
    if (stimulus.kind == TileStimulus::Kind::Flags) {
        tiles.tileDataAt(stimulus.col, stimulus.row).flags |= stimulus.flags;
        return;
    }
    if (stimulus.kind == TileStimulus::Kind::MoveMiner) {
        Miner* moved = playWorld->miners().at(stimulus.miner);
        // A move that names no existing miner is skipped.
        if (moved) {
            moved->setCol(stimulus.col);
            moved->setRow(stimulus.row);
        }
        return;
    }
    // Only trigger stimuli get here, so the answers hold one entry for each trigger fired, in
    // firing order.
    BlockReactionArgs args = stimulus.args;
    answers.push_back(tileReact(tiles, stimulus.col, stimulus.row, stimulus.trigger, args));
}

uint32_t buttonMask(std::string_view letters)
{
    static constexpr std::pair<char, ControlButton> kLetters[] = {{'R', BTN_DPRIGHT}, {'L', BTN_DPLEFT},
        {'U', BTN_DPUP}, {'D', BTN_DPDOWN}, {'S', BTN_FCLEFT}, {'A', BTN_FCRIGHT}, {'C', BTN_FCUP}, {'K', BTN_RSRIGHT}};
    uint32_t mask = 0;
    // Letters are case-sensitive and unknown ones add nothing, so "RA" sets two buttons and "-"
    // gives 0.
    for (char letter : letters)
        for (const auto& [named, button] : kLetters)
            if (letter == named)
                mask |= controlButtonBit(button);
    return mask;
}

std::vector<uint32_t> buttonMasks(std::string_view groups)
{
    std::vector<uint32_t> masks;
    std::istringstream words {std::string(groups)};
    // Each group separated by white space is one tick: "R - RA" gives three masks, the middle one
    // 0. A quiet tick needs such a placeholder, as extra spaces are skipped.
    for (std::string group; words >> group;)
        masks.push_back(buttonMask(group));
    return masks;
}

TileScenario& TileScenario::press(const std::vector<uint32_t>& more, int slot)
{
    // The slot counts only in the call that creates the device; later calls keep the existing one.
    if (!device) {
        device = std::make_unique<GameplayFakeDevice>(slot);
        Miner& player = playWorld->player();
        player.placeAt(player.col(), player.row());
        player.active = 1;
    }
    // Masks never reach back into ticks already run.
    masks.resize(std::max(masks.size(), std::size_t(ticks)), 0);
    // New masks queue behind any still waiting. With 5 ticks run and 3 masks stored, two zeros are
    // filled in first and the new masks start at tick 5.
    masks.insert(masks.end(), more.begin(), more.end());
    return *this;
}

void TileScenario::step(uint32_t mask)
{
    // An empty press only makes sure that the device exists.
    press({});
    masks.resize(std::max(masks.size(), std::size_t(ticks) + 1), 0);
    // Overwrites the mask queued for this tick, if there is one, and leaves those for later ticks
    // alone.
    masks[std::size_t(ticks)] = mask;
    run(1);
}

TileScenario& TileScenario::play(std::string_view groups, int slot)
{
    const std::vector<uint32_t> more = buttonMasks(groups);
    // Runs as many ticks as there are new masks. If 2 older masks are still waiting, playing 3
    // groups uses those 2 and the first new one, and the other two stay queued.
    press(more, slot).run(int(more.size()));
    return *this;
}

void TileScenario::run(int count)
{
    TileMap& tiles = map();
    for (int i = 0; i < count; ++i) {
        // Every miner's cell is remembered before this tick's tiles or miners do anything.
        if (device)
            for (const auto& miner : playWorld->miners().list())
                miner->rememberCell();
        if (wholeMap)
            tiles.setActiveRegion(0, tiles.width() - 1, 0, tiles.height() - 1);
        else
            tiles.setActiveRegion(region[0], region[1], region[2], region[3]);
        // The clock counts a tick before it runs it, so scenario tick 0 is the world's tick 1.
        playWorld->setTickCount(ticks + 1);
        // Tiles go first, then miners, then stimuli. A stimulus at tick 4 thus lands after that
        // tick's tile thinking, which first sees its effect at tick 5.
        tiles.commitMovedTiles();
        tiles.thinkActiveRegion();
        if (device) {
            if (beforeMiners)
                beforeMiners(*playWorld);
            // Past the end of the masks every button is up. The device gets the same tick number
            // as the world's clock.
            device->latch(std::size_t(ticks) < masks.size() ? masks[std::size_t(ticks)] : 0, ticks + 1);
            // Goes by index and reads the size again on each pass, so the loop holds no iterator
            // that a change to the list during an update could invalidate.
            for (std::size_t m = 0; m < playWorld->miners().size(); ++m)
                playWorld->miners().list()[m]->update();
        }
        for (const Scheduled& entry : schedule) {
            if (entry.tick == ticks)
                apply(entry.stimulus);
        }
        ++ticks;
        // Taken after the stimuli, so the printout shows the state in which the tick ends. Without
        // a device nothing is recorded.
        if (device)
            printed.push_back(picture() + "\n" + playerState());
    }
}

std::string TileScenario::playerState() const
{
    const Miner& p = playWorld->player();
    // The two stomp values are printed with no space between: "stomp 10" means pending 1 and hit
    // 0.
    return "P " + std::to_string(p.col()) + "," + std::to_string(p.row()) + " facing " + std::to_string(p.facing())
        + " " + minerAnimationName(p.requestedAnimation()) + "/" + minerAnimationName(p.currentAnimation()) + " queue "
        + std::to_string(p.stepQueue().size()) + " combo " + std::to_string(p.combo) + " last "
        + std::to_string(p.lastDigType) + " push " + std::to_string(p.pushTicks) + " peer "
        + std::to_string(p.peerTicks) + " stomp " + std::to_string(p.stompPending) + std::to_string(p.stompHit)
        + " dive " + std::to_string(p.diving) + " air " + std::to_string(p.airborne);
}

std::string minerAnimationName(uint32_t hash)
{
    static const char* const kNames[] = {"standing", "breathe_stand", "sit", "turn", "run", "fall_start", "fall_loop",
        "hit_above", "push", "cant_dig_side", "cant_dig_up", "cant_dig_down", "side_dig", "down_dig", "up_dig",
        "down_dig_run", "side_dig_run", "look_up", "jump_up", "jump_down", "oh_shit_start", "oh_shit_loop",
        "oh_shit_run", "holdupboar_start", "holdupboar_loop", "holding_up_block", "holding_up_block_loop", "skid",
        "sniff", "prance", "frolic", "psych_hover_start", "walk_out", "walk_in", "walk_in_elv", "curious", "sleep",
        "stare", "land", "frolic_leap", "peer", "peer_cancel", "peer_jump", "charred", "shock", "bunted", "bag_relic",
        "stomp", "sit_talk", "item_get_start", "item_get_end", "fast_fall"};
    // A hash cannot be turned back into text, so each known name is hashed and compared. An
    // animation missing from the table prints as "?".
    for (const char* name : kNames)
        if (NameHash(name).value == hash)
            return name;
    return "?";
}

std::string TileScenario::frontPicture() const { return tileMapToAscii(playWorld->tiles(), symbols); }

std::string TileScenario::picture() const
{
    const TileMap& tiles = playWorld->tiles();
    std::string text;
    for (int row = 0; row < tiles.height(); ++row) {
        if (row > 0)
            text += '\n';
        for (int col = 0; col < tiles.width(); ++col) {
            const TileActivity& record = tiles.activityAt(col, row);
            // A cell with arrival 1 shows the type being carried into it instead of the one in the
            // tile map.
            const uint16_t type = record.arrival == 1 ? record.carried.type : tiles.tileAt(col, row).type;
            // A miner is drawn only where the type shown is 0; in any other cell the tile's symbol
            // hides it.
            text += type == 0 && playWorld->miners().isMinerAt(col, row) ? kMiner : symbols.symbolOf(type);
        }
    }
    return text;
}
