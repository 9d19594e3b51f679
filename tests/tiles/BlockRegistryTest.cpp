// The behaviour registry: creation by name, the fallback, replacement, and the table of names
// counted against what is registered.
#include "tiles/BlockRegistry.h"

#include "core/FatalError.h"
#include "tiles/BlockBehaviourTable.h"
#include "tiles/TileMap.h"

#include <gtest/gtest.h>

#include <set>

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

// Families whose behaviour classes are in the program; each registers every name it owns.
const std::set<BlockFamily> kLandedFamilies
    = {BlockFamily::Core, BlockFamily::Falling, BlockFamily::Crumbling, BlockFamily::Phase, BlockFamily::Laser,
        BlockFamily::Piston, BlockFamily::Lava, BlockFamily::Gas, BlockFamily::Roots, BlockFamily::HoverSlidePop};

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

TEST(BlockRegistryTest, TheProcessRegistryHoldsEveryNameOfTheLandedFamiliesAndNothingElse)
{
    const BlockRegistry& registry = BlockRegistry::instance();
    std::size_t actions = 1, reactions = 1; // "default"
    EXPECT_TRUE(registry.hasAction(NameHash("default")));
    EXPECT_TRUE(registry.hasReaction(NameHash("default")));
    for (const auto& row : blockBehaviourTable()) {
        const bool landed = kLandedFamilies.contains(row.family);
        const bool isAction = row.kind == BlockKind::Action;
        EXPECT_EQ(isAction ? registry.hasAction(NameHash(row.name)) : registry.hasReaction(NameHash(row.name)), landed)
            << row.name;
        EXPECT_FALSE(isAction ? registry.hasReaction(NameHash(row.name)) : registry.hasAction(NameHash(row.name)))
            << row.name;
        if (landed)
            (isAction ? actions : reactions) += 1;
    }
    EXPECT_EQ(registry.actionCount(), actions);
    EXPECT_EQ(registry.reactionCount(), reactions);
}
