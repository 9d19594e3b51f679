// The demo stages' objects. The doors make one route: the opening's hollow and the falling cave's
// door lead to op01; doors join op01 and w1, and w1 and w2, both ways; a door of op01 to w2 asks
// for three gems, and the bottom of w2's shaft is an exit into op01; w2's stage-end item (and a
// door past it) lead on to the puzzle mine, whose door leads to the lift hall, then the
// collapsing cave, the boss stage, the rocket pad and, by the rocket, the vault, whose door comes
// out in the hall of shrines; each door has its door back. op01: the decorations on and around the
// first stretch of ground (on top of it, on the pit's walls, laid over a ground tile, painted
// behind); w1: one hanging from the floating ledge. Shrines in w1 and w2 lead to the fast-travel
// hub, whose shrines lead back. w1 holds the lantern relic and the blast's container. Every played
// stage has a checkpoint post beside where the player starts and more further in; in w1 the
// player stepping out of the start sets the green switch, and the wall of green phase blocks ahead
// opens. Stone pillars, beams, hedges and signboards (prefab columns, rows and nine-slices) dress
// op01, w1 and w2. Boar characters stand in op01 (hamm by the start, wotan at work past the pit)
// and w1 (cold between the pillars, kintyre behind the red wall), each with a short script. w2's
// far ledge holds a chest and bombs; a rival digs about op01's first pit. Motes, drips, sparks, a
// butterfly and critters live around op01's start; drips fall in w2's cave. The hall of shrines
// has two lore terminals and the promo screen, and doors to the boss stage and the lift hall.

#include "DemoObjects.h"

#include "characters/NPCMiner.h"
#include "core/NameHash.h"
#include "objects/AnimeDeco.h"
#include "objects/NPCRivalWaypoint.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "objects/StaticDeco.h"
#include "tiles/TileMap.h"
#include "world/BaseWorld.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>

namespace {

// The stage the objects are made for while demoStageObjects runs (the records carry only what
// their fields hold).
ObjectHost* placingStage = nullptr;

struct Setting
{
    const char* label;
    PropertyValue value;
};

PropertyValue number(int32_t n)
{
    PropertyValue value;
    value.number = n;
    return value;
}

// The entry at this position of the dialog's list.
PropertyValue choice(int32_t index)
{
    PropertyValue value;
    value.choice = index;
    return value;
}

PropertyValue text(std::string s)
{
    PropertyValue value;
    value.text = std::move(s);
    return value;
}

// The record of a kind at a cell with the named properties set; a label the kind lacks is a
// mistake in this file and is reported.
ObjectRecord placed(const char* kindName, int32_t col, int32_t row, const std::vector<Setting>& settings = {},
    const std::function<void(Objects::GameObject&)>& picture = {})
{
    auto& registry = ObjectTypeRegistry::instance();
    const ObjectType kind = registry.typeByName(kindName);
    const ObjectFactory factory = registry.factoryOf(kind);
    if (!factory) {
        std::fprintf(stderr, "demo objects: no kind \"%s\"\n", kindName);
        return {};
    }
    std::shared_ptr<Objects::GameObject> object = factory(*placingStage, col, row);
    const std::vector<PropertyDescriptor> rows = object->editorProperties();
    for (const Setting& setting : settings) {
        bool found = false;
        for (const PropertyDescriptor& row : rows) {
            if (std::string(row.label) == setting.label) {
                PropertyValue value = setting.value;
                // A list of names (or of prefab styles) is chosen by the name's text.
                if ((row.kind == PropChoiceString || row.kind == PropChoice) && !value.text.empty())
                    for (size_t i = 0; i < row.choices.size(); ++i)
                        if (row.choices[i].label == value.text)
                            value.choice = int32_t(i);
                applyPropertyValue(row, value);
                found = true;
            }
        }
        if (!found)
            std::fprintf(stderr, "demo objects: %s has no property \"%s\"\n", kindName, setting.label);
    }
    // The picture rows of the decorations are the editor's pickers: set here directly.
    if (picture)
        picture(*object);
    object->afterLoad();
    return makeObjectRecord(kind, *object);
}

// An animated decoration playing `animation` of `pack`.
ObjectRecord animated(const char* kindName, int32_t col, int32_t row, const char* pack, const char* animation,
    const std::vector<Setting>& settings = {})
{
    return placed(kindName, col, row, settings, [&](Objects::GameObject& object) {
        if (auto* deco = dynamic_cast<AnimeDeco*>(&object)) {
            deco->packName = pack;
            deco->animationName = animation;
        }
    });
}

// A static decoration showing the picture `image` of `sheet`.
ObjectRecord still(const char* kindName, int32_t col, int32_t row, const char* sheet, const char* image,
    const std::vector<Setting>& settings = {})
{
    return placed(kindName, col, row, settings, [&](Objects::GameObject& object) {
        if (auto* deco = dynamic_cast<StaticDeco*>(&object)) {
            deco->sheetName = sheet;
            deco->imageId = NameHash(image).value;
        }
    });
}

// A boar character sitting in its own idle pose. The generator loads no animation sets, so the
// pose a level editor would store from the sheet is set here by name.
ObjectRecord character(const char* kindName, int32_t col, int32_t row, const std::vector<Setting>& settings)
{
    return placed(kindName, col, row, settings, [](Objects::GameObject& object) {
        if (auto* npc = dynamic_cast<NPCMiner*>(&object))
            npc->setIdleAnimation(npc->characterName + "_sit");
    });
}

// A script marker: a named area that sequences and scripts find by its name.
ObjectRecord marker(const char* name, int32_t col, int32_t row, int32_t wide = 1, int32_t high = 1)
{
    return placed("script_marker", col, row, {{"Name", text(name)}, {"Width", number(wide)}, {"Height", number(high)}});
}

// A sequence container running the compiled sequence `script`, standing in the sky's row 1.
ObjectRecord sequence(const char* script, int32_t col = 1)
{
    return placed("scripted_sequence", col, 1, {{"Script", text(script)}});
}

// A stage door to `level` in the door style of that index.
ObjectRecord door(int32_t col, int32_t row, const char* level, int32_t style = 0)
{
    return placed("portal_door", col, row, {{"Level", text(level)}, {"Style", choice(style)}});
}

// A trigger setting `flag` to 1 when the player enters its area.
ObjectRecord flagTrigger(const char* flag, int32_t col, int32_t row, int32_t wide = 1, int32_t high = 1)
{
    return placed("trig_flag_set", col, row,
        {{"Flag", text(flag)}, {"Set To", number(1)}, {"Width", number(wide)}, {"Height", number(high)}});
}

// A cutscene trigger running the script `file` when the player enters its area.
ObjectRecord cutsceneTrigger(const char* file, int32_t col, int32_t row, int32_t wide, int32_t high)
{
    return placed(
        "trigger_cutscene", col, row, {{"Filename", text(file)}, {"Width", number(wide)}, {"Height", number(high)}});
}

// The stage's checkpoint posts.
std::vector<ObjectRecord> checkpointPosts(const std::string& stage)
{
    static const std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> kPosts = {
        {"op01", {{5, 6}, {36, 6}}},
        {"w1", {{1, 7}, {22, 7}}},
        {"w2", {{4, 6}, {15, 15}}},
        {"tile_families", {{1, 6}, {18, 6}}},
        {"fast_travel", {{2, 6}, {17, 6}}},
        {"this_is_a_puzzle", {{1, 5}, {18, 5}}},
        {"boss01", {{1, 6}, {20, 12}}},
        {"mine_puzzles", {{3, 6}, {11, 6}, {17, 6}, {24, 6}, {25, 12}, {40, 12}}},
    };
    std::vector<ObjectRecord> posts;
    if (const auto found = kPosts.find(stage); found != kPosts.end())
        for (const auto& [col, row] : found->second)
            posts.push_back(placed("checkpoint", col, row, {{"Style", number(col % 2)}}));
    return posts;
}

// The boss stage: the door back to the collapsing cave; five office moles at their jobs (the player walks
// over them and they glance up); the seated boar, whose talk leans him in and sets him smoking;
// the foreman behind his desk, whose talk kicks a player standing past the desk into the hole
// beyond; the drill hanging in its shaft, lit when the player reaches the lower corridor (where a
// hint warns of it) and set going when the player digs into its shaft (where a hint says to dig
// down); the sleeping giant in the hall at the shaft's foot,
// woken by talking to it from the area before it, and the door there on to the rocket pad.
std::vector<ObjectRecord> bossStageObjects()
{
    std::vector<ObjectRecord> records = {door(2, 6, "collapse")};
    for (int32_t type = 0; type <= 4; ++type)
        records.push_back(placed("mole_office", 4 + type, 6, {{"Type", number(type)}}));
    records.push_back(placed("gbursti", 10, 6, {{"Exectute Script on Talk", text("demo_gbursti_talk")}}));
    records.push_back(placed("foreman", 16, 6, {{"Exectute Script on Talk", text("demo_dean_talk")}}));
    records.push_back(placed("boss_drill", 24, 6));
    records.push_back(cutsceneTrigger("demo_boss_wake", 19, 8, 4, 5));
    records.push_back(cutsceneTrigger("demo_boss_chase", 24, 14, 3, 6));
    // The drill is announced before it moves: a warning while the player stands in the lower
    // corridor, and the way out (down) once in its shaft.
    records.push_back(
        placed("hint_zone", 19, 8, {{"Script", text("hint drill")}, {"Width", number(4)}, {"Height", number(5)}}));
    records.push_back(placed("hint_zone", 24, 14,
        {{"Script", text("hint drill run")}, {"Button (left)", choice(1)}, {"Width", number(3)},
            {"Height", number(12)}}));
    records.push_back(placed("varaha", 33, 55, {{"Exectute Script on Talk", text("demo_varaha_talk")}}));
    records.push_back(marker("varaha_interact", 29, 57, 3));
    records.push_back(door(37, 57, "op_rocket", 1));
    return records;
}

std::vector<ObjectRecord> stageObjectsBesidePosts(const std::string& stage)
{
    if (stage == "op01") {
        return {
            // On the ground the player starts on: one to walk through, one that breaks underfoot.
            placed("deco_top", 6, 6, {{"Render ID", number(52)}}),
            placed("deco_top", 8, 6, {{"Can Touch", number(0)}, {"Render ID", number(53)}}),
            // Laid over a ground tile: digging it shows the tile's damage through the picture.
            placed("deco_over", 3, 7, {{"Render ID", number(54)}}),
            // On the walls of the pit to the right and hanging from its ceiling.
            placed("deco_right", 9, 7, {{"Render ID", number(55)}}),
            placed("deco_left", 17, 7, {{"Render ID", number(56)}}),
            // A decoration that falls when the ground under it is dug away.
            placed("deco_top", 19, 6, {{"Will Fall", number(1)}, {"Render ID", number(58)}}),
            // Beside the start: the door to w1 and a tech door to w2 that opens with three gems.
            door(1, 6, "w1"),
            placed("portal_door", 3, 6, {{"Level", text("w2")}, {"Style", choice(2)}, {"Req Gems", number(3)}}),
            // Where the pit at the bottom of w2 lets the player out, and where a player coming down
            // from the falling cave arrives: the start.
            placed("portal_entry", 21, 6, {{"Source Level", text("w2?pit")}}),
            placed("portal_entry", 4, 6, {{"Source Level", text("op_falling_free")}}),
            // A pair of mine lifts: beside the start, and past the pit.
            placed("portal_intrastage", 4, 6, {{"Target", text("op01_lift")}, {"Style", choice(1)}}),
            placed("portal_intrastage", 22, 6, {{"Target", text("op01_lift")}, {"Style", choice(1)}}),
            // Pictures painted behind the tiles above the start.
            placed("deco_under", 4, 3, {{"Render ID", number(59)}}),
            placed("deco_under_dark", 6, 3, {{"Render ID", number(60)}}),
            // Motes drifting in front of the start, and a column top standing past the pit.
            animated("deco_anime_front", 5, 5, "fx", "motes"),
            animated("deco_anime_backest", 20, 5, "fx", "motes", {{"Flip X", number(1)}}),
            still("deco_static_back", 23, 6, "prefab", "column_top.png"),
            still("deco_static_front", 13, 4, "prefab", "column_top.png", {{"Y offset", number(-8)}}),
            // Characters: hamm sits a few steps right of the start; wotan welds past the pit.
            character("miner_hamm", 7, 6, {{"Exectute Script on Talk", text("demo_hamm_talk")}}),
            character("miner_wotan", 24, 6, {{"Exectute Script on Talk", text("demo_wotan_talk")}}),
        };
    }
    if (stage == "w1") {
        // Hanging under the floating ledge the player walks beneath.
        return {
            placed("deco_bottom", 14, 6, {{"Render ID", number(57)}}),
            // The first step right of the start sets the green switch: the green wall ahead opens.
            placed("trig_flag_set", 4, 7, {{"Flag", text("%phase_green")}, {"Set To", number(1)}}),
            // Back to op01 beside the start; past the gate a shrine to the hub and a mine lift down
            // to w2.
            door(2, 7, "op01"),
            // Two steps right of the start an ability container with the blast, and past it, in
            // front of the green wall, the lantern relic on the ground.
            placed("ability_container", 5, 7, {{"Ability Name", text("basic blast")}}),
            placed("relic", 6, 7, {{"Relic", text("lantern")}}),
            placed("portal_fast_travel", 26, 7, {{"Style", choice(1)}}),
            door(28, 7, "w2", 1),
            // Characters: cold, between the pillars, warns the player walking by; kintyre idles
            // behind the red wall, facing the way the player comes.
            character("npc_cold", 16, 7, {{"Exectute Script on Touch", text("demo_cold_touch")}}),
            character("npc_kintyre", 30, 7,
                {{"Exectute Script on Talk", text("demo_kintyre_talk")}, {"Facing:\n1=Right 2=Left", choice(1)}}),
        };
    }
    if (stage == "w2") {
        return {
            // A lift back up to w1 and a mossy door to op01 on the ledge where the player starts.
            door(2, 6, "w1", 1),
            door(5, 6, "op01", 7),
            placed("portal_fast_travel", 6, 6, {{"Style", choice(2)}}),
            // One step down the slope past the stage-end item, the way on to the puzzle mine (where
            // the item leads too).
            door(9, 9, "mine_puzzles", 1),
            // The bottom of the shaft leads out into op01.
            placed("portal_exit", 15, 15, {{"Width", number(2)}, {"Level", text("op01?pit")}}),
            // A bounce mushroom on the first step down the cave's left slope: walking down onto it
            // throws the player four cells up.
            placed("mushboom_up", 8, 8),
        };
    }
    if (stage == "fast_travel") {
        // One shrine for each stage; op01's stays dark, as op01 has no shrine to come from. A
        // door past them leads down to the boss stage, one by the start back down to the vault.
        return {
            placed("portal_fast_travel", 5, 6, {{"Level", text("w1")}, {"Style", choice(1)}}),
            placed("portal_fast_travel", 9, 6, {{"Level", text("w2")}, {"Style", choice(2)}}),
            placed("portal_fast_travel", 13, 6, {{"Level", text("op01")}, {"Style", choice(6)}}),
            door(15, 6, "boss01", 1),
            // Where the vault's door comes out: back down to it.
            door(1, 6, "office_vault", 2),
        };
    }
    if (stage == "boss01")
        return bossStageObjects();
    // The puzzle mine's doors: back to w2 by the start, on to the lift hall at the end.
    if (stage == "mine_puzzles")
        return {
            door(1, 6, "w2", 1),
            door(58, 12, "lift_hall"),
        };
    return {};
}

// The columns, rows and nine-slices (data/objdefs/columns, rows, nines) that dress each stage.
std::vector<ObjectRecord> prefabDecorations(const std::string& stage)
{
    if (stage == "op01") {
        return {
            // Two stone pillars stand in the pit under a beam, a signboard between them; a timber
            // post right of the pit recedes into the dark behind; a hedge grows on the far ground.
            placed("column_back", 11, 4, {{"Style", text("stone_pillar")}, {"Length in Blocks", number(5)}}),
            placed("column_back", 15, 4, {{"Style", text("stone_pillar")}, {"Length in Blocks", number(5)}}),
            placed("row_back", 11, 4,
                {{"Style", text("beam")}, {"Length in Blocks", number(5)}, {"y offset", number(-3)}}),
            placed(
                "nineslice_back", 12, 5, {{"Style", text("signboard")}, {"Width", number(3)}, {"Height", number(3)}}),
            placed("column_front", 26, 4,
                {{"Style", text("timber_post")}, {"Length in Blocks", number(4)},
                    {"Recede in to backest?", number(1)}}),
            placed("row_front", 33, 6,
                {{"Style", text("hedge")}, {"Length in Blocks", number(5)}, {"y offset", number(4)}}),
        };
    }
    if (stage == "w1") {
        // Pillars hold up the floating ledge (their capitals behind its bottom row); a hedge and,
        // above it, a signboard past the start.
        return {
            placed("column_back", 15, 5, {{"Style", text("stone_pillar")}, {"Length in Blocks", number(3)}}),
            placed("column_back", 17, 5, {{"Style", text("stone_pillar")}, {"Length in Blocks", number(3)}}),
            placed("row_front", 10, 7,
                {{"Style", text("hedge")}, {"Length in Blocks", number(3)}, {"y offset", number(4)}}),
            placed("row_front", 20, 7,
                {{"Style", text("hedge")}, {"Length in Blocks", number(1)}, {"y offset", number(4)}}),
            placed("nineslice_back", 9, 4, {{"Style", text("signboard")}, {"Width", number(4)}, {"Height", number(3)}}),
        };
    }
    if (stage == "w2") {
        // Far behind the flooded cave, two pillars and the beam they carry.
        return {
            placed("column_backest", 10, 6, {{"Style", text("stone_pillar")}, {"Length in Blocks", number(4)}}),
            placed("column_backest", 21, 6, {{"Style", text("stone_pillar")}, {"Length in Blocks", number(5)}}),
            placed("row_backest", 10, 6,
                {{"Style", text("beam")}, {"Length in Blocks", number(12)}, {"y offset", number(-3)}}),
            placed("column_front", 7, 7, {{"Style", text("timber_post")}, {"Length in Blocks", number(1)}}),
        };
    }
    return {};
}

// What the stage-editing cutscene of op01 ("demo_op01_wake") works on: its trigger past the first
// pit, reaching the mine lift's landing, the markers its rumble reads (the lever where the trigger stands, the gate
// over the old door past the second pit), that door, closed, two pictures behind the tiles that drift up and a camera
// collider the script switches on. The script breaks a rock in the ground by the far post, bridges the second pit and
// names the stage in its banner. The hall of shrines ends in a cutscene ("demo_hub_end") that asks for the map and
// inventory buttons and takes the player back to the last post; the left end of w2's starting ledge one
// ("demo_w2_back") that fades out and changes the stage to op01.
std::vector<ObjectRecord> cutsceneStageObjects(const std::string& stage)
{
    if (stage == "fast_travel")
        return {placed("trigger_cutscene", 42, 4,
            {{"Filename", text("demo_hub_end")}, {"Trigger every entry", number(1)}, {"Width", number(1)},
                {"Height", number(3)}})};
    if (stage == "w2")
        return {cutsceneTrigger("demo_w2_back", 1, 4, 1, 3)};
    if (stage != "op01")
        return {};
    return {
        // Every way past the first pit crosses it: walking out of the pit, the mine lift's landing,
        // the way out of w2's pit and the step to wotan.
        cutsceneTrigger("demo_op01_wake", 19, 4, 5, 3),
        marker("gate_lever", 18, 4, 4, 3),
        marker("gate", 33, 4, 3, 3),
        animated("deco_anime_back", 34, 6, "setpiece", "ruin_bigdoor_closed"),
        placed("deco_under", 22, 3, {{"Render ID", number(59)}}),
        placed("deco_under_dark", 23, 3, {{"Render ID", number(60)}}),
        // Over the sky, off until the script switches it on: from then on the view keeps below
        // it, showing more of the ground the cutscene changed.
        placed("camera_collide", 0, 0,
            {{"Start Enabled", number(0)}, {"Width", number(40)}, {"Height", number(2)}, {"Push Mode", choice(4)},
                {"Name", text("op01_sky")}}),
    };
}

// What bounds the camera, what the conditional deleters take out, and the collectibles. op01: the
// camera stops at the bottom of the caves (the bedrock below stays out of view) and, once w1 was
// seen, keeps the ceiling out of view; after w1 the step on the pit's floor is gone, after w2 the
// second mushroom past the pit; three gems in the ground of the first stretch (enough for the tech
// door to w2) and a pearl below them. w1: two gems deep in the ground to the right (their light
// stays clear of the start and of the red wall). w2: the camera never shows the ceiling, and a
// player who came by way of w1 finds a pocket dug under the start ledge; a gem under the ledge, a
// pearl deeper under it and a free-standing pearl at the end of the start ledge. The pearl lies out
// of reach of the far ledge's bombs: a blast that frees a pearl takes it, and its clock would come
// up over the screen with the player nowhere near, over the results panel too.
std::vector<ObjectRecord> boundsAndPickups(const std::string& stage)
{
    if (stage == "op01") {
        return {
            placed("gem_holder", 2, 8, {{"Gem ID", number(0)}, {"Render ID", number(45)}}),
            placed("gem_holder", 8, 9, {{"Gem ID", number(1)}, {"Render ID", number(46)}}),
            placed("gem_holder", 17, 8, {{"Gem ID", number(2)}, {"Render ID", number(45)}}),
            placed("pearl_holder", 12, 10, {{"Gem ID", number(0)}, {"Style", number(77)}}),
            placed("health_mushroom", 18, 6),
            placed("health_mushroom", 22, 6),
            placed("camera_block", 2, 10),
            placed("camera_flagged_collide", 0, 0,
                {{"Flag", text("visited_w1")}, {"Threshold", number(1)},
                    {"Check less than (rather than >=)", number(0)}, {"Width", number(40)}, {"Height", number(1)},
                    {"Push Mode", choice(4)}, {"Always Block", number(1)}}),
            placed("cond_flagged_deleter", 9, 8,
                {{"Inspect Flag", text("visited_w1")}, {"Width", number(2)}, {"Height", number(1)}}),
            placed("cond_obj_deleter", 22, 6,
                {{"Inspect Flag", text("visited_w2")}, {"Width", number(1)}, {"Height", number(1)}}),
        };
    }
    if (stage == "w1") {
        return {
            placed("gem_holder", 24, 12, {{"Gem ID", number(0)}, {"Render ID", number(45)}}),
            placed("gem_holder", 26, 11, {{"Gem ID", number(1)}, {"Render ID", number(46)}}),
        };
    }
    // The puzzle mine: a gem in the dirt of the shaft down, taken on the way to the lower corridor.
    if (stage == "mine_puzzles")
        return {placed("gem_holder", 26, 8, {{"Gem ID", number(0)}, {"Render ID", number(46)}})};
    if (stage == "w2") {
        return {
            placed("gem_holder", 2, 9, {{"Gem ID", number(0)}, {"Render ID", number(45)}}),
            placed("pearl_holder", 3, 11, {{"Gem ID", number(0)}, {"Style", number(78)}}),
            placed("pearl_holder_evil", 7, 6, {{"Gem ID", number(1)}}),
            placed("cond_deleter", 5, 9, {{"Inspect Stage", text("w1")}, {"Width", number(2)}, {"Height", number(1)}}),
            placed("camera_collide", 0, 0,
                {{"Width", number(32)}, {"Height", number(1)}, {"Push Mode", choice(4)}, {"Name", text("w2_ceiling")},
                    {"Always Block", number(1)}}),
        };
    }
    return {};
}

// What sends the player back to the last checkpoint: a grinder at the bottom of op01's right pit
// and a kill zone on the floor of w1's lower cave.
std::vector<ObjectRecord> hazards(const std::string& stage)
{
    if (stage == "op01")
        return {placed("grinder", 27, 8, {{"X offset", number(4)}})};
    if (stage == "w1")
        return {placed("kill_zone", 25, 10, {{"Width", number(5)}})};
    return {};
}

// Zones the player walks through. op01's hints lead a newcomer through the first cave and back to
// the way on: at the first pit's rim a hint to dig down into it; inside the pit, where the player
// also counts as having seen it, one that tells how to climb a step (up and a side), the way out;
// once the pit was seen, the ground by the start points to the door to w1 behind it. The first
// pit's bottom turns the background black until the player climbs out on the right. w1's meta
// puzzle lies on the ground past the hedge (stomp its left, centre and right columns in turn).
std::vector<ObjectRecord> stageZones(const std::string& stage)
{
    if (stage == "op01") {
        const Setting pitSeen {"Flag", text("%op01_pit_seen")};
        return {
            placed("hint_zone", 8, 5,
                {{"Script", text("hint dig")}, {"Button (left)", choice(1)}, {"Width", number(1)},
                    {"Height", number(2)}, pitSeen}),
            flagTrigger("%op01_pit_seen", 8, 7, 10, 2),
            placed("hint_zone", 8, 7,
                {{"Script", text("hint climb")}, {"Button (left)", choice(0)}, {"Button (right)", choice(2)},
                    {"Width", number(10)}, {"Height", number(2)}}),
            placed("hint_zone", 1, 5,
                {{"Script", text("hint door left")}, {"Button (left)", choice(9)}, {"Width", number(8)},
                    {"Height", number(2)}, pitSeen, {"Invert flag check", number(1)}}),
            placed("bg_changer", 11, 8, {{"Style", choice(4)}, {"Width", number(5)}}),
            placed("bg_changer", 16, 7, {{"Style", choice(1)}, {"Width", number(2)}}),
            // Rubble on the far ground by the wall, and the map relic before it: owning it opens the
            // world map and the inventory.
            placed("tile_pile", 38, 6, {{"Render ID", number(292)}}),
            placed("relic", 37, 6, {{"Relic", text("automap")}}),
        };
    }
    if (stage == "w1") {
        return {
            placed("trigger_meta", 12, 7, {{"Sequence", text("lcr")}}),
            // Rubble on the ground before the hedge.
            placed("tile_pile", 9, 7),
        };
    }
    return {};
}

// The last stored number of a kind with no editor rows (the shell's direction), set as a level
// file would carry it.
void setLastStoredNumber(Objects::GameObject& object, int32_t value)
{
    SerialFieldList list = object.fields();
    if (list.size() > 0 && list[list.size() - 1].type == SerialInt32)
        *static_cast<int32_t*>(list[list.size() - 1].target) = value;
}

// w2's far ledge, met on the way round the flooded cave: a chest to open by standing on it, a
// bomb whose fuse starts once the player comes near, a rolling bomb that rolls along the ledge
// and turns at the wall, and a shell above that falls onto the ledge and bursts there.
std::vector<ObjectRecord> bombsAndChests(const std::string& stage)
{
    if (stage != "w2")
        return {};
    return {
        placed("basic_chest", 29, 6),
        placed("basic_bomb", 27, 6),
        placed("rolling_bomb", 25, 6),
        placed("shell_bomb", 26, 1, {}, [](Objects::GameObject& o) { setLastStoredNumber(o, 3); }),
    };
}

// What keeps the stages alive around the player. op01: motes drift over the start, drops fall from
// the ceiling into the first pit, sparks fly over the grinder, a butterfly rests left of the start
// (walk onto it and it flees), a firefly hovers over the start, a frog sits past the pit and a
// mouse by the far post; w2: drops fall from the cave's ceiling into the flood.
std::vector<ObjectRecord> ambientLife(const std::string& stage)
{
    const auto critter = [](const char* kindName, int32_t col, int32_t row, const char* animation,
                             const std::vector<Setting>& settings = {}) {
        return placed(kindName, col, row, settings, [animation](Objects::GameObject& object) {
            if (auto* deco = dynamic_cast<AnimeDeco*>(&object))
                deco->animationName = animation;
        });
    };
    const Setting often[]
        = {{"Minimum spawn interval\n(in ticks)", number(2)}, {"Maximum spawn interval\n(in ticks)", number(6)}};
    if (stage == "op01") {
        return {
            placed("fx_motes", 2, 2,
                {{"Minimum spawn interval\n(in ticks)", number(1)}, {"Maximum spawn interval\n(in ticks)", number(2)},
                    {"Width", number(8)}, {"Height", number(4)}, {"Margin", number(4)}}),
            placed(
                "fx_drips", 9, 0, {often[0], {"Maximum spawn interval\n(in ticks)", number(12)}, {"Width", number(4)}}),
            placed("fx_sparks", 26, 6,
                {{"Minimum spawn interval\n(in ticks)", number(1)}, {"Maximum spawn interval\n(in ticks)", number(4)},
                    {"Width", number(3)}, {"Height", number(2)}, {"Y Offset", number(8)}}),
            placed("butterfly", 2, 6),
            critter("critter_backest", 6, 4, "firefly"),
            critter("critter_back", 21, 6, "frog", {{"X offset", number(-6)}}),
            critter("critter_front", 35, 6, "mouse", {{"Flip X", number(1)}}),
        };
    }
    if (stage == "w2")
        return {placed("fx_drips", 8, 0, {{"Width", number(16)}, {"Y Offset", number(-8)}})};
    return {};
}

// w2, the last stage of the way op01, w1, w2, ends with the stage-end item one step down the left
// slope of the cave: its sequence keeps the item standing at the marker "stage_end". Reaching it
// shows the results panel and records w2 as finished; the use button leads back to op01.
std::vector<ObjectRecord> stageEnd(const std::string& stage)
{
    if (stage != "w2")
        return {};
    return {
        sequence("demo_stage_end"),
        marker("stage_end", 8, 8),
    };
}

// The hall of shrines holds a lore terminal between its first two shrines and, on the wall above,
// the promo screen (shown only while the story flag "ravazodure_open" is set and the feedback server
// sent a gem total; the demo build names no server, so there it leaves at once).
std::vector<ObjectRecord> terminals(const std::string& stage)
{
    if (stage != "fast_travel")
        return {};
    return {
        placed("lore", 7, 6,
            {{"Head Tag", text("lore h op01 shaft")}, {"Body Tag", text("lore b op01 shaft")},
                {"Lore Idx", number(0)}}),
        placed("lore", 11, 6,
            {{"Head Tag", text("")}, {"Body Tag", text("lore b w1 ledge")}, {"Lore Idx", number(1)},
                {"Style", choice(2)}}),
        placed("promo_screen", 6, 2),
    };
}

// w2, the flooded cave: a waterfall pours from the ceiling past the end of the start ledge onto
// the cave's left slope, a fainter one far off behind the right slope (the one whose sound goes
// on), and a still pool fills the narrow of the funnel above the flood.
std::vector<ObjectRecord> water(const std::string& stage)
{
    if (stage != "w2")
        return {};
    return {
        placed("waterfall_back", 9, 1, {{"Width", number(1)}, {"Height", number(9)}}),
        placed("waterfall_backest", 22, 1, {{"Width", number(2)}, {"Height", number(9)}, {"Shorten By", number(4)}}),
        placed("static_water", 14, 12, {{"Width", number(4)}, {"Height", number(2)}, {"Height Offset", number(6)}}),
    };
}

// w2 is a deep, dark cave lit by its fixtures (data/objdefs/lights). Light bars on the walls by
// both ledges; wall torches flickering on the slopes (one by the pool, one on the far slope's top); flood lamps on the
// slopes that light up when the player steps down into the cave (a flag trigger on the first step); hung bulbs under
// the ceiling; glowing mushrooms on the slopes; candles at the start, a lantern on the far slope's top step, a
// flashlight lying at the end of the far ledge, its beam along the ledge's chest and bombs; a searchlight cone from the
// far top corner; an exit sign at the pit's way out (under the flood), a blue light under the water, the pit's rock lit
// by a tile watcher (until it is dug) and an ambient zone tinting the pit; and buried in the dirt a mushroom and a lamp
// that shine once they are dug out.
std::vector<ObjectRecord> lightFixtures(const std::string& stage)
{
    if (stage != "w2")
        return {};
    const auto style = [](const char* name) { return Setting {"Style", text(name)}; };
    const Setting lampFlag {"Enabled by Flag\n", text("%w2_lamps")};
    return {
        placed("trig_flag_set", 7, 7, {{"Flag", text("%w2_lamps")}, {"Set To", number(1)}}),
        placed("light_deco", 1, 3, {style("Tech Bar, Left")}),
        placed("light_deco", 30, 3, {style("Tech Bar, Right")}),
        placed("light_fixture", 13, 13, {style("Wall Torch")}),
        placed("light_fixture", 23, 8, {style("Wall Torch")}),
        placed("light_fixture", 10, 10, {style("Mine Flood, Pole"), lampFlag}),
        placed("light_fixture", 21, 10, {style("Mine Flood, Pole"), lampFlag}),
        placed("light_deco", 5, 1, {style("Mine Bulb, Large Hung"), lampFlag}),
        placed("light_deco", 28, 1, {style("Mine Bulb, Small Hung"), lampFlag}),
        placed("light_deco", 12, 12, {style("Mushroom, Large")}),
        placed("light_deco", 19, 12, {style("Mushroom, Small")}),
        placed("light_fixture", 24, 7, {style("Lantern")}),
        placed("light_fixture", 1, 6, {style("Candle Cluster")}),
        placed("light_deco", 30, 6, {style("Flashlight, Left")}),
        placed("light_point", 29, 2,
            {{"Type", choice(1)}, {"Start (Deg, 0 is right)", number(100)}, {"End (Deg)", number(160)},
                {"Radius", number(520)}, {"Height", number(40)}, {"Red", number(170)}, {"Green", number(170)},
                {"Blue", number(140)}}),
        placed("light_fixture", 16, 15, {style("Exit Sign")}),
        placed("light_point", 16, 12,
            {{"Red", number(40)}, {"Green", number(120)}, {"Blue", number(220)}, {"Radius", number(320)}}),
        placed("light_tile_watcher", 16, 16,
            {{"Red", number(90)}, {"Green", number(160)}, {"Blue", number(255)}, {"Radius", number(180)},
                {"Y Off", number(-16)}}),
        placed("light_amb_zone", 15, 14,
            {{"Red", number(30)}, {"Green", number(80)}, {"Blue", number(100)}, {"Radius", number(260)}}),
        placed("light_fixture_under", 4, 10, {style("Mushroom, Medium")}),
        placed("light_under", 27, 10, {{"Red", number(255)}, {"Green", number(190)}, {"Blue", number(90)}}),
    };
}

// Sets the stored fields of a block spawner to the cell it stands on in the map being placed, as
// the level editor leaves a spawner it placed over a tile: the type, the four crusts, the health
// and the seven state bytes.
void storeCellUnder(Objects::GameObject& object)
{
    if (!placingStage || !placingStage->tiles().contains(object.col, object.row))
        return;
    const TileCell cell = placingStage->tiles().tileAt(object.col, object.row);
    SerialFieldList list = object.fields();
    if (list.size() != 13)
        return;
    *static_cast<uint16_t*>(list[0].target) = cell.type;
    for (size_t i = 0; i < 4; ++i)
        *static_cast<uint8_t*>(list[1 + i].target) = cell.crust[i];
    *static_cast<uint16_t*>(list[5].target) = cell.health;
    const uint8_t bytes[]
        = {cell.fallCounter, cell.fillTag, cell.image, cell.blendImage, cell.spare, cell.state2, cell.state};
    for (size_t i = 0; i < std::size(bytes); ++i)
        *static_cast<uint8_t*>(list[6 + i].target) = bytes[i];
}

// The hall of shrines, the end of the route: the results panel hangs over its first cells, far enough
// from the credits at the gallery's end that the two are never in view together. The gallery past
// the hall's doors: walking in lights its lamps (a counter each entry raises) and walking on to
// the credits dims them again (one that lowers it); the use button lights a hung lamp, a stomp on
// the floor further on makes the floor glow, and the hall's shrines light their own lamp from the start (a
// trigger that finds them lying in its area). A waterfall pours in front of the path, a column top
// stands far behind it; bounce mushrooms grow out of the walls and the ceiling out of reach. The
// dirt at the foot of the waterfall grows back once after it is dug, and a trigger notes the dig.
// The cast of the demo's characters sits along the gallery. Then the credits, while the player stands under them, and
// at the far wall the hall's last scene, which ends the demo world.
std::vector<ObjectRecord> hallGallery(const std::string& stage)
{
    if (stage != "fast_travel")
        return {};
    const auto style = [](const char* name) { return Setting {"Style", text(name)}; };
    const auto enabledBy = [](const char* flag) { return Setting {"Enabled by Flag\n", text(flag)}; };
    return {
        // The results panel over the hall's first cells: kept in view, it stops at the view's left
        // edge, above the player and clear of the HUD's badges at the view's top right.
        sequence("result_screen", 2),
        marker("result_screen", 1, 1, 9, 4),
        sequence("demo_credits", 3),
        marker("credits", 33, 1, 9, 6),
        placed("trig_flag_inc", 20, 4, {{"Flag", text("%gallery_lamps")}, {"Width", number(1)}, {"Height", number(3)}}),
        placed("trig_flag_dec", 32, 4, {{"Flag", text("%gallery_lamps")}, {"Width", number(1)}, {"Height", number(3)}}),
        placed("light_fixture", 20, 5, {style("Wall Torch"), enabledBy("%gallery_lamps")}),
        placed("light_fixture", 31, 5, {style("Wall Torch"), enabledBy("%gallery_lamps")}),
        placed("trig_intr_flag_set", 24, 6, {{"Flag", text("%panel_lamp")}, {"Set To", number(1)}}),
        placed("hint_zone", 23, 6,
            {{"Script", text("hint lamp")}, {"Button (left)", choice(9)}, {"Width", number(3)}, {"Height", number(1)}}),
        placed("light_deco", 25, 1, {style("Mine Bulb, Large Hung"), enabledBy("%panel_lamp")}),
        placed("trig_stomp_flag_set", 27, 6, {{"Flag", text("%floor_glow")}, {"Set To", number(1)}}),
        placed("hint_zone", 27, 6,
            {{"Script", text("hint stomp")}, {"Button (left)", choice(10)}, {"Width", number(1)},
                {"Height", number(1)}}),
        placed("light_point", 27, 6,
            {{"Red", number(120)}, {"Green", number(220)}, {"Blue", number(160)}, {"Radius", number(200)},
                enabledBy("%floor_glow")}),
        placed("trig_obj_flag_set", 5, 6,
            {{"Flag", text("%shrines_lit")},
                {"Triggering Object type\n(Blank for all objects)", text("portal_fast_travel")}, {"Set To", number(1)},
                {"Width", number(9)}, {"Height", number(1)}}),
        placed("light_deco", 9, 1, {style("Mine Bulb, Small Hung"), enabledBy("%shrines_lit")}),
        placed("waterfall_front", 30, 1, {{"Width", number(1)}, {"Height", number(6)}}),
        still("deco_static_backest", 28, 4, "prefab", "column_top.png"),
        placed("block_spawner", 30, 7, {}, storeCellUnder),
        placed("trig_block_flag_set", 30, 7,
            {{"Flag", text("$demo_dug_by_the_falls")}, {"Triggering Block type\n(Blank for all blocks)", text("")},
                {"Set To", number(1)}, {"Trigger while the block is not there", number(1)}}),
        placed("mushboom_right", 1, 3),
        placed("mushboom_left", 42, 2),
        placed("mushboom_down", 37, 1),
        // A signboard far behind the credits, and the cast sitting along the gallery to see the
        // player off.
        placed("nineslice_backest", 35, 2, {{"Style", text("signboard")}, {"Width", number(4)}, {"Height", number(2)}}),
        character("miner_hildi", 21, 6, {}),
        character("miner_macoran", 26, 6, {}),
        character("miner_grayson", 28, 6, {}),
        character("miner_rederix", 29, 6, {}),
        character("npc_matheson", 31, 6, {}),
        character("npc_mowg", 33, 6, {}),
        character("npc_swartz", 34, 6, {}),
        character("npc_adrick", 35, 6, {}),
        character("npc_cletus", 36, 6, {}),
        character("npc_porcino", 38, 6, {}),
        character("npc_fisher", 39, 6, {}),
        character("npc_cultist", 40, 6, {}),
    };
}

// A stop of the rival's route with its links, as the level editor's widget leaves them.
ObjectRecord waypoint(
    int32_t col, int32_t row, int32_t id, const char* action, const char* direction, const std::string& flag = "")
{
    return placed("rival_waypoint", col, row,
        {{"Action", text(action)}, {"Direction", text(direction)}, {"Flag", text(flag)}},
        [id](Objects::GameObject& object) {
            if (auto* stop = dynamic_cast<Objects::NPCRivalWaypoint*>(&object)) {
                stop->id = id;
                stop->next = id + 1;
            }
        });
}

// op01's first pit: the rival drops in at its floor as the stage starts, stomps, pokes the right
// wall once, then digs a pocket into it and steps in, walks back and waits until the player has
// seen w1, and digs down through the floor. Archer works at the pit's left end. The player
// dropping in at the left edge starts "demo_op01_pit": the rival walks over to archer and the
// player steps to the edge, facing them.
std::vector<ObjectRecord> rivalAndRoute(const std::string& stage)
{
    if (stage != "op01")
        return {};
    return {
        placed("miner_rival", 13, 8),
        waypoint(13, 8, 0, "Stomp", "None"),
        waypoint(15, 8, 1, "Dig Once (poke)", "Right"),
        waypoint(15, 8, 2, "Dig Though (destroy)", "Right"),
        waypoint(16, 8, 3, "Nothing", "None"),
        waypoint(14, 8, 4, "Wait for a Flag", "None", "visited_w1"),
        waypoint(14, 8, 5, "Dig Though (destroy)", "Down"),
        waypoint(14, 9, 6, "Nothing", "None"),
        character("npc_archer", 11, 8, {{"Facing:\n1=Right 2=Left", choice(0)}}),
        cutsceneTrigger("demo_op01_pit", 9, 7, 2, 2),
    };
}

// The opening scene of "op_opening": its sequence, the two heroes' start cells and character
// panels, the landmine strip under the whole ground from wall to wall (the sweep starts at the
// hero's wall, so a hero who walks on to the far wall still has the ground blown away underfoot),
// the flag triggers the scene waits for (a few steps from either start the hero grows curious,
// stepping onto the middle of the ground lights the fuses, and the hollow under it reports the
// fall). In "op_falling_free", where the fall lands: the thud of the landing (a jolt of the screen,
// dust in front, behind and far behind), a hint that the door on the right leads on, and the door
// on to "op01".
std::vector<ObjectRecord> openingScene(const std::string& stage)
{
    if (stage == "op_opening") {
        return {
            sequence("opening_01"),
            marker("fred_start", 5, 6, 1, 1),
            marker("hildi_start", 34, 6, 1, 1),
            // Each hero's panel stands beside the hero, on the side it faces, so the hero being
            // chosen stays in view under the panel's row.
            marker("fred_box", 8, 1, 6, 4),
            marker("hildi_box", 26, 1, 6, 4),
            marker("landmines", 1, 7, 38, 2),
            flagTrigger("%curious", 9, 6, 1, 1),
            flagTrigger("%curious", 30, 6, 1, 1),
            flagTrigger("%ignite", 12, 6, 16, 1),
            flagTrigger("%fell", 1, 11, 38, 2),
            // The hollow's far end leads down into the falling cave too, so the world map joins the
            // two stages; the fall under the strip changes the stage before a hero could walk there.
            placed("portal_exit", 37, 12, {{"Level", text("op_falling_free")}}),
        };
    }
    if (stage == "op_falling_free")
        return {
            door(16, 6, "op01"),
            placed("portal_entry", 3, 6, {{"Source Level", text("op_opening")}}),
            placed("cutscene", 1, 1, {{"Filename", text("demo_falling_land")}}),
            animated("effect_front", 3, 6, "fx", "impact"),
            animated("effect_back", 4, 6, "fx", "run_dust"),
            animated("effect_backest", 8, 3, "fx", "explosion"),
            placed("hint_zone", 2, 5,
                {{"Script", text("hint door")}, {"Button (left)", choice(9)}, {"Width", number(13)},
                    {"Height", number(2)}}),
        };
    return {};
}

} // namespace

namespace {

// A point light's colour and reach.
struct LampLight
{
    int32_t red, green, blue, radius;
};
constexpr LampLight kStopLamp {255, 220, 140, 200};
constexpr LampLight kHallLamp {200, 185, 150, 420};

ObjectRecord lamp(int32_t col, int32_t row, const LampLight& light)
{
    return placed("light_point", col, row,
        {{"Red", number(light.red)}, {"Green", number(light.green)}, {"Blue", number(light.blue)},
            {"Radius", number(light.radius)}});
}

} // namespace

// The stages' compiled sequences where a player meets them. The shrine hall has a door to the
// lift hall, whose cage (two stops in the shaft, the spindle above) carries the player from the
// floor to the ledge, over the hall with the results panel; the small title shows as the hall is entered, and a
// door on the ledge leads to the collapsing cave, whose explosions stop at a return to its post.
// The doomsday clock runs when op01's pearl is taken.
std::vector<ObjectRecord> stageSequenceObjects(const std::string& stage)
{
    if (stage == "fast_travel")
        return {door(16, 6, "lift_hall")};
    if (stage == "lift_hall")
        return {
            placed("checkpoint", 5, 17, {{"Style", number(1)}}),
            door(2, 17, "mine_puzzles"),
            door(4, 17, "fast_travel", 2),
            marker("cage_stop", 9, 17),
            // The call point: a hint with the use button while the player stands at the bottom
            // stop, and a lamp just over it and over the top stop.
            placed("hint_zone", 8, 17,
                {{"Script", text("hint cage")}, {"Button (left)", choice(9)}, {"Width", number(3)},
                    {"Height", number(1)}}),
            lamp(9, 16, kStopLamp),
            lamp(9, 5, kStopLamp),
            // Hall lamps along the shaft and under the ledge, so the hall's walls read too.
            lamp(4, 12, kHallLamp),
            lamp(16, 12, kHallLamp),
            lamp(25, 13, kHallLamp),
            lamp(18, 3, kHallLamp),
            marker("cage_stop", 9, 6),
            marker("spindle", 9, 1),
            // The results panel hangs in the hall below the ledge, right of the shaft: kept in view
            // it stays right of the cage and the floor's stops, and under a player on the ledge.
            marker("result_screen", 16, 11, 9, 4),
            sequence("cage_elevator", 1),
            sequence("result_screen", 2),
            sequence("minititle", 3),
            door(26, 6, "collapse"),
        };
    if (stage == "collapse")
        return {
            placed("checkpoint", 5, 6, {{"Style", number(0)}}),
            door(2, 6, "lift_hall"),
            door(21, 6, "boss01", 1),
            sequence("explosions"),
        };
    return {};
}

namespace {

// The scripted stages' sequences and what they work on. "w1": the gate rumble, whose lever marker
// lies past the first crate and whose gate marker covers the wall of blue phase blocks further on
// (placed solid while the blue switch is 0): pushing the crate onto the lever shakes the ground and
// opens the wall; a cutscene trigger a few steps from the start runs "demo_w1_red_wall", which
// opens the red wall at the far right a moment later (at once in a save that saw it open before).
// "op_rocket": the lift-off, with the rocket's pad marker on the ground by the rock, the door back
// to the boss stage and, in the sky's far corner out of the player's reach, the way up the rocket
// takes (so the world map joins the two stages). "office_vault": the crash, with the rocket's
// marker in the shaft, the dirt it breaks through ("destroy"), the vault's chamber ("vault"), the
// cell where the rocket sets the hero down and, in the chamber, the door on to the hall of shrines.
std::vector<ObjectRecord> scriptedStageObjects(const std::string& stage)
{
    if (stage == "w1")
        return {
            sequence("demo_gate_rumble"),
            marker("gate_lever", 11, 4, 2, 4),
            marker("gate", 21, 5, 1, 3),
            placed("trigger_cutscene", 6, 5,
                {{"Filename", text("demo_w1_red_wall")}, {"Trigger every entry", number(0)}, {"Width", number(1)},
                    {"Height", number(3)}}),
        };
    if (stage == "op_rocket")
        return {
            sequence("opening_03"),
            marker("rocket", 22, 7),
            door(1, 7, "boss01"),
            placed("portal_exit", 1, 1, {{"Level", text("office_vault")}}),
        };
    if (stage == "office_vault")
        return {
            sequence("opening_04"),
            marker("rocket", 11, 1),
            marker("destroy", 11, 4, 4, 3),
            marker("vault", 11, 8, 8, 2),
            placed("portal_entry", 12, 3, {{"Source Level", text("op_rocket")}}),
            door(18, 9, "fast_travel", 2),
        };
    return {};
}

} // namespace

std::vector<ObjectRecord> demoStageObjects(ObjectHost& placing, const std::string& stage)
{
    placingStage = &placing;
    std::vector<ObjectRecord> records = scriptedStageObjects(stage);
    std::vector<ObjectRecord> posts = checkpointPosts(stage);
    records.insert(records.end(), posts.begin(), posts.end());
    std::vector<ObjectRecord> others = stageObjectsBesidePosts(stage);
    records.insert(records.end(), others.begin(), others.end());
    std::vector<ObjectRecord> prefabs = prefabDecorations(stage);
    records.insert(records.end(), prefabs.begin(), prefabs.end());
    std::vector<ObjectRecord> scripted = cutsceneStageObjects(stage);
    records.insert(records.end(), scripted.begin(), scripted.end());
    std::vector<ObjectRecord> bounds = boundsAndPickups(stage);
    records.insert(records.end(), bounds.begin(), bounds.end());
    std::vector<ObjectRecord> dangers = hazards(stage);
    records.insert(records.end(), dangers.begin(), dangers.end());
    std::vector<ObjectRecord> zones = stageZones(stage);
    records.insert(records.end(), zones.begin(), zones.end());
    std::vector<ObjectRecord> sequences = stageSequenceObjects(stage);
    records.insert(records.end(), sequences.begin(), sequences.end());
    std::vector<ObjectRecord> bombs = bombsAndChests(stage);
    records.insert(records.end(), bombs.begin(), bombs.end());
    std::vector<ObjectRecord> ambient = ambientLife(stage);
    records.insert(records.end(), ambient.begin(), ambient.end());
    std::vector<ObjectRecord> readable = terminals(stage);
    records.insert(records.end(), readable.begin(), readable.end());
    std::vector<ObjectRecord> pools = water(stage);
    records.insert(records.end(), pools.begin(), pools.end());
    std::vector<ObjectRecord> ending = stageEnd(stage);
    records.insert(records.end(), ending.begin(), ending.end());
    std::vector<ObjectRecord> lights = lightFixtures(stage);
    records.insert(records.end(), lights.begin(), lights.end());
    std::vector<ObjectRecord> rival = rivalAndRoute(stage);
    records.insert(records.end(), rival.begin(), rival.end());
    std::vector<ObjectRecord> opening = openingScene(stage);
    records.insert(records.end(), opening.begin(), opening.end());
    std::vector<ObjectRecord> gallery = hallGallery(stage);
    records.insert(records.end(), gallery.begin(), gallery.end());
    placingStage = nullptr;
    return records;
}
