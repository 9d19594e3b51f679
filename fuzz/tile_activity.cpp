// Random stimuli on a small tile world for a bounded number of ticks: the map, its miners and the
// stimuli come from the bytes; the core behaviours dig, break, push, stomp and flag the tiles,
// sand and bridges fall, crumbling blocks and explodium break and set each other off, and phase
// blocks open and close, while the ticks commit and think. Besides running clean under the sanitizers, no tick may make
// tiles out of nothing and no push may leave a miner outside the map.
//
// Bytes: width, height, tick count, one byte per cell (a symbol of kSymbols), then four bytes per
// stimulus: tick, kind, cell, argument.
#include "characters/Miner.h"
#include "support/TileScenario.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <wx/log.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxSide = 12;
constexpr int kMaxTicks = 24;
constexpr int kMaxStimuli = 96;
// '.' empty, '@' a miner; the rest are the types defined below. New symbols go at the end, so
// that the seeds keep their meaning.
constexpr char kSymbols[] = ".#chTWs@SBKXPk";

void defineTiles()
{
    static const bool defined = [] {
        addTileDefsFromText(R"({
            "rock": {"BlockGUID": 1, "ImageIDs": [3, 4],
                "Actions": {"init": "random_var_init", "think": "untrigger"},
                "Reactions": {"impact": "impact_default", "damage": "core_damage", "break_tile": "core_break",
                    "stomp": "stomp_diggable", "occupied": "core_occupied", "drill": "drill_mech"}},
            "crate": {"BlockGUID": 2, "Actions": {"init": "core_init"},
                "Reactions": {"impact": "impact_crate", "damage": "core_damage_double", "break_tile": "core_break",
                    "push": "push", "occupied": "core_occupied", "drill": "drill_default"}},
            "hover": {"BlockGUID": 3, "Actions": {"onLoad": "default_on_load"},
                "Reactions": {"impact": "impact_loose", "damage": "core_damage", "break_tile": "core_break",
                    "push": "push_inair", "occupied": "core_occupied"}},
            "truss": {"BlockGUID": 4, "Reactions": {"impact": "impact_truss", "occupied": "occupied_truss"}},
            "wall": {"BlockGUID": 5, "Reactions": {"occupied": "core_occupied", "drill": "drill_game_over",
                "impact": "impact_really_hard", "damage": "core_damage"}},
            "switch": {"BlockGUID": 6, "Actions": {"think": "untrigger"},
                "Reactions": {"activate": "set_triggered_ret1", "stomp": "set_triggered_ret0"}},
            "sand": {"BlockGUID": 7, "Material": "sand", "Actions": {"think": "fall_think"},
                "Reactions": {"fall": "fall_fast", "stomp": "stomp_fastfall", "occupied": "core_occupied",
                    "impact": "impact_loose", "damage": "core_damage", "break_tile": "core_break",
                    "smash": "smash_flag"}},
            "bridge": {"BlockGUID": 8, "Actions": {"init": "init_bridge", "think": "fall_think"},
                "Reactions": {"fall": "fall_bridge", "stomp": "stomp_bridge", "occupied": "core_occupied",
                    "push": "push", "break_tile": "core_break"}},
            "crumble": {"BlockGUID": 9, "Actions": {"think": "crumble_think_dust"},
                "Reactions": {"fall": "crumble_fall", "stomp": "stomp_flag", "smash": "crumble_smash",
                    "damage": "core_damage", "break_tile": "crumble_propa_break", "occupied": "core_occupied",
                    "explode": "explode_roots"}},
            // Its impact reaction fires its own impact trigger again: a loop the dispatch cuts off.
            "explodium": {"BlockGUID": 10, "Actions": {"think": "explodium_think"},
                "Reactions": {"stomp": "stomp_flag", "impact": "impact_explode_heavy", "damage": "core_damage",
                    "break_tile": "explodium_break", "occupied": "core_occupied", "explode": "explode_move"}},
            "phase": {"BlockGUID": 11, "Actions": {"postInit": "phase_postinit",
                    "onLoad": "phase_passable_onLoad_red", "think": "phase_passable_think_red"},
                "Reactions": {"occupied": "phase_passable_occupied_red", "damage": "phase_passable_damage_red",
                    "impact": "impact_default", "break_tile": "phase_break", "explode": "impact_explode"}},
            "walk": {"BlockGUID": 12, "Actions": {"think": "crumble_walk_think"},
                "Reactions": {"fall": "fall_trigger_only", "stomp": "stomp_direct_fall", "occupied": "core_occupied",
                    "break_tile": "core_break"}}
        })",
            "fuzz tile definitions", BlockRegistry::instance());
        return true;
    }();
    (void)defined;
}

TileLegend legend()
{
    return TileLegend()
        .add('#', "rock")
        .add('c', "crate")
        .add('h', "hover")
        .add('T', "truss")
        .add('W', "wall")
        .add('s', "switch")
        .add('S', "sand")
        .add('B', "bridge")
        .add('K', "crumble")
        .add('X', "explodium")
        .add('P', "phase")
        .add('k', "walk");
}

int tileCount(const TileMap& map)
{
    int count = 0;
    for (int row = 0; row < map.height(); ++row) {
        for (int col = 0; col < map.width(); ++col) {
            const TileActivity& record = map.activityAt(col, row);
            count += (record.arrival == 1 ? record.carried.type : map.tileAt(col, row).type) != 0 ? 1 : 0;
        }
    }
    return count;
}

TileStimulus stimulusOf(uint8_t kind, int col, int row, uint8_t arg)
{
    const int direction = arg % 5;
    switch (kind % 7) {
    case 0:
        return stomp(col, row);
    case 1:
        return impact(col, row, arg / 5, direction);
    case 2:
        return push(col, row, arg / 5 % 6, direction);
    case 3:
        return drill(col, row, arg / 5, direction);
    case 4:
        return flag(col, row, arg);
    case 5:
        return trigger(col, row, TileTrigger::Occupied, {arg / 5 % 8, direction, 0});
    default:
        return trigger(col, row, TileTrigger(arg % kTileTriggerCount), {arg, direction, uint8_t(arg & 1)});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    if (size < 3)
        return 0;
    defineTiles();
    const int width = 1 + data[0] % kMaxSide;
    const int height = 1 + data[1] % kMaxSide;
    const int ticks = 1 + data[2] % kMaxTicks;
    std::size_t at = 3;
    std::string picture;
    for (int row = 0; row < height; ++row) {
        if (row > 0)
            picture += '\n';
        for (int col = 0; col < width; ++col)
            picture += kSymbols[at < size ? data[at++] % (sizeof(kSymbols) - 1) : 0];
    }
    TileScenario scenario(picture, legend());
    for (int i = 0; i < kMaxStimuli && at + 4 <= size; ++i, at += 4) {
        const int cell = data[at + 2] % (width * height);
        scenario.at(data[at] % ticks, stimulusOf(data[at + 1], cell % width, cell / width, data[at + 3]));
    }
    int tiles = tileCount(scenario.map());
    for (int t = 0; t < ticks; ++t) {
        scenario.run(1);
        const int now = tileCount(scenario.map());
        if (now > tiles)
            std::abort();
        tiles = now;
        for (const auto& miner : scenario.world().miners().list()) {
            if (miner->col() >= 0 && !scenario.map().contains(miner->col(), miner->row()))
                std::abort();
        }
    }
    return 0;
}
