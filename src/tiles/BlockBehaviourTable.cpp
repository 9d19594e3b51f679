/*
 * Maps the behaviour names used in definitions to rows that give the kind, the class name, the
 * family and up to two numbers for the constructor. The rows are built at compile time and never
 * change, so the span from blockBehaviourTable and the pointers from findBlockBehaviour stay valid
 * for the whole run and need no freeing. One class can stand behind several names that differ only
 * in their numbers, which is how variants of a behaviour are made without new code. Names are the
 * lookup key, while the order of rows matters only between equal names.
 */
#include "tiles/BlockBehaviourTable.h"

#include <array>

namespace {

// The table's shorthands stay inside it: the game is compiled several files to a unit.
constexpr auto kRows = [] {
    // The kind has to agree with the base class of the named behaviour: FallThink derives from
    // Block::Action and is listed with A, while FallBasic and FallStomp derive from
    // Block::Reaction and are listed with R.
    constexpr BlockKind A = BlockKind::Action;
    constexpr BlockKind R = BlockKind::Reaction;
    using F = BlockFamily;
    // What the two numbers mean depends on the class that reads them. FallBasic takes the first as
    // its fall delay, so fall_instant, fall_fast and fall_slow are the same class with 2, 6 and
    // 12, and even fall_instant shakes for two ticks when nothing pulls or stomps it. For
    // FallStomp the first number is a switch: 0 falls without mist, 1 puffs first. Laser and drift
    // directions are TileDir codes, so laser_think_up passes 4, and phase colours follow
    // PhaseColour, so a green block passes 2. The array takes its length from the rows, so adding
    // one needs no count to be updated.
    return std::to_array<BlockBehaviourRow>({
        // Crumbling and exploding blocks.
        {"crumble_think", A, "CrumbleThink", F::Crumbling, {10, 0}}, // damage divisor
        {"crumble_think_dust", A, "CrumbleThinkDust", F::Crumbling, {1, 0}}, // damage divisor
        {"crumble_walk_think", A, "CrumbleWalkFallThink", F::Crumbling, {}},
        {"explodium_think", A, "ExplodiumThink", F::Crumbling, {}},
        {"crumble_fall", R, "CrumbleFall", F::Crumbling, {2, 0}}, // fall delay
        {"crumble_stomp", R, "CrumbleStomp", F::Crumbling, {}},
        {"stomp_flag", R, "StompFlag", F::Crumbling, {}},
        {"crumble_smash", R, "CrumbleSmash", F::Crumbling, {}},
        {"crumble_propa_break", R, "CrumpleBreakPropagate", F::Crumbling, {}},
        {"explodium_break", R, "ExplodiumBreak", F::Crumbling, {}},
        {"smash_flag", R, "SmashFlag", F::Crumbling, {}},
        {"explode_move", R, "ExplodeMove", F::Crumbling, {}},
        {"impact_explode", R, "ExplodeImpact", F::Crumbling, {}},
        {"impact_explode_heavy", R, "ExplodeImpactHeavy", F::Crumbling, {}},
        {"explode_roots", R, "ExplodeRoots", F::Crumbling, {}},
        // Core behaviours.
        {"core_init", A, "CoreInit", F::Core, {}},
        {"random_var_init", A, "RandomInit", F::Core, {}},
        {"untrigger", A, "ThinkUntrigger", F::Core, {}},
        {"default_on_load", A, "OnLoadZeros", F::Core, {}},
        {"impact_default", R, "ImpactDiggable", F::Core, {2047, 0}}, // multiplier
        {"impact_default_hard", R, "ImpactDiggable", F::Core, {1535, 0}},
        {"impact_loose", R, "ImpactDiggable", F::Core, {8191, 0}},
        {"impact_widget", R, "ImpactDiggable", F::Core, {511, 0}},
        {"impact_mech", R, "ImpactDiggable", F::Core, {1024, 0}},
        {"impact_hard", R, "ImpactDiggable", F::Core, {512, 0}},
        {"impact_really_hard", R, "ImpactDiggable", F::Core, {256, 0}},
        {"drill_default", R, "DrillImpact", F::Core, {2047, 0}}, // multiplier
        {"drill_loose", R, "DrillImpact", F::Core, {8191, 0}},
        {"drill_widget", R, "DrillImpact", F::Core, {511, 0}},
        {"drill_mech", R, "DrillImpactHard", F::Core, {1024, 0}},
        {"drill_hard", R, "DrillImpactHard", F::Core, {512, 0}},
        {"drill_really_hard", R, "DrillImpactHard", F::Core, {256, 0}},
        {"drill_game_over", R, "DrillGameOver", F::Core, {}},
        {"impact_truss", R, "ImpactTruss", F::Core, {}},
        {"impact_crate", R, "ImpactDigPushable", F::Core, {1023, 0}}, // multiplier
        {"impact_crate_weak", R, "ImpactDigPushable", F::Core, {2047, 0}},
        {"core_damage", R, "Damage", F::Core, {}},
        {"core_damage_double", R, "DoubleDamage", F::Core, {}},
        {"core_break", R, "Break", F::Core, {}},
        {"stomp_diggable", R, "StompDiggable", F::Core, {}},
        {"core_occupied", R, "CoreOccupied", F::Core, {}},
        {"occupied_truss", R, "TrussOccupied", F::Core, {}},
        {"push", R, "Push", F::Core, {0, 0}}, // in-air flag
        {"push_inair", R, "Push", F::Core, {1, 0}},
        {"set_triggered_ret0", R, "SetTriggered", F::Core, {0, 0}}, // result
        {"set_triggered_ret1", R, "SetTriggered", F::Core, {1, 0}},
        // Falling blocks.
        {"fall_think", A, "FallThink", F::Falling, {}},
        {"init_bridge", A, "BridgeInit", F::Falling, {2, 0}}, // supports needed
        {"fall_instant", R, "FallBasic", F::Falling, {2, 0}}, // fall delay
        {"fall_fast", R, "FallBasic", F::Falling, {6, 0}},
        {"fall_slow", R, "FallBasic", F::Falling, {12, 0}},
        {"fall_bridge", R, "FallBridge", F::Falling, {12, 2}}, // fall delay, supports needed
        {"fall_connector", R, "FallBridge", F::Falling, {12, 1}},
        {"fall_trigger_only", R, "FallTriggerOnly", F::Falling, {2, 0}}, // fall delay
        {"stomp_fastfall", R, "FallStomp", F::Falling, {0, 0}}, // mist flag
        {"stomp_fastfall_diggable", R, "FallStomp", F::Falling, {1, 0}},
        {"stomp_direct_fall", R, "FallDirectStomp", F::Falling, {0, 0}},
        {"stomp_bridge", R, "BridgeStomp", F::Falling, {0, 0}},
        // Phase blocks; the parameter is the colour (0 red, 1 blue, 2 green).
        {"phase_postinit", A, "PhasePostInit", F::Phase, {}},
        {"phase_passable_onLoad_red", A, "PhaseOnLoad", F::Phase, {0, 0}},
        {"phase_passable_onLoad_blue", A, "PhaseOnLoad", F::Phase, {1, 0}},
        {"phase_passable_onLoad_green", A, "PhaseOnLoad", F::Phase, {2, 0}},
        {"phase_passable_think_red", A, "PhasePassable", F::Phase, {0, 0}},
        {"phase_passable_think_blue", A, "PhasePassable", F::Phase, {1, 0}},
        {"phase_passable_think_green", A, "PhasePassable", F::Phase, {2, 0}},
        {"phase_passable_occupied_red", R, "PhasePassableOccupied", F::Phase, {0, 0}},
        {"phase_passable_occupied_blue", R, "PhasePassableOccupied", F::Phase, {1, 0}},
        {"phase_passable_occupied_green", R, "PhasePassableOccupied", F::Phase, {2, 0}},
        {"phase_passable_damage_red", R, "PhasePassableDamage", F::Phase, {0, 0}},
        {"phase_passable_damage_blue", R, "PhasePassableDamage", F::Phase, {1, 0}},
        {"phase_passable_damage_green", R, "PhasePassableDamage", F::Phase, {2, 0}},
        {"phase_break", R, "PhaseBreak", F::Phase, {}},
        // Gas.
        {"gas_think", A, "GasThink", F::Gas, {}},
        {"gas_init", A, "GasInit", F::Gas, {}},
        // Roots and mushbooms; the roots' thinks take a tick counter and a spreading switch.
        {"roots_think", A, "RootsThink", F::Roots, {0, 0}},
        {"roots_think_grow", A, "RootsThink", F::Roots, {0, 1}},
        {"roots_init", A, "RootsInit", F::Roots, {}},
        {"mushboom_think", A, "MushboomThink", F::Roots, {}},
        {"roots_damage", R, "RootsDamage", F::Roots, {}},
        {"roots_break", R, "RootsBreak", F::Roots, {}},
        {"roots_occupied", R, "RootsOccupied", F::Roots, {}},
        // Lava; the think starts its tick counter at 0.
        {"lava_think", A, "LavaThink", F::Lava, {0, 0}},
        {"lava_init", A, "LavaInit", F::Lava, {}},
        // Lasers and generators.
        {"laser_think_up", A, "LaserThink", F::Laser, {4, 0}}, // beam direction
        {"laser_think_down", A, "LaserThink", F::Laser, {3, 0}},
        {"laser_think_left", A, "LaserThink", F::Laser, {2, 0}},
        {"laser_think_right", A, "LaserThink", F::Laser, {1, 0}},
        {"generator_think", A, "GeneratorThink", F::Laser, {6, 0}}, // charge; 0 never wears out
        {"generator_think_inf", A, "GeneratorThink", F::Laser, {0, 0}},
        // Hover, slide and pop blocks.
        {"hover_think", A, "HoverThink", F::HoverSlidePop, {}},
        {"over_think_left", A, "OverThink", F::HoverSlidePop, {12, 2}}, // drift wait, direction
        {"over_think_right", A, "OverThink", F::HoverSlidePop, {12, 1}},
        // Pistons.
        {"piston_think", A, "PistonThink", F::Piston, {}},
        {"fall_never_think", A, "FallNeverThink", F::Piston, {}},
        // Hover, slide and pop blocks.
        {"stomp_adjc_on_trigger", A, "StompAdjecentOnTrigger", F::HoverSlidePop, {4, 0}}, // push strength
        {"pop_things_think", A, "PopThingsThink", F::HoverSlidePop, {4, 0}}, // reach
        // Lasers.
        {"laser_charge", R, "LaserCharge", F::Laser, {}},
        {"laser_push", R, "LaserPush", F::Laser, {0, 0}}, // in-air flag
        {"laser_stomp", R, "LaserStomp", F::Laser, {0, 0}}, // mist flag
        {"laser_fall", R, "LaserFall", F::Laser, {12, 0}}, // fall delay
        // Pistons.
        {"piston_vict_move", R, "PistonVictum", F::Piston, {}},
        {"piston_vict_stable", R, "PistonVictumNope", F::Piston, {}},
        {"piston_charge", R, "PistonCharge", F::Piston, {}},
        // Hover, slide and pop blocks.
        {"hover_push", R, "HoverCratePush", F::HoverSlidePop, {1, 0}}, // in-air flag
        {"slide_stomp", R, "SlideTileStomp", F::HoverSlidePop, {}},
        {"rotate_slide_tile_ccw", R, "RotateSlideTile", F::HoverSlidePop, {1, 0}}, // turn
        {"rotate_slide_tile_cw", R, "RotateSlideTile", F::HoverSlidePop, {-1, 0}},
    });
}();

} // namespace

// The span covers the table in the order written. Rows of one family are not all adjacent: Laser,
// Piston and HoverSlidePop each come back in more than one run, so code that gathers a family has
// to look at every row instead of stopping at the first change.
std::span<const BlockBehaviourRow> blockBehaviourTable() { return kRows; }

// Only the name is compared, not the kind, so the caller learns from the row whether it got an
// action or a reaction: "fall_think" finds an Action row and "fall_fast" a Reaction row. The row
// belongs to the table and is shared by everyone who asks for that name.
const BlockBehaviourRow* findBlockBehaviour(std::string_view name)
{
    // A plain walk from the top, so a name costs more the further down it stands, and a name
    // entered twice would always give the upper row, leaving the lower one out of reach without
    // any message.
    for (const auto& row : kRows) {
        // The match is exact and minds upper and lower case: "phase_passable_onLoad_red" is found
        // only with its capital L, and a prefix such as "fall" matches nothing.
        if (name == row.name)
            return &row;
    }
    // An unknown name, the empty one included, ends here, so callers have to test the pointer
    // before reading the row. Nothing is reported from this function.
    return nullptr;
}
