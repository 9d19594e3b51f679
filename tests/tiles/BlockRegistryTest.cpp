// The behaviour registry: creation by name, the fallback, replacement, the table of names
// counted against what is registered, and every registered behaviour kept inside its map.
#include "tiles/BlockRegistry.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "support/LogCapture.h"
#include "support/RecordingSoundPlayer.h"
#include "support/RecordingTileEffects.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenario.h"
#include "tiles/BlockBehaviourTable.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct ParamAction : Block::Action
{
    explicit ParamAction(const BlockParams& p)
        : params(p)
    {
    }
    int act(TileMap&, int, int) override { return params.first; }
    BlockParams params;
};

struct ParamReaction : Block::Reaction
{
    explicit ParamReaction(const BlockParams& p)
        : params(p)
    {
    }
    int react(TileMap&, int, int, BlockReactionArgs&) override { return params.first; }
    BlockParams params;
};

struct PlainReaction : Block::Reaction
{
    int react(TileMap&, int, int, BlockReactionArgs&) override { return 42; }
};

} // namespace

TEST(BlockRegistryTest, UnknownNamesAndDefaultGiveThePlainBehaviour)
{
    BlockRegistry registry;
    TileMap map(2, 2);
    const TileMap before = map;
    BlockReactionArgs args {5, 1, 1};
    for (const char* name : {"default", "no_such_behaviour", "", "Default"}) {
        auto action = registry.createAction(name);
        auto reaction = registry.createReaction(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_NE(reaction, nullptr) << name;
        EXPECT_EQ(action->act(map, 0, 0), 0) << name;
        EXPECT_EQ(reaction->react(map, 1, 1, args), 0) << name;
    }
    EXPECT_EQ(map.save(), before.save());
    EXPECT_EQ(registry.actionCount(), 1u);
    EXPECT_EQ(registry.reactionCount(), 1u);
}

TEST(BlockRegistryTest, ARepeatedNameReplacesItsFactory)
{
    BlockRegistry registry;
    registry.registerReaction(NameHash("push"), [] { return std::make_unique<ParamReaction>(BlockParams {1, 0}); });
    registry.registerReaction(NameHash("push"), [] { return std::make_unique<ParamReaction>(BlockParams {2, 0}); });
    TileMap map(1, 1);
    BlockReactionArgs args;
    EXPECT_EQ(registry.createReaction("push")->react(map, 0, 0, args), 2);
    EXPECT_EQ(registry.reactionCount(), 2u);
    // Actions and reactions are separate maps.
    EXPECT_EQ(registry.createAction("push")->act(map, 0, 0), 0);
}

TEST(BlockRegistryTest, NamesAreHashedByteByByte)
{
    BlockRegistry registry;
    registerBlockBehaviour<ParamAction>("phase_passable_onLoad_blue", registry);
    TileMap map(1, 1);
    EXPECT_EQ(registry.createAction("phase_passable_onLoad_blue")->act(map, 0, 0), 1);
    EXPECT_EQ(registry.createAction("phase_passable_onload_blue")->act(map, 0, 0), 0);
}

TEST(BlockRegistryTest, RegistrationTakesTheTableParametersAndMakesDistinctObjects)
{
    BlockRegistry registry;
    registerBlockBehaviour<ParamReaction>("impact_default", registry);
    registerBlockBehaviour<ParamReaction>("fall_connector", registry);
    registerBlockBehaviour<ParamReaction>("rotate_slide_tile_cw", registry);
    registerBlockBehaviour<PlainReaction>("core_break", registry);
    auto a = registry.createReaction("impact_default");
    auto b = registry.createReaction("impact_default");
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(dynamic_cast<ParamReaction&>(*a).params.first, 2047);
    EXPECT_EQ(dynamic_cast<ParamReaction&>(*b).params.first, 2047);
    const auto connector = registry.createReaction("fall_connector");
    EXPECT_EQ(dynamic_cast<ParamReaction&>(*connector).params.first, 12);
    EXPECT_EQ(dynamic_cast<ParamReaction&>(*connector).params.second, 1);
    EXPECT_EQ(dynamic_cast<ParamReaction&>(*registry.createReaction("rotate_slide_tile_cw")).params.first, -1);
    TileMap map(1, 1);
    BlockReactionArgs args;
    EXPECT_EQ(registry.createReaction("core_break")->react(map, 0, 0, args), 42);
}

TEST(BlockRegistryTest, RegisteringANameOutsideTheTableOrOfTheWrongKindStops)
{
    BlockRegistry registry;
    EXPECT_THROW(registerBlockBehaviour<ParamAction>("crumble_thinks", registry), FatalErrorException);
    EXPECT_THROW(registerBlockBehaviour<ParamReaction>("crumble_think", registry), FatalErrorException);
    EXPECT_THROW(registerBlockBehaviour<ParamAction>("default", registry), FatalErrorException);
    EXPECT_EQ(registry.actionCount(), 1u);
}

TEST(BlockRegistryTest, TheTableNamesEveryBehaviourOnce)
{
    const auto table = blockBehaviourTable();
    std::set<std::string> names;
    std::set<uint32_t> hashes = {NameHash("default").value};
    int actions = 0, reactions = 0;
    for (const auto& row : table) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(hashes.insert(NameHash(row.name).value).second) << row.name;
        (row.kind == BlockKind::Action ? actions : reactions) += 1;
        EXPECT_EQ(findBlockBehaviour(row.name), &row);
    }
    EXPECT_EQ(actions, 38);
    EXPECT_EQ(reactions, 69);
    EXPECT_EQ(findBlockBehaviour("default"), nullptr);
    EXPECT_EQ(findBlockBehaviour("Push"), nullptr);

    const auto* bridge = findBlockBehaviour("fall_bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->kind, BlockKind::Reaction);
    EXPECT_STREQ(bridge->className, "FallBridge");
    EXPECT_EQ(bridge->params.first, 12);
    EXPECT_EQ(bridge->params.second, 2);
    const auto* generator = findBlockBehaviour("generator_think_inf");
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->kind, BlockKind::Action);
    EXPECT_EQ(generator->family, BlockFamily::Laser);
    EXPECT_EQ(generator->params.first, 0);
}

// Every family's classes are linked into the program, so the process registry holds each name of
// the table under its own kind, and nothing besides them and the fallback.
TEST(BlockRegistryTest, TheProcessRegistryHoldsEveryNameOfTheTableAndNothingElse)
{
    const BlockRegistry& registry = BlockRegistry::instance();
    EXPECT_TRUE(registry.hasAction(NameHash("default")));
    EXPECT_TRUE(registry.hasReaction(NameHash("default")));
    std::set<BlockFamily> families;
    for (const auto& row : blockBehaviourTable()) {
        const bool isAction = row.kind == BlockKind::Action;
        EXPECT_TRUE(isAction ? registry.hasAction(NameHash(row.name)) : registry.hasReaction(NameHash(row.name)))
            << row.name;
        EXPECT_FALSE(isAction ? registry.hasReaction(NameHash(row.name)) : registry.hasAction(NameHash(row.name)))
            << row.name;
        families.insert(row.family);
    }
    EXPECT_EQ(families.size(), std::size_t(BlockFamily::Roots) + 1);
    // The table's 38 actions and 69 reactions, each with the fallback "default".
    EXPECT_EQ(registry.actionCount(), 39u);
    EXPECT_EQ(registry.reactionCount(), 70u);
}

// Every behaviour, run on a map whose every cell is at an edge and at cells outside it, with cell
// bytes that send it down each of its paths (charged, triggered, moving, fully grown, every facing,
// images past the last facing) and reaction records of every direction: a grid access outside the
// map ends the program (an exception here), and the player must stay on the map.
TEST(BlockRegistryTest, NoBehaviourReachesOutsideTheMap)
{
    struct Bytes
    {
        uint8_t state, state2, fallCounter;
    };
    const uint8_t images[] = {0, 1, 2, 3, 6, 9};
    const uint8_t flagSets[] = {0x00, 0x01, 0x04, 0x85, 0xff};
    const Bytes bytes[] = {{0, 0, 0}, {255, 12, 13}, {255, 255, 255}, {62, 1, 1}};
    const BlockReactionArgs records[] = {{0, 0, 0}, {5, 1, 1}, {5, 2, 1}, {5, 3, 0}, {5, 4, 0}, {0xffff, 9, 0}};
    // The player stands in the top middle; the bottom right cell stays empty.
    const IntPoint cells[] = {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {-1, 0}, {0, -1}, {3, 1}, {1, 2}};

    LogCapture log; // the block spawner a broken root leaves has no object kind here
    RecordingSoundPlayer sounds;
    RecordingTileEffects effects;
    for (const auto& row : blockBehaviourTable()) {
        SCOPED_TRACE(row.name);
        const bool isAction = row.kind == BlockKind::Action;
        // Reactions are called directly and not bound: bound under the triggers they send, each
        // would fan out into itself on every neighbour.
        const std::string slots = isAction ? std::string(R"(, "Actions": {"think": ")") + row.name + "\"}" : "";
        ScopedTileDefs defs(R"({"t": {"BlockGUID": 1)" + slots + "}}");
        TileScenario s("t@t\ntt.", TileLegend().add('t', "t"));
        s.map().setEffects(&effects);
        auto action = BlockRegistry::instance().createAction(row.name);
        auto reaction = BlockRegistry::instance().createReaction(row.name);

        for (uint8_t image : images)
            for (uint8_t flags : flagSets)
                for (const Bytes& b : bytes) {
                    for (const IntPoint& at : {IntPoint {0, 0}, IntPoint {2, 0}, IntPoint {0, 1}, IntPoint {1, 1}}) {
                        TileCell& cell = s.map().tileDataAt(at.x, at.y);
                        cell.type = 1;
                        cell.flags = flags;
                        cell.image = image;
                        cell.state = b.state;
                        cell.state2 = b.state2;
                        cell.fallCounter = b.fallCounter;
                    }
                    for (const IntPoint& at : cells) {
                        if (isAction) {
                            ASSERT_NO_THROW(action->act(s.map(), at.x, at.y)) << at.x << "," << at.y;
                        } else {
                            for (BlockReactionArgs args : records)
                                ASSERT_NO_THROW(reaction->react(s.map(), at.x, at.y, args)) << at.x << "," << at.y;
                        }
                    }
                    ASSERT_NO_THROW(s.run(1));
                    const Miner& player = *s.world().miners().list()[0];
                    ASSERT_TRUE(s.map().contains(player.col(), player.row())) << player.col() << "," << player.row();
                }
    }
}
