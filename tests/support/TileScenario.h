#pragma once
// A small play world for tile scenarios: an ASCII map in, stimuli at given ticks, N logic ticks
// run, the map printed back, so a behaviour's worked example is one readable table row.
//
//     ScopedTileDefs defs(R"({"crate": {"BlockGUID": 1, "Reactions": {"push": "push", ...}}})");
//     TileScenario s(R"(
//         .@..
//         .c..
//         ####
//     )", TileLegend().add('c', "crate").add('#', uint16_t(2)));
//     s.at(0, push(1, 1, 3, TileDir::Right)).run(2);
//     EXPECT_EQ(s.picture(), asciiPicture(R"(
//         ..@.
//         ..c.
//         ####
//     )"));
//
// '@' is a miner standing in an empty cell: the first is the world's player, each further one
// another miner of the world. A tick runs as the world runs it: the whole map is the active
// region (setRegion narrows it), the world's tick count is set to the tick's number plus one (the
// clock counts a tick before running it), the moves of the tick before are committed, every tile
// of the region thinks; then the stimuli of that tick are applied in the order given, as the player and
// the objects act after the tile pass. The map reaches its world (stage-local flags, miners,
// effects) through the world's tile link; the world is never the one on screen.
//
// A scenario can drive the player by buttons: each tick then runs as the world runs it for its
// miners. Every miner remembers its cell, the tile pass runs, the gameplay input manager latches
// the tick's button mask from a fake device in its own slot (1: the keyboard's direction rules,
// 2: the pad's), and the miners update in list order before the stimuli. Each such tick is printed
// into trace(): the picture, then the player's cell and state.
//
//     TileScenario s(R"(
//         @.d
//         ###
//     )", legend);
//     s.press({controlButtonBit(BTN_DPRIGHT), controlButtonBit(BTN_DPRIGHT)}).run(2);
//     s.play("R R");   // the same, written as button letters

#include "support/AsciiTileMap.h"
#include "tiles/Block.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BaseWorld;
class GameplayFakeDevice;
class World;

// Something done to the map from outside the tile pass.
struct TileStimulus
{
    enum class Kind
    {
        Trigger, // fire `trigger` at the cell with `args`; its answer is kept
        Flags, // OR `flags` into the cell's flag byte
        MoveMiner, // put miner number `miner` (0 the player) on the cell
    };
    Kind kind = Kind::Trigger;
    int col = 0;
    int row = 0;
    TileTrigger trigger = TileTrigger::Impact;
    BlockReactionArgs args;
    uint8_t flags = 0;
    int miner = 0;
};

// The miner's stomp on one cell (effects on).
TileStimulus stomp(int col, int row);
// A dig blow of that power in a direction (effects on).
TileStimulus impact(int col, int row, int power, int direction);
// The drill's blow (effects on).
TileStimulus drill(int col, int row, int power, int direction);
// A push that has lasted `strength` ticks, in a direction.
TileStimulus push(int col, int row, int strength, int direction);
// Any trigger with any record.
TileStimulus trigger(int col, int row, TileTrigger which, BlockReactionArgs args);
// Sets bits of the cell's flag byte (bit 0 is the triggered bit).
TileStimulus flag(int col, int row, uint8_t bits);
// Puts a miner of the world (0 is the player) on a cell, as a step of its own would.
TileStimulus moveMiner(int miner, int col, int row);

// The buttons of one tick as letters: R L U D the directions, S stomp, A ability, C recall, K the
// camera to the right; any other letter ('-' by custom) presses nothing.
uint32_t buttonMask(std::string_view letters);
// One mask for each space-separated group of letters ("R R UR - S").
std::vector<uint32_t> buttonMasks(std::string_view groups);

class TileScenario
{
public:
    TileScenario(std::string_view picture, const TileLegend& legend);
    ~TileScenario();
    TileScenario(const TileScenario&) = delete;
    TileScenario& operator=(const TileScenario&) = delete;

    // Applies the stimulus in tick `tick` (counted from 0) after that tick's tile pass.
    TileScenario& at(int tick, const TileStimulus& stimulus);
    // The same stimulus in `count` ticks from `firstTick` on.
    TileScenario& repeat(int firstTick, int count, const TileStimulus& stimulus);
    // The active region of every further tick (inclusive bounds); the whole map by default.
    TileScenario& setRegion(int x0, int x1, int y0, int y1);

    // Drives the player from the next tick on: these masks are pressed in the ticks after the ones
    // already given, one a tick; a tick without a mask presses nothing. The first call places the
    // player where the picture shows it, makes it active and puts a fake device into the gameplay
    // input manager's slot `slot` (later calls keep the slot).
    TileScenario& press(const std::vector<uint32_t>& masks, int slot = 1);
    // One tick with `mask` pressed.
    void step(uint32_t mask);
    // Presses buttonMasks(groups) as press() does and runs one tick for each group.
    TileScenario& play(std::string_view groups, int slot = 1);
    // Runs between the tile pass and the miners of every driven tick (a test's own setting of
    // this tick's activity records).
    std::function<void(World&)> beforeMiners;

    // Runs that many logic ticks.
    void run(int ticks);
    // Ticks run so far.
    int ticksRun() const { return ticks; }
    // The answers of the trigger stimuli applied so far, in order.
    const std::vector<int>& results() const { return answers; }

    // The map as the next tick will see it: the front layer with this tick's arrivals in place, '@'
    // for a miner in an empty cell. In asciiPicture's form.
    std::string picture() const;
    // The front layer alone, arrivals still pending.
    std::string frontPicture() const;

    // The player as one line: cell, facing, requested/playing animation, queued steps, combo and
    // the flags of its tick.
    std::string playerState() const;
    // One entry per driven tick: picture() + "\n" + playerState().
    const std::vector<std::string>& trace() const { return printed; }

    World& world() { return *playWorld; }
    TileMap& map();

private:
    struct Scheduled
    {
        int tick;
        TileStimulus stimulus;
    };
    void apply(const TileStimulus& stimulus);

    TileLegend symbols;
    std::unique_ptr<World> playWorld;
    std::vector<Scheduled> schedule;
    std::vector<int> answers;
    std::unique_ptr<GameplayFakeDevice> device;
    std::vector<uint32_t> masks;
    std::vector<std::string> printed;
    int ticks = 0;
    bool wholeMap = true;
    int region[4] = {};
};

// The name of a miner animation by its NameHash ("?" for one the miner never requests).
std::string minerAnimationName(uint32_t hash);
