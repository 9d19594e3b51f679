/*
 * Drives the miner's abilities through whole game ticks and checks what they do to the rock, to
 * the miner and to the objects they spawn. A test places the miner on a small text map, gives it
 * an ability by name, then feeds one control record a tick and reads the state the tick left
 * behind. Button timing is part of the input: some abilities act on the tick the button goes down,
 * others on the first tick without it. The registry, the blast's power table and the container
 * that hands an ability over are checked too.
 */
#include "characters/abilities/Abilities.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/AbilityContainer.h"
#include "support/ObjectStage.h"
#include "support/ScopedFactoryStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rock that breaks under impacts: health from its definition, damage taken, broken at 0.
const char* const kBreakable = R"({"rock": {"BlockGUID": 1, "Reactions": {"impact": "impact_default",
    "damage": "core_damage", "break_tile": "core_break", "occupied": "core_occupied"},
    "Actions": {"init": "core_init"}}})";

// 21 x 11 of rock with a hollow for the miner at (10, 5) and a floor under it.
std::string solidMap()
{
    // Every row is 21 characters of rock and only row 5 differs, so columns run 0 to 20 and rows 0
    // to 10. The edge and far-corner checks of the tests on this map rely on that size.
    std::string picture;
    for (int row = 0; row < 11; ++row) {
        std::string line(21, '#');
        if (row == 5)
            line[10] = '.';
        picture += line + "\n";
    }
    return picture;
}

bool isRock(const World& world, int col, int row) { return world.tiles().tileAt(col, row).type != 0; }

// Kinds spawned by the abilities, recorded by a stand-in factory for as long as the test runs.
class SpawnedKind
{
public:
    // The lambda keeps a pointer to this object, so the recorder has to stay where it was built.
    // It must also exist before the tick that spawns, since spawns before it are not recorded.
    explicit SpawnedKind(ObjectType kind)
        : standIn(kind, [this](ObjectHost&, int32_t col, int32_t row) {
            // Cells are kept in spawn order, so index 0 is the first spawn. A plain object is
            // returned in place of the real kind, which leaves the real kind's behaviour out of
            // the test.
            cells.emplace_back(col, row);
            return std::make_unique<Objects::GameObject>(col, row);
        })
    {
    }
    SpawnedKind(const SpawnedKind&) = delete;
    SpawnedKind& operator=(const SpawnedKind&) = delete;

    std::vector<std::pair<int32_t, int32_t>> cells;

private:
    // Declared after the list, so it is destroyed first: the factory stops recording before the
    // vector it writes to is gone.
    ScopedFactoryStandIn standIn;
};

// Ability button down, with an optional direction; 0 is no direction.
MinerControls held(int32_t direction = 0)
{
    MinerControls controls;
    controls.direction = direction;
    controls.abilityHeld = 1;
    return controls;
}

// A direction without the ability button, for abilities that act while nothing is held.
MinerControls pushed(int32_t direction)
{
    MinerControls controls;
    controls.direction = direction;
    return controls;
}

// Derived fixtures pass their own picture; the rock definition stays the same for all of them.
class Abilities : public ::testing::Test
{
protected:
    explicit Abilities(std::string picture = solidMap())
        : stage(picture, kBreakable)
    {
    }
    Miner& player() { return stage.world.player(); }
    // The name is hashed without a check here, so a misspelt one does not fail at this call.
    void give(const char* name) { player().setAbility(NameHash(name).value); }
    // One tick with this control record.
    void tick(const MinerControls& controls)
    {
        // The record is set before the stage advances so that this very tick reads it.
        player().forceControls(controls);
        stage.tick();
    }
    ObjectStage stage;
};

TEST(AbilityRegistry, EveryAbilityByNameAndUnknownNamesGiveTheNullAbility)
{
    const std::vector<std::pair<const char*, uint16_t>> table = {{"null ability", 1}, {"basic charge", 1},
        {"basic blast", 1}, {"basic bomb", 2}, {"basic super", 2}, {"block_break", 1}};
    for (const auto& [name, icon] : table) {
        const uint32_t hash = NameHash(name).value;
        EXPECT_TRUE(AbilityRegistry::instance().has(hash)) << name;
        EXPECT_EQ(AbilityRegistry::instance().lookup(hash).iconId, icon) << name;
        const auto ability = createAbility(hash);
        EXPECT_EQ(ability->nameHash, hash);
        EXPECT_STREQ(ability->name(), name);
    }
    // The registered names and the class names do not match one for one ("basic blast" is made by
    // BasicBoarsplosion), so each pairing is pinned by type.
    EXPECT_NE(dynamic_cast<BasicCharge*>(createAbility(NameHash("basic charge").value).get()), nullptr);
    EXPECT_NE(dynamic_cast<BasicBoarsplosion*>(createAbility(NameHash("basic blast").value).get()), nullptr);
    EXPECT_NE(dynamic_cast<BasicItemDrop*>(createAbility(NameHash("basic bomb").value).get()), nullptr);
    EXPECT_NE(dynamic_cast<BasicSuperMode*>(createAbility(NameHash("basic super").value).get()), nullptr);
    EXPECT_NE(dynamic_cast<TargetedBreakAbility*>(createAbility(NameHash("block_break").value).get()), nullptr);
    // A second class claiming a name stops the program instead of replacing the first.
    EXPECT_THROW(registerAbility([] { return std::make_shared<Ability>(); }, 2, "basic charge"), FatalErrorException);
    // The refused registration must also leave the first entry working.
    EXPECT_NE(dynamic_cast<BasicCharge*>(createAbility(NameHash("basic charge").value).get()), nullptr);

    const uint32_t unknown = NameHash("no such ability").value;
    EXPECT_FALSE(AbilityRegistry::instance().has(unknown));
    EXPECT_EQ(AbilityRegistry::instance().lookup(unknown).iconId, AbilityRegistry::kInvalidIcon);
    EXPECT_EQ(abilityName(unknown), "invalid ability");
    // The exact type is compared because a dynamic_cast to Ability would accept every derived
    // ability as well.
    const auto made = createAbility(unknown);
    EXPECT_EQ(typeid(*made), typeid(Ability));
    MinerControls controls = held();
    AbilityOutput out;
    // The fallback ability reports that it did nothing, and it gets by without a miner.
    EXPECT_FALSE(made->update(nullptr, &controls, &out));
}

TEST(AbilityBlast, PowerFallsWithDistance)
{
    // The values fit 512 / (1 + d / 2) in whole numbers: d = 1 gives 512 / 1 = 512, d = 4 gives
    // 512 / 3 = 170 and d = 64 gives 512 / 33 = 15.
    const std::vector<std::pair<int32_t, int32_t>> table
        = {{0, 512}, {1, 512}, {2, 256}, {4, 170}, {8, 102}, {30, 32}, {64, 15}};
    for (const auto& [d, power] : table)
        EXPECT_EQ(BasicBoarsplosion::powerAt(d), power) << d;
}

TEST_F(Abilities, BlastBreaksTheRockAroundTheMinerBumpsItsHeadAndCoolsDown)
{
    stage.placePlayer(10, 5);
    give("basic blast");
    tick(held());
    World& world = stage.world;
    // Close cells took 512 or 256 and broke; beyond the radius nothing was touched.
    EXPECT_FALSE(isRock(world, 9, 5));
    EXPECT_FALSE(isRock(world, 10, 4));
    EXPECT_FALSE(isRock(world, 11, 6));
    EXPECT_TRUE(isRock(world, 0, 0));
    EXPECT_TRUE(isRock(world, 20, 10));
    // The count is still full after the blast's own tick; counting down starts with the next one.
    EXPECT_EQ(player().hitAboveTicks, Miner::kHitAboveTicks);

    // The cooldown: ten held ticks change nothing, the eleventh blasts again.
    const auto& blast = dynamic_cast<const BasicBoarsplosion&>(player().currentAbility());
    // The reference is read across many ticks, which holds as long as the miner keeps this same
    // ability object. The tick that fires does not use up any of the cooldown.
    EXPECT_EQ(blast.cooldownLeft, BasicBoarsplosion::kCooldown);
    for (int i = 0; i < BasicBoarsplosion::kCooldown; ++i)
        tick(held());
    EXPECT_EQ(blast.cooldownLeft, 0);
    // The bump still runs: the next blast does not restart it.
    const uint8_t bump = player().hitAboveTicks;
    // The bump has to outlast the cooldown for the last check to mean anything: an unsigned count
    // already at 0 could not get lower.
    ASSERT_GT(bump, 0);
    tick(held());
    EXPECT_EQ(blast.cooldownLeft, BasicBoarsplosion::kCooldown);
    EXPECT_LT(player().hitAboveTicks, bump);
}

TEST_F(Abilities, ChargeFacingLeftAtColumnTwoStopsAtTheEdge)
{
    stage.placePlayer(2, 5);
    player().setFacing(TileDir::Left);
    give("basic charge");
    tick(held());
    // Two cells on the start tick, through the rock of column 1 and 0.
    EXPECT_EQ(player().col(), 0);
    EXPECT_EQ(player().row(), 5);
    EXPECT_FALSE(isRock(stage.world, 1, 5));
    EXPECT_FALSE(isRock(stage.world, 0, 5));
    const auto& charge = dynamic_cast<const BasicCharge&>(player().currentAbility());
    // Four cells left of column 2 would be column -2, so the target is cut to the map's first
    // column.
    EXPECT_EQ(charge.targetCol, 0);
    EXPECT_EQ(charge.active, 1);
    // The miner already stands on the target, so this tick ends the rush without moving it.
    tick(MinerControls {});
    EXPECT_EQ(charge.active, 0);
    EXPECT_EQ(player().col(), 0);
}

TEST_F(Abilities, ChargeRushesFourCellsRightTwoATick)
{
    stage.placePlayer(10, 5);
    player().setFacing(TileDir::Left);
    give("basic charge");
    tick(held(TileDir::Right)); // the held direction wins over the facing
    EXPECT_EQ(player().col(), 12);
    EXPECT_FALSE(isRock(stage.world, 12, 5));
    EXPECT_TRUE(isRock(stage.world, 13, 5));
    // The button is up, yet the second half of the rush still runs: 10 to 12 on the first tick, 12
    // to 14 on this one.
    tick(MinerControls {});
    EXPECT_EQ(player().col(), 14);
    EXPECT_FALSE(isRock(stage.world, 14, 5));
    EXPECT_TRUE(isRock(stage.world, 15, 5));
    // The start burst (radius 2, power 16 and less) is too weak for the rock's health, but it
    // wears every cell within two cells of the start and none further out.
    EXPECT_TRUE(isRock(stage.world, 10, 3));
    // The corner cell is far from both burst and rush, so its health serves as the undamaged
    // reference.
    const uint16_t whole = stage.world.tiles().tileAt(0, 0).health;
    const auto worn = [&](int col, int row) { return stage.world.tiles().tileAt(col, row).health < whole; };
    for (const auto& [col, row] : {std::pair {10, 3}, {10, 7}, {8, 5}, {9, 4}, {9, 6}})
        EXPECT_TRUE(worn(col, row)) << col << ", " << row;
    // The burst is round, not square: (9, 3) is 1 across and 2 up from the start, and 1 + 4 = 5 is
    // more than the radius squared, 4. (9, 4) gives 1 + 1 = 2 and is worn.
    for (const auto& [col, row] : {std::pair {10, 2}, {10, 8}, {7, 5}, {8, 3}, {8, 7}, {9, 3}})
        EXPECT_FALSE(worn(col, row)) << col << ", " << row;
}

TEST_F(Abilities, BombFreezesWhileHeldAndDropsOnTheTickAfterRelease)
{
    SpawnedKind bombs(BasicItemDrop::kRollingBomb);
    stage.placePlayer(10, 5);
    give("basic bomb");
    tick(held(TileDir::Left));
    tick(held(TileDir::Left));
    EXPECT_EQ(player().col(), 10); // held: the direction is cleared, no dig
    EXPECT_TRUE(isRock(stage.world, 9, 5));
    EXPECT_TRUE(bombs.cells.empty());
    tick(MinerControls {});
    ASSERT_EQ(bombs.cells.size(), 1U);
    EXPECT_EQ(bombs.cells[0], std::make_pair(10, 5));
    for (int i = 0; i < BasicItemDrop::kCooldown; ++i)
        tick(i % 2 == 0 ? held() : MinerControls {});
    // Presses and releases during the cooldown are dropped, not saved up for later.
    EXPECT_EQ(bombs.cells.size(), 1U);
    // With the cooldown over, a fresh hold and release is needed for the second bomb.
    tick(held());
    tick(MinerControls {});
    EXPECT_EQ(bombs.cells.size(), 2U);
}

class SuperAbility : public Abilities
{
protected:
    // Column 6 is wall in rows 0 and 1 and row 2 is solid, so from (3, 0) the miner has two free
    // cells to its right and one below.
    SuperAbility()
        : Abilities(R"(
            ......#
            ......#
            #######
        )")
    {
    }
};

TEST_F(SuperAbility, DriftsRightUntilAWallAndDropsShells)
{
    SpawnedKind shells(BasicSuperMode::kShellBomb);
    stage.placePlayer(3, 0);
    give("basic super");
    // No button is needed for the drift: having the ability is enough to move one cell right a
    // tick.
    tick(MinerControls {});
    EXPECT_EQ(player().col(), 4);
    tick(pushed(TileDir::Down)); // down combines with the drift
    EXPECT_EQ(player().col(), 5);
    EXPECT_EQ(player().row(), 1);
    tick(MinerControls {});
    EXPECT_EQ(player().col(), 5); // the wall on the right: it hovers in place
    EXPECT_EQ(player().row(), 1); // and does not fall
    EXPECT_EQ(player().requestedAnimation(), NameHash("psych_hover_start").value);
    // Shells follow the same hold and release as the bomb, and appear in the miner's own cell.
    tick(held());
    tick(MinerControls {});
    ASSERT_EQ(shells.cells.size(), 1U);
    EXPECT_EQ(shells.cells[0], std::make_pair(5, 1));
}

TEST_F(Abilities, BlockBreakAimsWhileHeldAndHitsTheAimedCellOnRelease)
{
    stage.placePlayer(10, 5);
    give("block_break");
    tick(held());
    const auto& aim = dynamic_cast<const TargetedBreakAbility&>(player().currentAbility());
    EXPECT_EQ(aim.state, TargetedBreakAbility::Aiming);
    tick(held(TileDir::Right));
    tick(held(TileDir::Right));
    tick(held(TileDir::Up));
    // Each held tick with a direction moves the aim by one cell: from (10, 5), two right and one
    // up give (12, 4). The miner stays put because the direction goes to the aim.
    EXPECT_EQ(aim.targetCol, 12);
    EXPECT_EQ(aim.targetRow, 4);
    EXPECT_EQ(player().col(), 10);
    // Release and hit are two separate ticks: this one only switches to Firing and leaves the rock
    // whole, the next one breaks it and returns to Idle.
    tick(MinerControls {});
    EXPECT_EQ(aim.state, TargetedBreakAbility::Firing);
    EXPECT_TRUE(isRock(stage.world, 12, 4));
    tick(MinerControls {});
    EXPECT_EQ(aim.state, TargetedBreakAbility::Idle);
    EXPECT_FALSE(isRock(stage.world, 12, 4));
    EXPECT_TRUE(isRock(stage.world, 11, 4));

    // Aimed past the edge, the sign stays on the map's last cell.
    tick(held());
    // Thirty steps are more than the 21 columns, so the aim meets the edge wherever it started.
    for (int i = 0; i < 30; ++i)
        tick(held(TileDir::Right));
    EXPECT_EQ(aim.targetCol, 20);
}

class Containers : public Abilities
{
protected:
    Containers()
        : Abilities(R"(
            ......
            ######
        )")
    {
    }
};

TEST_F(Containers, ThePlayerDigsInForTwoTicksAndTakesTheAbilityOnTheThird)
{
    auto container = stage.make<AbilityContainer>(kObjectAbilityContainer, 3, 0);
    ASSERT_NE(container, nullptr);
    container->abilityName = "basic blast";
    // The name must be set before the reset, which picks the image from it: 1 is the icon
    // registered for "basic blast".
    container->reset();
    EXPECT_EQ(container->imageId, 1);
    stage.placePlayer(3, 0);
    stage.tick();
    EXPECT_EQ(player().currentAbility().nameHash, NameHash("null ability").value);
    EXPECT_EQ(container->countdown, 1);
    stage.tick();
    // Reaching 0 is not yet the handover; the container stays for this tick and is gone after the
    // next.
    EXPECT_EQ(container->countdown, 0);
    EXPECT_FALSE(container->isRemoved());
    stage.tick();
    EXPECT_EQ(player().currentAbility().nameHash, NameHash("basic blast").value);
    EXPECT_EQ(stage.world.objects().list().size(), 0U);

    // Unknown or empty names show image 1023 and give an ability that does nothing.
    for (const char* name : {"", "basic blst"}) {
        // These containers stand alone with no stage, since the image depends on the name only.
        AbilityContainer unknown(0, 0);
        unknown.abilityName = name;
        unknown.reset();
        EXPECT_EQ(unknown.imageId, AbilityRegistry::kInvalidIcon);
    }
    // Fields: the decoration's, then the name.
    AbilityContainer stored(0, 0);
    stored.abilityName = "block_break";
    // The copy starts without the name, so finding it there afterwards shows that it travelled
    // through the bytes.
    Bytes blob;
    serializeFields(blob, stored);
    AbilityContainer copy(0, 0);
    deserializeFields(copy, blob);
    EXPECT_EQ(copy.abilityName, "block_break");
    ASSERT_EQ(copy.editorProperties().size(), 1U);
    EXPECT_STREQ(copy.editorProperties()[0].label, "Ability Name");
}

} // namespace
