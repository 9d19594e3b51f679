// Tile definitions read from files in a temporary folder, the name tables and the dispatch by type.
#include "tiles/TileDefs.h"

#include "characters/Miner.h"
#include "core/FileUtil.h"
#include "core/json/JsonReader.h"
#include "support/AsciiTileMap.h"
#include "support/LogCapture.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenario.h"
#include "tiles/BlockBehaviourTable.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An action and a reaction that answer a fixed number and count their calls, so a test can tell
// which behaviour a slot holds.
struct Answering : Block::Action
{
    explicit Answering(int value)
        : answer(value)
    {
    }
    int act(TileMap&, int, int) override { return answer; }
    int answer;
};

struct AnsweringReaction : Block::Reaction
{
    explicit AnsweringReaction(int value)
        : answer(value)
    {
    }
    int react(TileMap&, int, int, BlockReactionArgs& args) override { return answer + args.amount; }
    int answer;
};

BlockRegistry answeringRegistry()
{
    BlockRegistry registry;
    registry.registerAction(NameHash("answer_7"), [] { return std::make_unique<Answering>(7); });
    registry.registerAction(NameHash("answer_8"), [] { return std::make_unique<Answering>(8); });
    registry.registerReaction(NameHash("react_100"), [] { return std::make_unique<AnsweringReaction>(100); });
    return registry;
}

} // namespace

TEST(TileDefsTest, NameTablesAreExactAndCaseSensitive)
{
    EXPECT_EQ(tilePhaseByName("init"), 0);
    EXPECT_EQ(tilePhaseByName("think"), 3);
    EXPECT_EQ(tilePhaseByName("Think"), -1);
    EXPECT_EQ(tileTriggerByName("impact"), 0);
    EXPECT_EQ(tileTriggerByName("occupied"), 10);
    EXPECT_EQ(tileTriggerByName("drill"), 12);
    EXPECT_EQ(tileTriggerByName("breaktile"), -1);
    EXPECT_EQ(tileMaterialByName("dirt"), TileMaterial::Dirt);
    EXPECT_EQ(tileMaterialByName("metal"), TileMaterial::Metal);
    EXPECT_EQ(tileMaterialByName("Stone"), -1);
    EXPECT_EQ(tileSmoothnessByName("cloudy"), TileSmoothness::Cloudy);
    EXPECT_EQ(tileSmoothnessByName(""), -1);
}

TEST(TileDefsTest, MemberKeysFillTheDefinition)
{
    const BlockRegistry registry = answeringRegistry();
    LogCapture log;
    ScopedTileDefs defs(R"({
        "mud": {"BlockGUID": 3, "Height": 2, "ImageIDs": [64, 65, 66], "Material": "dirt",
                "Smoothness": "lumpy", "Transparent": true, "Unknown": 5,
                "Actions": {"think": "answer_7", "Think": "answer_8", "sleep": "answer_8"},
                "Reactions": {"impact": "react_100"}},
        "odd": {"BlockGUID": 4, "ImageIDs": [5], "Material": "Stone", "Smoothness": "glassy", "Height": "x"},
        "noimages": {"BlockGUID": 5, "ImageIDs": 12}
    })",
        registry);
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    ASSERT_EQ(tileDefCount(), 6u);

    const TileDef& mud = tileDef(3);
    EXPECT_EQ(mud.name, "mud");
    EXPECT_EQ(mud.Height, 2);
    EXPECT_EQ(mud.imageCount, 3);
    EXPECT_EQ(mud.ImageIDs[2], 66);
    EXPECT_EQ(mud.ImageIDs[3], kNoTileImage);
    EXPECT_EQ(mud.material, TileMaterial::Dirt);
    EXPECT_EQ(mud.smoothness, TileSmoothness::Lumpy);
    EXPECT_TRUE(mud.Transparent);

    const TileDef& odd = tileDef(4);
    EXPECT_EQ(odd.ImageIDs[0], 5);
    EXPECT_EQ(odd.imageCount, 1);
    for (int i = 1; i < kTileImageSlots; ++i)
        EXPECT_EQ(odd.ImageIDs[i], kNoTileImage) << i;
    EXPECT_EQ(odd.material, TileMaterial::Metal); // a capital letter is another name
    EXPECT_EQ(odd.smoothness, TileSmoothness::Sharp);
    EXPECT_EQ(odd.Height, 0);
    EXPECT_FALSE(odd.Transparent);
    EXPECT_EQ(tileDef(5).imageCount, 0);

    // Behaviours by slot: "Think" and "sleep" are not phases; empty slots hold the plain behaviour.
    TileMap map = tileMapFromAscii("mo", TileLegend().add('m', "mud").add('o', "odd"));
    EXPECT_EQ(tileAct(map, 0, 0, TilePhase::Think), 7);
    EXPECT_EQ(tileAct(map, 0, 0, TilePhase::Init), 0);
    EXPECT_EQ(tileReact(map, 0, 0, TileTrigger::Impact, BlockReactionArgs {5, 1, 1}), 105);
    EXPECT_EQ(tileReact(map, 0, 0, TileTrigger::Occupied, BlockReactionArgs {7, 0, 0}), 0);
    EXPECT_EQ(tileAct(map, 1, 0, TilePhase::Think), 0);
    for (const auto& action : mud.actions)
        EXPECT_NE(action, nullptr);
    for (const auto& reaction : mud.reactions)
        EXPECT_NE(reaction, nullptr);
}

TEST(TileDefsTest, TheFirstDefinitionOfATypeWinsAcrossFiles)
{
    ScopedTileDefs defs({
        {"b.json", R"({"later": {"BlockGUID": 7, "Height": 2}, "beta": {"BlockGUID": 8}})"},
        {"a.json", R"({"first": {"BlockGUID": 7, "Height": 1}, "first": {"BlockGUID": 7, "Height": 3}})"},
        {"notes.txt", R"({"ignored": {"BlockGUID": 9}})"},
    });
    EXPECT_EQ(tileDefCount(), 9u);
    EXPECT_EQ(tileDef(7).name, "first");
    EXPECT_EQ(tileDef(7).Height, 1);
    EXPECT_EQ(tileTypeByName("first"), 7);
    EXPECT_EQ(tileTypeByName("later"), 0);
    EXPECT_EQ(tileTypeByName("beta"), 8);
    EXPECT_EQ(tileTypeByName("ignored"), 0);
    EXPECT_EQ(tileTypeByName("never defined"), 0);
}

TEST(TileDefsTest, TheTableGrowsToTheLargestTypeWithEmptyDefinitionsBetween)
{
    ScopedTileDefs defs(R"({
        "a": {"BlockGUID": 1}, "b": {"BlockGUID": 2}, "c": {"BlockGUID": 9},
        "far": {"BlockGUID": 40},
        "untyped": {"Height": 4},
        "dropped": {"BlockGUID": 65535},
        "wrapped": {"BlockGUID": 65537}
    })");
    // 65537 keeps its low 16 bits: type 1, which "a" already holds.
    ASSERT_EQ(tileDefCount(), 41u);
    for (uint16_t t : {uint16_t(10), uint16_t(25), uint16_t(39)}) {
        EXPECT_TRUE(tileDef(t).name.empty()) << t;
        EXPECT_EQ(tileDef(t).imageCount, 0) << t;
        EXPECT_EQ(tileDef(t).material, TileMaterial::Metal) << t;
    }
    EXPECT_EQ(tileDef(40).name, "far");
    EXPECT_EQ(tileTypeByName("untyped"), 0);
    EXPECT_EQ(tileTypeByName("dropped"), 0);
    EXPECT_EQ(tileTypeByName("wrapped"), 0);
    EXPECT_EQ(tileDef(1).name, "a");

    // A gap's behaviours do nothing, as do those of a type past the table.
    TileMap map = tileMapFromAscii("xy", TileLegend().add('x', uint16_t(25)).add('y', uint16_t(900)));
    EXPECT_EQ(tileAct(map, 0, 0, TilePhase::Think), 0);
    EXPECT_EQ(tileReact(map, 1, 0, TileTrigger::Occupied, BlockReactionArgs {7, 0, 0}), 0);
    EXPECT_TRUE(tileName(900).empty());
    EXPECT_EQ(tileImageId(900, 0), kNoTileImage);
}

TEST(TileDefsTest, ARootWithManyMembersGrowsTheTableToItsMemberCount)
{
    ScopedTileDefs defs(R"([{"BlockGUID": 2}, {"Height": 1}, {"Height": 1}, {"Height": 1}, {"Height": 1}])");
    EXPECT_EQ(tileDefCount(), 5u);
    // Array members have empty names, so a later nameless definition of the type replaces them.
    EXPECT_TRUE(tileDef(2).name.empty());
}

TEST(TileDefsTest, DispatchOutsideTheMapReachesTypeZero)
{
    const BlockRegistry registry = answeringRegistry();
    ScopedTileDefs defs(
        R"({"air": {"BlockGUID": 0, "Actions": {"think": "answer_8"}}, "rock": {"BlockGUID": 1}})", registry);
    TileMap map = tileMapFromAscii("r", TileLegend().add('r', "rock"));
    EXPECT_EQ(tileAct(map, 0, 0, TilePhase::Think), 0);
    EXPECT_EQ(tileAct(map, -1, 0, TilePhase::Think), 8);
    EXPECT_EQ(tileAct(map, 0, 5, TilePhase::Think), 8);
}

TEST(TileDefsTest, BadFilesAreSkippedWithAWarning)
{
    LogCapture log;
    ScopedTileDefs defs({
        {"a.json", "this is not json"},
        {"b.json", R"({"kept": {"BlockGUID": 1, "ImageIDs": [1, 2000, 65535, 3]}})"},
        {"c.json", R"({"many": {"BlockGUID": 2, "ImageIDs": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,
                                                              20,21,22,23,24,25,26,27,28,29,30,31,32,33]}})"},
    });
    EXPECT_TRUE(log.contains("a.json: not a JSON array or object")) << log.joined();
    EXPECT_TRUE(log.contains("image id 2000 lies past the tiles sheet")) << log.joined();
    EXPECT_TRUE(log.contains("\"ImageIDs\" lists 34 images; the first 32 are kept")) << log.joined();
    EXPECT_EQ(tileTypeByName("kept"), 1);
    const TileDef& kept = tileDef(1);
    EXPECT_EQ(kept.imageCount, 4);
    EXPECT_EQ(kept.ImageIDs[1], kNoTileImage);
    EXPECT_EQ(kept.ImageIDs[2], kNoTileImage);
    EXPECT_EQ(kept.ImageIDs[3], 3);
    const TileDef& many = tileDef(2);
    EXPECT_EQ(many.imageCount, 32);
    EXPECT_EQ(many.ImageIDs[31], 31);
    EXPECT_EQ(many.imageId(32), kNoTileImage);
    EXPECT_EQ(many.imageId(-1), kNoTileImage);
}

TEST(TileDefsTest, AHugeTypeNumberOrMemberCountStopsAtTheTypeRange)
{
    std::string members = "[";
    for (int i = 0; i < 70000; ++i)
        members += i ? ",0" : "0";
    members += "]";
    ScopedTileDefs defs(members);
    EXPECT_EQ(tileDefCount(), kMaxTileDefs);
}

// The definitions the game ships: every file loads without a warning, and every behaviour, phase
// and trigger they name exists, so a misspelt name cannot silently become a tile that does nothing.
TEST(TileDefsTest, TheShippedDefinitionsNameOnlyKnownBehaviours)
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string folder = std::string(source) + "/data/tiledefs";
    const auto files = listFolderSorted(folder, ".json");
    ASSERT_FALSE(files.empty());
    std::size_t definitions = 0;
    for (const auto& file : files) {
        const auto bytes = readWholeFile(folder + "/" + file);
        ASSERT_TRUE(bytes) << file;
        const JsonNode root = parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        for (const JsonNode& def : root) {
            ++definitions;
            for (const JsonNode& key : def) {
                const bool actions = key.name() == "Actions";
                if (!actions && key.name() != "Reactions")
                    continue;
                for (const JsonNode& slot : key) {
                    const std::string where = file + ": " + std::string(def.name()) + "." + std::string(slot.name());
                    EXPECT_GE(actions ? tilePhaseByName(slot.name()) : tileTriggerByName(slot.name()), 0) << where;
                    const auto* row = findBlockBehaviour(slot.asString());
                    ASSERT_NE(row, nullptr) << where << " names " << slot.asString();
                    EXPECT_EQ(row->kind, actions ? BlockKind::Action : BlockKind::Reaction) << where;
                }
            }
        }
    }

    LogCapture log;
    loadTileDefsFrom(folder, BlockRegistry::instance());
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    std::size_t named = 0;
    for (std::size_t t = 0; t < tileDefCount(); ++t) {
        if (!tileDef(uint16_t(t)).name.empty()) {
            ++named;
            EXPECT_EQ(tileTypeByName(tileDef(uint16_t(t)).name), t);
            for (int i = 0; i < tileDef(uint16_t(t)).imageCount; ++i)
                EXPECT_NE(tileImageId(uint16_t(t), i), kNoTileImage) << tileDef(uint16_t(t)).name;
        }
    }
    EXPECT_EQ(named, definitions); // no two definitions share a type
    EXPECT_EQ(tileTypeByName("dirt"), 1);
    loadTileDefsFrom("/nonexistent-tiledefs", BlockRegistry::instance());
}

TEST(TileDefsTest, BehavioursBoundIntoALoopAreCutOffWithAWarning)
{
    // Each definition binds a behaviour under a trigger that the behaviour fires again on its own
    // cell, directly or through another slot.
    struct Case
    {
        const char* reactions;
        TileTrigger trigger;
        const char* warning;
    };
    const Case cases[] = {
        {R"("impact": "impact_explode_heavy")", TileTrigger::Impact, "trigger 0 of type 1"},
        {R"("impact": "impact_default", "damage": "impact_default")", TileTrigger::Impact, "trigger 4 of type 2"},
        {R"("fall": "stomp_fastfall")", TileTrigger::Fall, "trigger 3 of type 3"},
        {R"("break_tile": "crumble_smash")", TileTrigger::BreakTile, "trigger 1 of type 4"},
    };
    std::string json = "{";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        json += (i ? ", " : "") + std::string("\"loop") + std::to_string(i + 1)
            + "\": {\"BlockGUID\": " + std::to_string(i + 1) + ", \"Reactions\": {" + cases[i].reactions + "}}";
    }
    ScopedTileDefs defs(json + "}");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].warning);
        LogCapture log;
        TileMap map(3, 3);
        map.setTileCell(1, 1, TileCell {uint16_t(i + 1)});
        BlockReactionArgs args {8, TileDir::Down, 1};
        (void)tileReact(map, 1, 1, cases[i].trigger, args);
        EXPECT_TRUE(log.contains(cases[i].warning)) << log.joined();
        // The loop unwound: the next call runs again from the top.
        (void)tileReact(map, 1, 1, cases[i].trigger, args);
    }
}

namespace {

// Every definition file the game ships, for ScopedTileDefs.
ScopedTileDefs::Files shippedDefinitionFiles()
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    return ScopedTileDefs::filesIn(std::string(source ? source : ".") + "/data/tiledefs");
}

// Places every tile of the scenario's picture again, so each runs its init as a tile put down in
// the editor does.
TileScenario& planted(TileScenario& s)
{
    TileMap& map = s.map();
    for (int row = 0; row < map.height(); ++row)
        for (int col = 0; col < map.width(); ++col)
            if (const uint16_t type = map.tileAt(col, row).type)
                map.placeTile(col, row, type);
    return s;
}

} // namespace

// The shipped moving and living tiles work through their own bindings: each row is one family's
// tile doing its part in a small cave, so a behaviour bound under the wrong phase or trigger in
// the data shows here.
TEST(TileDefsTest, TheShippedTilesOfEachFamilyDoTheirPart)
{
    ScopedTileDefs defs(shippedDefinitionFiles());
    RecordingSoundPlayer sounds;
    TileLegend legend;
    legend.add('B', "bedrock").add('d', "dirt").add('Z', "laser_right").add('G', "generator");
    legend.add('P', "piston").add('b', "piston_block").add('H', "hover_crate").add('O', "over_block");
    legend.add('s', "slide_tile").add('p', "popper").add('g', "gas").add('R', "roots").add('M', "mushboom");
    legend.add('L', "lava");

    struct Row
    {
        const char* what;
        const char* start;
        uint8_t image; // of the top-left cell, where the facing is read from it
        bool stomp; // the top-left cell, as the player's stomp starts a piston
        int ticks;
        const char* end;
    };
    const Row rows[] = {
        {"the generator keeps the laser firing: dirt breaks on the third hit", "GZ..d\nBBBBB", 0, false, 3,
            "GZ...\nBBBBB"},
        {"before that the dirt holds", "GZ..d\nBBBBB", 0, false, 2, "GZ..d\nBBBBB"},
        {"a stomped piston facing right arms, then pushes the block", "Pb..\nBBBB", 3, true, 5, "P.b.\nBBBB"},
        {"a hover crate rises under the player", "@\n.\nH\n.", 0, false, 1, "@\nH\n.\n."},
        {"an over block flies to the player's side", "@..O\nBBBB", 0, false, 1, "@O..\nBBBB"},
        {"fresh gas waits a tick, then spreads to the sides and down", ".g.\n...\nBBB", 0, false, 2, "ggg\n.g.\nBBB"},
        {"roots grow to full growth and spread", "R.\nBB", 0, false, 9, "RR\nBB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TileScenario s(row.start, legend);
        planted(s).map().tileDataAt(0, 0).image = row.image;
        if (row.stomp)
            s.at(0, stomp(0, 0));
        s.run(row.ticks);
        EXPECT_EQ(s.picture(), asciiPicture(row.end));
    }

    TileScenario slide(".s\nBB", legend);
    planted(slide).map().tileDataAt(1, 0).image = 2; // facing left
    slide.at(0, stomp(1, 0)).run(2);
    EXPECT_EQ(slide.picture(), asciiPicture(".s\nBB")) << "a stomped tile waits a tick";
    slide.run(1);
    EXPECT_EQ(slide.picture(), asciiPicture("s.\nBB"));

    TileScenario popper("p@....\nBBBBBB", legend);
    planted(popper).map().tileDataAt(0, 0).image = 6; // facing right
    popper.run(2);
    EXPECT_EQ(popper.world().player().col(), 4) << "held a tick, then flung the reach";

    // Lava seeds its bubble level from its place and fills it every tick.
    TileScenario lava(".....\nLLLLL", legend);
    planted(lava);
    EXPECT_EQ(lava.map().tileAt(0, 1).state, 0);
    EXPECT_NE(lava.map().tileAt(4, 1).state, lava.map().tileAt(3, 1).state);
    const uint8_t level = lava.map().tileAt(0, 1).state;
    lava.run(1);
    EXPECT_GT(lava.map().tileAt(0, 1).state, level);

    // A mushboom with a free cell beside it tries a sprout there and starts its cooldown.
    TileScenario mushboom("M.\nBB", legend);
    planted(mushboom);
    mushboom.run(1);
    const auto& sprouted = mushboom.world().objects().pending();
    ASSERT_EQ(sprouted.size(), 1u) << "a mushroom facing right beside the tile";
    EXPECT_EQ(sprouted.front().type, 29); // mushboom_right
    EXPECT_EQ(sprouted.front().object->col, 1);
    EXPECT_EQ(mushboom.map().tileAt(0, 0).state2, 1) << "one sprout tried";
    EXPECT_EQ(mushboom.map().tileAt(0, 0).state, 23) << "the cooldown of 24 ran a tick";

    // The two laser rows fired on five ticks in all.
    EXPECT_EQ(sounds.namesOf("sustainSound"), std::vector<std::string>(5, "laser_loop"));
}

// A binding that sets off its own trigger more than once a call (on its own cell, or back and
// forth between neighbours) fans out: the nesting cap alone would let one stimulus run 4^256
// calls. The tick finishes, and the log names the tile and the reaction once.
TEST(TileDefsTest, ALoopThatFansOutStopsWithinItsTickAndWarnsOnce)
{
    ScopedTileDefs defs(R"({
        "rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}},
        "root_loop": {"BlockGUID": 70,
            "Reactions": {"impact": "impact_default", "damage": "explode_roots", "occupied": "core_occupied"}},
        "smash_loop": {"BlockGUID": 71,
            "Reactions": {"break_tile": "crumble_smash", "fall": "crumble_smash", "occupied": "core_occupied"}}
    })");
    TileLegend legend;
    legend.add('#', "rock").add('r', "root_loop").add('x', "smash_loop");
    struct Case
    {
        const char* picture;
        TileStimulus stimulus;
        const char* warning;
    };
    const Case cases[] = {
        {"@\nr\n#", impact(0, 1, 8, TileDir::Down), R"(reaction "damage" of tile "root_loop" (type 70))"},
        // Each break breaks its own cell again and pulls the tile above: 256 calls a level.
        {"x\nx\nx\n#", trigger(0, 2, TileTrigger::BreakTile, {}),
            R"(reaction "break_tile" of tile "smash_loop" (type 71))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        LogCapture log;
        TileScenario s(c.picture, legend);
        s.at(0, c.stimulus).at(1, c.stimulus).run(2);
        const auto& lines = log.lines();
        const auto overruns = std::count_if(lines.begin(), lines.end(),
            [](const std::string& line) { return line.find("calls in one dispatch") != std::string::npos; });
        EXPECT_EQ(overruns, 1) << log.joined();
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
    }
}

// The longest work one legitimate dispatch does is a line across the map: a charged laser on the
// widest map a level may hold asks every free cell on its way and still burns the far tile.
TEST(TileDefsTest, ABeamAcrossTheWidestMapRunsWhole)
{
    ScopedTileDefs defs(shippedDefinitionFiles());
    TileLegend legend;
    legend.add('B', "bedrock").add('d', "dirt").add('Z', "laser_right");
    const int width = int(TileMap::kMaxBlobSide);
    TileScenario s("Z" + std::string(width - 2, '.') + "d\n" + std::string(width, 'B'), legend);
    s.map().tileDataAt(0, 0).state2 = 3; // charged for three shots
    LogCapture log;
    s.run(3);
    EXPECT_EQ(s.map().tileAt(width - 1, 0).type, 0) << "the dirt breaks on the third hit";
    EXPECT_FALSE(log.contains("calls in one dispatch")) << log.joined();
}
