// The core tile behaviours through the game's own registry and definition loader, most of them as
// scenario rows: a picture, stimuli, ticks, the picture and the answers after.
#include "tiles/behaviours/CoreBehaviours.h"

#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "support/RecordingSoundPlayer.h"
#include "support/RecordingTileEffects.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenario.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A definition of one type with the given reactions and actions (JSON members).
std::string def(const char* name, int type, const std::string& reactions, const std::string& actions = "",
    const std::string& extra = "")
{
    // The pieces are pasted in as raw text, so reactions and actions must be bare JSON members and
    // extra must bring its own leading comma, as in , "ImageIDs": [3, 4, 5]. The caller adds the
    // outer braces and the commas between definitions.
    return std::string("\"") + name + "\": {\"BlockGUID\": " + std::to_string(type) + extra + ", \"Reactions\": {"
        + reactions + "}, \"Actions\": {" + actions + "}}";
}

// Solid diggable rock, a crate that needs support, one that does not, trusses and a wall.
const std::string kCoreBehavioursDefs = "{"
    + def("rock", 1,
        R"("impact": "impact_default", "damage": "core_damage", "break_tile": "core_break",
           "stomp": "stomp_diggable", "occupied": "core_occupied")",
        R"("init": "core_init")", R"(, "ImageIDs": [3, 4, 5])")
    + ","
    + def("crate", 2,
        R"("impact": "impact_crate", "damage": "core_damage", "break_tile": "core_break",
           "push": "push", "occupied": "core_occupied")")
    + ","
    + def("hover", 3,
        R"("impact": "impact_crate", "damage": "core_damage", "break_tile": "core_break",
           "push": "push_inair", "occupied": "core_occupied")")
    + "," + def("truss", 4, R"("impact": "impact_truss", "occupied": "occupied_truss")") + ","
    + def("wall", 5, R"("occupied": "core_occupied", "drill": "drill_game_over")") + ","
    + def("switch", 6, R"("activate": "set_triggered_ret1", "smash": "set_triggered_ret0")", R"("think": "untrigger")")
    + "," + def("bare", 7, "", R"("init": "random_var_init")") + ","
    + def("tinted", 8, "", R"("init": "random_var_init", "onLoad": "default_on_load")", R"(, "ImageIDs": [1, 2, 3])")
    + "," + def("soft", 9, R"("damage": "core_damage_double", "break_tile": "core_break")") + "}";

// The bare and tinted types have no symbol because the initialiser test places them by name. The
// pictures also use '.' for an empty cell and '@' for the miner, which need no entry here.
TileLegend coreBehavioursLegend()
{
    return TileLegend()
        .add('#', "rock")
        .add('c', "crate")
        .add('h', "hover")
        .add('T', "truss")
        .add('W', "wall")
        .add('s', "switch")
        .add('o', "soft");
}

class CoreBehavioursTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so these definitions are set up afresh every time.
    // Tests that need other types declare a further ScopedTileDefs of their own inside the body.
    ScopedTileDefs defs {kCoreBehavioursDefs};
    // It lives as long as the fixture, not the scenario, so a test that runs several scenarios and
    // counts sounds has to clear it between them.
    RecordingSoundPlayer sound;
};

} // namespace

// The dig table: one blow of power 8 a tick on a fresh tile; the tile breaks on the given blow.
TEST_F(CoreBehavioursTest, DigTable)
{
    struct Row
    {
        const char* reaction;
        TileTrigger trigger;
        // Counted from 1: with 5, blows one to four answer kDamaged and the fifth answers
        // kDestroyed.
        int breakingBlow;
    };
    const Row rows[] = {
        {"impact_default", TileTrigger::Impact, 5},
        {"impact_default_hard", TileTrigger::Impact, 6},
        {"impact_loose", TileTrigger::Impact, 2},
        {"impact_widget", TileTrigger::Impact, 17},
        {"impact_mech", TileTrigger::Impact, 8},
        {"impact_hard", TileTrigger::Impact, 16},
        {"impact_really_hard", TileTrigger::Impact, 32},
        {"impact_crate", TileTrigger::Impact, 9},
        {"impact_crate_weak", TileTrigger::Impact, 5},
        {"drill_default", TileTrigger::Drill, 5},
        {"drill_loose", TileTrigger::Drill, 2},
        {"drill_widget", TileTrigger::Drill, 17},
        {"drill_mech", TileTrigger::Drill, 8},
        {"drill_hard", TileTrigger::Drill, 16},
        {"drill_really_hard", TileTrigger::Drill, 32},
    };
    for (const Row& row : rows) {
        const bool drilled = row.trigger == TileTrigger::Drill;
        // The reaction under test goes under the JSON key that matches the trigger sent below,
        // "drill" or "impact". The damage and break_tile reactions are the same in each row, so
        // the difference in blow counts comes from the dig reaction alone.
        ScopedTileDefs dug("{"
            + def("dug", 1,
                std::string("\"") + (drilled ? "drill" : "impact") + "\": \"" + row.reaction
                    + R"(", "damage": "core_damage", "break_tile": "core_break")")
            + "}");
        // On the map's bottom row, where even a crate can be dug.
        TileScenario s("d", TileLegend().add('d', "dug"));
        const TileStimulus blow = drilled ? drill(0, 0, 8, TileDir::Left) : impact(0, 0, 8, TileDir::Left);
        // All the blows are scheduled, one a tick from tick 0, but the run stops one tick short.
        // For a row of 5, four blows land and the tile must still stand; the single tick after
        // that delivers the fifth. This catches a tile that breaks too early as well as one that
        // breaks too late.
        s.repeat(0, row.breakingBlow, blow).run(row.breakingBlow - 1);
        EXPECT_EQ(s.picture(), "d") << row.reaction;
        s.run(1);
        // The parentheses choose the constructor that takes a count and a value: a row of 5 gives
        // four kDamaged, and the push_back adds the one kDestroyed.
        std::vector<int> expected(std::size_t(row.breakingBlow - 1), Block::kDamaged);
        expected.push_back(Block::kDestroyed);
        EXPECT_EQ(s.results(), expected) << row.reaction;
        EXPECT_EQ(s.picture(), ".") << row.reaction;
    }
}

TEST_F(CoreBehavioursTest, DamageBreaksExactlyAtTheHealthLeft)
{
    // core_damage takes the amount once and core_damage_double takes it twice, so 499 doubled
    // leaves 1000 - 998 = 2 while 500 doubled leaves nothing. A tile breaks when the damage equals
    // its health, not only when it exceeds it. The last row starts from the largest value a
    // uint16_t holds.
    struct Row
    {
        int health;
        int amount;
        const char* damage;
        int answer;
        int healthAfter; // -1: broken
    };
    const Row rows[] = {
        {1000, 1000, "core_damage", Block::kDestroyed, -1},
        {1000, 999, "core_damage", Block::kDamaged, 1},
        {1000, 500, "core_damage_double", Block::kDestroyed, -1},
        {1000, 499, "core_damage_double", Block::kDamaged, 2},
        {65535, 65534, "core_damage", Block::kDamaged, 1},
    };
    for (const Row& row : rows) {
        ScopedTileDefs one(
            "{" + def("t", 1, std::string(R"("damage": ")") + row.damage + R"(", "break_tile": "core_break")") + "}");
        TileScenario s("t", TileLegend().add('t', "t"));
        // Written straight into the cell after the scenario is built and before the first tick, so
        // the hit meets exactly the row's health.
        s.map().tileDataAt(0, 0).health = uint16_t(row.health);
        s.at(0, trigger(0, 0, TileTrigger::Damage, {row.amount, 0, 0})).run(1);
        EXPECT_EQ(s.results(), std::vector<int> {row.answer}) << row.amount << " " << row.damage;
        // A broken tile leaves an empty cell, so there is no remaining health or flash to compare.
        if (row.healthAfter < 0) {
            EXPECT_EQ(s.picture(), ".") << row.amount;
            continue;
        }
        EXPECT_EQ(s.map().tileAt(0, 0).health, row.healthAfter) << row.amount;
        // The hit is also noted in the map's activity record, apart from the cell: healthBeforeHit
        // keeps the old value, 1000 for instance, while the cell itself already holds 1.
        const TileActivity& flash = s.map().activityAt(0, 0);
        EXPECT_EQ(flash.damageFlash, 1);
        EXPECT_EQ(flash.healthBeforeHit, row.health);
    }
}

TEST_F(CoreBehavioursTest, BlowsThrowChunksOnlyWhenTheyDamageWithEffectsAndADirection)
{
    struct Row
    {
        // Amount, direction, and whether effects are wanted (1) or not (0). The second and third
        // rows each take away one condition for chunks, and the damage is still done.
        BlockReactionArgs blow;
        int answer;
        std::vector<std::string> effects;
    };
    const std::vector<Row> rows = {
        {{8, TileDir::Right, 1}, Block::kDamaged, {"spawnTileChunks 1 1 0 1"}},
        {{8, TileDir::None, 1}, Block::kDamaged, {}},
        {{8, TileDir::Right, 0}, Block::kDamaged, {}},
        // A blow of 0 changes nothing at all.
        {{0, TileDir::Right, 1}, Block::kNothing, {}},
        // A breaking blow shows the break's mist and crumble, no chunks.
        {{40, TileDir::Up, 1}, Block::kDestroyed, {"spawnTileMist 1 2 1 0 4", "spawnTileCrumble 1 2 1 0 4"}},
    };
    for (const Row& row : rows) {
        TileScenario s(".#.", coreBehavioursLegend());
        // A nonzero image makes it visible in the expected calls: in "spawnTileMist 1 2 1 0 4" the
        // 2 is this image, between the type and the column.
        s.map().tileDataAt(1, 0).image = 2;
        // Declared inside the loop so that each row's list of calls starts empty.
        RecordingTileEffects effects;
        s.map().setEffects(&effects);
        // A copy taken after the image is set, so the comparison below covers the whole cell and
        // shows that a blow of 0 touches no field, not just that the health stayed.
        const TileCell before = s.map().tileAt(1, 0);
        s.at(0, trigger(1, 0, TileTrigger::Impact, row.blow)).run(1);
        EXPECT_EQ(s.results(), std::vector<int> {row.answer}) << row.blow.amount;
        EXPECT_EQ(effects.calls(), row.effects) << row.blow.amount;
        if (row.answer == Block::kNothing) {
            EXPECT_EQ(s.map().tileAt(1, 0), before);
            EXPECT_EQ(s.map().activityAt(1, 0), TileActivity {});
        }
    }
}

TEST_F(CoreBehavioursTest, DrillsShowTheirEffectsAtEveryBlow)
{
    // Neither type has a break_tile reaction, as the two blows here are too weak to break
    // anything.
    ScopedTileDefs drilled("{" + def("soft", 1, R"("drill": "drill_default", "damage": "core_damage")") + ","
        + def("hard", 2, R"("drill": "drill_hard", "damage": "core_damage")") + "}");
    TileScenario s("sh", TileLegend().add('s', "soft").add('h', "hard"));
    s.map().tileDataAt(0, 0).image = 3;
    RecordingTileEffects effects;
    s.map().setEffects(&effects);
    // The first drill has an amount of 0: it answers kNothing and yet throws chunks and mist,
    // unlike an impact of 0, which shows nothing. The second does damage, so its chunks appear
    // twice, once from the drill reaction and once from the damage.
    s.at(0, drill(0, 0, 0, TileDir::Down)).at(0, drill(1, 0, 1, TileDir::Left)).run(1);
    EXPECT_EQ(s.results(), (std::vector<int> {Block::kNothing, Block::kDamaged}));
    EXPECT_EQ(effects.calls(),
        (std::vector<std::string> {"spawnTileChunks 1 0 0 3", "spawnTileMist 1 3 0 0 3", "spawnTileChunks 2 1 0 2",
            "spawnSparks 48 -16 2 ffff7f0f 0",
            // the damaging blow's own chunks
            "spawnTileChunks 2 1 0 2"}));
}

TEST_F(CoreBehavioursTest, CratesAreDugOnlyWhileResting)
{
    struct Row
    {
        const char* picture;
        int answer;
    };
    const Row rows[] = {
        {"c\n.", Block::kNothing}, // nothing below
        {"c\n#", Block::kDamaged}, // a tile below
        {"c\n@", Block::kDamaged}, // a miner below
        {"c", Block::kDamaged}, // the map's bottom row
    };
    for (const Row& row : rows) {
        TileScenario s(row.picture, coreBehavioursLegend());
        // The blow goes to the top left cell in each row; only what lies below it changes.
        s.at(0, impact(0, 0, 8, TileDir::Down)).run(1);
        EXPECT_EQ(s.results(), std::vector<int> {row.answer}) << row.picture;
    }
    // A crate pushed into the cell below in the same tick is support before it has arrived.
    TileScenario carried("c.\n.c\n##", coreBehavioursLegend());
    // The push is queued before the impact so that the lower crate is already on its way to (0, 1)
    // when the upper one is struck. Its answer fits kDamaged because a push that moves a crate
    // answers 2, the same number.
    carried.at(0, push(1, 1, 3, TileDir::Left)).at(0, impact(0, 0, 8, TileDir::Down)).run(1);
    EXPECT_EQ(carried.results(), (std::vector<int> {Block::kDamaged, Block::kDamaged}));
    // The front picture shows neither the old nor the new cell of the lower crate filled, so the
    // support that let the upper crate be dug came from a tile still in transit.
    EXPECT_EQ(carried.frontPicture(), asciiPicture("c.\n..\n##"));
}

// Push rows: strength, direction, picture before and after, the answers.
TEST_F(CoreBehavioursTest, PushTable)
{
    // The answers are 0 for a push that is refused, 1 for one that is accepted without moving the
    // crate, and 2 for one that moves it. scrapes counts one sound for each crate that moves: two
    // for a stack of two, but one when the upper crate is blocked and only the lower one goes.
    struct Row
    {
        const char* name;
        const char* before;
        std::vector<TileStimulus> pushes; // one a tick
        std::vector<int> answers;
        const char* after;
        int scrapes;
    };
    const std::vector<Row> rows = {
        {"accepted while weak", ".c.\n###", {push(1, 0, 1, 1), push(1, 0, 2, 1)}, {1, 1}, ".c.\n###", 0},
        {"moves when strong", ".c.\n###", {push(1, 0, 3, TileDir::Right)}, {2}, "..c\n###", 1},
        {"left", ".c.\n###", {push(1, 0, 3, TileDir::Left)}, {2}, "c..\n###", 1},
        {"never up or down", ".c.\n###", {push(1, 0, 9, TileDir::Up), push(1, 0, 9, TileDir::Down)}, {0, 0}, ".c.\n###",
            0},
        {"blocked", ".c#\n###", {push(1, 0, 3, TileDir::Right)}, {0}, ".c#\n###", 0},
        {"no support", "c.\n..", {push(0, 0, 5, TileDir::Right)}, {0}, "c.\n..", 0},
        {"in the air", "h.\n..", {push(0, 0, 5, TileDir::Right)}, {2}, ".h\n..", 1},
        {"standing on a miner", "c.\n@.", {push(0, 0, 3, TileDir::Right)}, {2}, ".c\n@.", 1},
        {"on the bottom row", "c.", {push(0, 0, 3, TileDir::Right)}, {2}, ".c", 1},
        {"a stack moves from the top", "c..\nc..\n###", {push(0, 1, 3, TileDir::Right)}, {2}, ".c.\n.c.\n###", 2},
        {"three high", "c.\nc.\nc.\n##", {push(0, 2, 4, TileDir::Right)}, {2}, ".c\n.c\n.c\n##", 3},
        {"the top blocked stays", "c#\nc.\n##", {push(0, 1, 3, TileDir::Right)}, {2}, "c#\n.c\n##", 1},
        {"a rider comes along", "@..\nc..\n###", {push(0, 1, 3, TileDir::Right)}, {2}, ".@.\n.c.\n###", 1},
        {"a miner ahead is shoved", "c@.\n###", {push(0, 0, 3, TileDir::Right)}, {2}, ".c@\n###", 1},
    };
    for (const Row& row : rows) {
        // The recorder outlives the row's scenario; without this the "left" row would count the
        // scrape of the row before it too and find 2 instead of 1.
        sound.clear();
        TileScenario s(row.before, coreBehavioursLegend());
        // Push i is sent in tick i, and the run below lasts as many ticks as there are pushes, so
        // none is left waiting.
        for (std::size_t i = 0; i < row.pushes.size(); ++i)
            s.at(int(i), row.pushes[i]);
        s.run(int(row.pushes.size()));
        EXPECT_EQ(s.results(), row.answers) << row.name;
        EXPECT_EQ(s.picture(), asciiPicture(row.after)) << row.name;
        const auto scrapes = sound.callsOf("playSound");
        EXPECT_EQ(int(scrapes.size()), row.scrapes) << row.name;
        for (const auto& call : scrapes) {
            EXPECT_EQ(call.name, "scrape");
            EXPECT_EQ(call.values, (std::vector<float> {1.0f, 0.0f}));
        }
    }
}

TEST_F(CoreBehavioursTest, TrussTable)
{
    // kind says what is asking to enter the cell; 2 stands for a character, and the truss's answer
    // to it depends on the direction and on the cell below. The kinds 0 and 8 get 0 even from a
    // plain block.
    struct Row
    {
        const char* picture; // the asked cell is (0, 0)
        int kind;
        int direction;
        int answer;
    };
    const Row rows[] = {
        {"T\n.", 2, TileDir::Right, 0}, // a single piece is no floor for a character walking
        {"T\nT", 2, TileDir::Right, 1}, // a piece with another below is
        {"T\n.", 2, TileDir::Down, 1}, // a character moving down lands on it
        {"T\n#", 2, TileDir::Left, 0}, // another type below does not count
        {"T", 2, TileDir::Right, 0},
        {"T\n.", 1, TileDir::None, 1}, // objects and tiles
        {"T\n.", 4, TileDir::None, 1}, // tile piles
        {"T\n.", 0, TileDir::Down, 0},
        {"#", 1, TileDir::None, 1}, // plain blocks for every kind
        {"#", 2, TileDir::Up, 1},
        {"#", 4, TileDir::None, 1},
        {"#", 0, TileDir::None, 0},
        {"#", 8, TileDir::None, 0},
    };
    for (const Row& row : rows) {
        TileScenario s(row.picture, coreBehavioursLegend());
        s.at(0, trigger(0, 0, TileTrigger::Occupied, {row.kind, row.direction, 0})).run(1);
        EXPECT_EQ(s.results(), std::vector<int> {row.answer}) << row.picture << " kind " << row.kind;
        // The world's own query must agree with the reaction, so the same question is put by both
        // routes. The reaction answers with a number and the query with a truth value, hence the
        // comparison with 0.
        EXPECT_EQ(s.world().isCellOccupied(0, 0, row.kind, row.direction, true), row.answer != 0) << row.picture;
    }
}

TEST_F(CoreBehavioursTest, TrussesLetTheDiggerInUnlessAMinerIsThere)
{
    // The miner starts at (0, 1), away from the truss at (1, 0), so the first blow finds the truss
    // free and answers kEnterable.
    TileScenario s(".T\n@.", coreBehavioursLegend());
    s.at(0, impact(1, 0, 8, TileDir::Right)).run(1);
    // The player is set onto the truss between the two ticks, so the second, identical blow
    // differs only in who stands there. The health check at the end shows that neither blow wore
    // the truss down.
    s.world().player().setCol(1);
    s.world().player().setRow(0);
    s.at(1, impact(1, 0, 8, TileDir::Right)).run(1);
    EXPECT_EQ(s.results(), (std::vector<int> {Block::kEnterable, Block::kNothing}));
    EXPECT_EQ(s.map().tileAt(1, 0).health, kTileHealthFull);
}

TEST_F(CoreBehavioursTest, TheTriggeredBitIsSetByReactionsAndClearedByTheNextThink)
{
    TileScenario s(".s.", coreBehavioursLegend());
    // Activate sets the bit in tick 0 and smash sets it again in tick 1, so it is seen set after
    // both ticks. Nothing arrives in tick 2, and the think leaves it cleared. The answers 1 and 0
    // tell the two reactions apart, though both set the same bit.
    s.at(0, trigger(1, 0, TileTrigger::Activate, {})).at(1, trigger(1, 0, TileTrigger::Smash, {})).run(1);
    EXPECT_EQ(s.map().tileAt(1, 0).flags & 1, 1);
    s.run(1);
    EXPECT_EQ(s.map().tileAt(1, 0).flags & 1, 1);
    s.run(1);
    EXPECT_EQ(s.map().tileAt(1, 0).flags & 1, 0);
    EXPECT_EQ(s.results(), (std::vector<int> {1, 0}));
    // A flag set from outside lasts until the next think.
    s.at(3, flag(1, 0, 0x81)).run(1);
    // 0x81 holds the triggered bit and one other; the next think must leave 0x80, which shows that
    // it clears only bit 0 and does not wipe the whole byte.
    EXPECT_EQ(s.map().tileAt(1, 0).flags, 0x81);
    s.run(1);
    EXPECT_EQ(s.map().tileAt(1, 0).flags, 0x80);
}

TEST_F(CoreBehavioursTest, StompsMistAndDrillingTheWallEndsTheFight)
{
    TileScenario s("#W", coreBehavioursLegend());
    RecordingTileEffects effects;
    s.map().setEffects(&effects);
    // Both reactions answer 0 and leave their tiles standing, so their results can only be seen in
    // the recorded mist and in the world's flag.
    s.at(0, stomp(0, 0)).at(0, drill(1, 0, 8, TileDir::Right)).run(1);
    EXPECT_EQ(s.results(), (std::vector<int> {0, 0}));
    EXPECT_EQ(effects.calls(), std::vector<std::string> {"spawnStompMist 1 0 0"});
    EXPECT_EQ(s.world().localFlag(NameHash("drill_goes_boom").value), 1);
    EXPECT_EQ(s.picture(), "#W");
}

TEST_F(CoreBehavioursTest, InitialisersResetWhatTheyOwn)
{
    // The fields set here hold values unlike a fresh cell's, so a reset that misses one of them
    // shows. All four cells start from this copy, and each then goes through a different case.
    TileCell marked;
    marked.spare = 1;
    marked.flags = 0xff;
    marked.health = 12;
    marked.fallCounter = 3;
    marked.state = 4;
    marked.fillTag = 5;
    marked.state2 = 6;
    marked.image = 2;
    marked.blendImage = 1;
    marked.crust[0] = 7;
    marked.crust[3] = 8;
    TileMap map(4, 1);
    for (int col = 0; col < 4; ++col)
        map.setTileCell(col, 0, marked);

    // core_init: everything but the type and byte 2.
    map.placeTile(0, 0, tileTypeByName("rock"));
    // Starting from a default cell means that every field not set here must have gone back to its
    // default, while spare keeps the 1 it was marked with.
    TileCell expected;
    expected.type = tileTypeByName("rock");
    expected.spare = 1;
    EXPECT_EQ(map.tileAt(0, 0), expected);

    // random_var_init draws from the generator over the definition's three images.
    gameSrand(77);
    // The first number after the seed is read, then the generator is seeded again so that
    // placeTile draws the same one. The remainder by 3 picks one of the three images: a draw of 7
    // would give image 1. Both image fields must come from this one draw.
    const int draw = gameRand();
    gameSrand(77);
    map.placeTile(1, 0, tileTypeByName("tinted"));
    EXPECT_EQ(map.tileAt(1, 0).image, draw % 3);
    EXPECT_EQ(map.tileAt(1, 0).blendImage, draw % 3);
    EXPECT_EQ(map.tileAt(1, 0).crust[3], 0);
    EXPECT_EQ(map.tileAt(1, 0).health, kTileHealthFull);

    // ... and gives image 0 for a definition without images.
    map.placeTile(2, 0, tileTypeByName("bare"));
    EXPECT_EQ(map.tileAt(2, 0).image, 0);
    EXPECT_EQ(map.tileAt(2, 0).flags, 0);

    // default_on_load keeps the images and the crusts the level stored.
    TileCell stored = marked;
    // setTileCell stores the marked bytes as they are, whereas placeTile above runs the type's
    // init and would have replaced the images. The load phase is then run by hand.
    stored.type = tileTypeByName("tinted");
    map.setTileCell(3, 0, stored);
    tileAct(map, 3, 0, TilePhase::OnLoad);
    const TileCell& loaded = map.tileAt(3, 0);
    EXPECT_EQ(loaded.flags, 0);
    EXPECT_EQ(loaded.health, kTileHealthFull);
    // These held 3, 4, 5 and 6, a sum of 18, before the load phase.
    EXPECT_EQ(loaded.fallCounter + loaded.state + loaded.fillTag + loaded.state2, 0);
    EXPECT_EQ(loaded.image, 2);
    EXPECT_EQ(loaded.blendImage, 1);
    EXPECT_EQ(loaded.crust[0], 7);
    EXPECT_EQ(loaded.spare, 1);
}

TEST_F(CoreBehavioursTest, BehavioursLeaveTheSharedEmptyCellAlone)
{
    // Only columns 0 and 1 exist, so the calls below at columns -1 and 2 fall outside the map, one
    // on either side. The behaviours are created from the registry and called directly, without
    // going through a tile's definition.
    TileMap map(2, 2);
    const BlockRegistry& registry = BlockRegistry::instance();
    for (const char* name : {"core_init", "random_var_init", "default_on_load", "untrigger"})
        EXPECT_EQ(registry.createAction(name)->act(map, -1, 0), 0) << name;
    // Outside the map the reactions still give their usual answers, so a caller cannot tell from
    // the answer that no cell was changed.
    const std::vector<std::pair<const char*, int>> reactions = {
        {"core_damage", Block::kDamaged},
        {"core_damage_double", Block::kDamaged},
        {"set_triggered_ret1", 1},
        {"core_break", Block::kHandled},
    };
    for (const auto& [name, answer] : reactions) {
        BlockReactionArgs args {10, 0, 0};
        EXPECT_EQ(registry.createReaction(name)->react(map, 2, 1, args), answer) << name;
    }
    // Lookups outside the map share one empty cell, so a single stray write by any behaviour above
    // would show up at every such position. Comparing once after all the calls covers them
    // together.
    EXPECT_EQ(map.tileAt(-1, 0), TileCell {});
    EXPECT_EQ(TileMap::emptyTile(), TileCell {});
}
