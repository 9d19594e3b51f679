// Bombs and chests: fuses, the blast's pattern through the tiles' impact reactions, rolling along a
// floor, the shell's flight, and the chest opened under the player and kept open by a checkpoint.
#include "objects/kinds/Bombs.h"
#include "objects/kinds/BasicChest.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "tiles/BlockRegistry.h"
#include "world/HudServices.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr ObjectType kChest = 7;
constexpr ObjectType kBomb = 8;
constexpr ObjectType kRoller = 9;
constexpr ObjectType kShell = 18;

// Every impact a rock takes: the cell, then the strength and the side it came from.
struct Hit
{
    int32_t amount;
    int32_t direction;
    uint8_t effects;
};
// Global because the registry makes the reactions itself and they have no way back to the test. A
// cell hit twice keeps only its last hit.
std::map<std::pair<int, int>, Hit> hits;
// Counts repeated hits on a cell too, which the map can't show.
int hitCount = 0;

struct RecordingImpact : Block::Reaction
{
    int react(TileMap&, int col, int row, BlockReactionArgs& args) override
    {
        // Only notes the hit and leaves the rock where it is, so one blast can't open the way for
        // the next.
        hits[{col, row}] = Hit {args.amount, args.direction, args.effects};
        ++hitCount;
        return Block::kDamaged;
    }
};

const BlockRegistry& recordingRegistry()
{
    // Built once and kept until the program ends, so the stages of all tests can refer to it.
    static const BlockRegistry registry = [] {
        BlockRegistry r;
        r.registerReaction(NameHash("t_record"), [] { return std::make_unique<RecordingImpact>(); });
        r.registerReaction(NameHash("t_solid"), [] {
            struct Solid : Block::Reaction
            {
                // Any answer but 0 makes the rock count as occupied: this is what stops the shell
                // beside it and keeps bombs from being made inside it.
                int react(TileMap&, int, int, BlockReactionArgs&) override { return 1; }
            };
            return std::make_unique<Solid>();
        });
        return r;
    }();
    return registry;
}

constexpr const char* kRecordingRock
    = R"({"rock": {"BlockGUID": 1, "Reactions": {"impact": "t_record", "occupied": "t_solid"}}})";

// A field of rock `width` x `height` with one hollow cell (the bomb's).
std::string fieldWithHollow(int width, int height, int hollowCol, int hollowRow)
{
    std::string picture;
    for (int row = 0; row < height; ++row) {
        std::string line(size_t(width), '#');
        if (row == hollowRow)
            line[size_t(hollowCol)] = '.';
        picture += line + "\n";
    }
    return picture;
}

// The strength of a blast by distance, as the bombs' table gives it (d = squared columns plus
// squared halved rows).
int32_t tablePower(int d)
{
    // Neighbouring distances share an entry: 0 and 1 give 128, 4 and 5 give 42, 16 gives entry 8,
    // which is 14. The 13 entries reach up to d = 25, so callers must sort out larger distances
    // first.
    static constexpr int32_t kByHalf[] = {128, 64, 42, 32, 25, 21, 18, 16, 14, 12, 11, 10, 9};
    return kByHalf[d / 2];
}

class Blast : public ::testing::Test
{
protected:
    // Runs before each test of this fixture, because the hits are global and would otherwise carry
    // over from the test before.
    void SetUp() override
    {
        hits.clear();
        hitCount = 0;
    }
};

} // namespace

TEST_F(Blast, ReachesAnEllipseTwiceAsTallAsWideThroughTheImpactReactions)
{
    // The bomb sits in a hollow in the middle of a field larger than its area.
    ObjectStage stage(fieldWithHollow(21, 31, 10, 15), kRecordingRock, recordingRegistry());
    stage.placePlayer(0, 0);
    auto bomb = stage.make<BasicBomb>(kBomb, 10, 15);
    ASSERT_TRUE(bomb);
    bomb->fuse = 0;
    stage.tick();
    EXPECT_TRUE(bomb->isRemoved()) << "a fuse of 0 goes off in the first update";

    int expectedCells = 0;
    for (int col = 0; col < 21; ++col)
        for (int row = 0; row < 31; ++row) {
            const int dc = col - 10;
            // The division cuts toward zero, so one row up or down counts as 0, and two or three
            // rows count as 1. That stretches the blast: nine rows give 4 and d = 16, ten rows
            // give 5 and d = 25, which is out of reach, while five columns are already too far.
            const int dr = (row - 15) / 2;
            const int d = dc * dc + dr * dr;
            const auto found = hits.find({col, row});
            // The bomb's own cell is hollow, so there is no rock in it to record a hit.
            if (d > 24 || (col == 10 && row == 15)) {
                EXPECT_EQ(found, hits.end()) << col << "," << row;
                continue;
            }
            ++expectedCells;
            ASSERT_NE(found, hits.end()) << col << "," << row;
            EXPECT_EQ(found->second.amount, tablePower(d)) << col << "," << row;
            EXPECT_EQ(found->second.direction, 4) << "hit from below";
            EXPECT_EQ(found->second.effects, 0);
        }
    // Compared with the count rather than the size of the map, which would hide a second hit on
    // the same cell.
    EXPECT_EQ(hitCount, expectedCells) << "each cell once";

    // Spot cells: straight above and below at one and two rows, four and five columns aside, and
    // the tallest reach (nine rows) against ten.
    const auto amountAt = [](int col, int row) {
        const auto found = hits.find({col, row});
        return found == hits.end() ? 0 : found->second.amount;
    };
    EXPECT_EQ(amountAt(10, 14), 128);
    EXPECT_EQ(amountAt(10, 16), 128);
    EXPECT_EQ(amountAt(10, 13), 128);
    EXPECT_EQ(amountAt(10, 17), 128);
    EXPECT_EQ(amountAt(14, 15), 14);
    EXPECT_EQ(amountAt(5, 15), 0);
    EXPECT_EQ(amountAt(15, 15), 0);
    EXPECT_EQ(amountAt(10, 24), 14);
    EXPECT_EQ(amountAt(10, 6), 14);
    EXPECT_EQ(amountAt(10, 25), 0);
    EXPECT_EQ(amountAt(10, 5), 0);
}

TEST_F(Blast, IsClampedToTheMapAndTheShellsIsSmall)
{
    ObjectStage stage(fieldWithHollow(6, 6, 0, 0), kRecordingRock, recordingRegistry());
    stage.placePlayer(5, 5);
    // Called directly, without a bomb, from the corner: most of the area lies off the map, to the
    // left, above and also below, where nine rows of reach meet a map of six.
    BasicBomb::blast(
        stage.world.tiles(), 0, 0, BasicBomb::kBlastColumns, BasicBomb::kBlastRows, BasicBomb::kBlastReach);
    ASSERT_FALSE(hits.empty());
    for (const auto& [cell, hit] : hits) {
        EXPECT_GE(cell.first, 0);
        EXPECT_GE(cell.second, 0);
    }
    // Four columns aside, d = 16, is still reached, so the clamping cuts off only what lies
    // outside.
    EXPECT_EQ(hits.count({4, 0}), 1u);

    // The shell: two cells each way, distances up to 4.
    hits.clear();
    ObjectStage open(fieldWithHollow(9, 9, 4, 4), kRecordingRock, recordingRegistry());
    open.placePlayer(0, 0);
    auto shell = open.make<ShellBomb>(kShell, 4, 4);
    ASSERT_TRUE(shell);
    open.tick();
    EXPECT_TRUE(shell->isRemoved()) << "rock right beside it: it goes off in its own cell";
    std::map<std::pair<int, int>, int> expected;
    for (int col = 2; col <= 6; ++col)
        for (int row = 2; row <= 6; ++row) {
            // The halved rows apply here too: (2, 3) has d = 4 + 0 and takes 42, while the corner
            // (2, 2) has d = 4 + 1 and is spared.
            const int d = (col - 4) * (col - 4) + ((row - 4) / 2) * ((row - 4) / 2);
            if (d <= 4 && !(col == 4 && row == 4))
                expected[{col, row}] = tablePower(d);
        }
    std::map<std::pair<int, int>, int> got;
    for (const auto& [cell, hit] : hits)
        got[cell] = hit.amount;
    // Comparing the whole maps catches missing cells and extra ones alike.
    EXPECT_EQ(got, expected);
}

TEST_F(Blast, FusesCountDownOnlyFromThirtyAndABrokenBombGoesOff)
{
    const struct
    {
        ObjectType kind;
        int fuse; // -1: the kind's own
        // A bomb goes off in the update that finds its fuse at 0, and the counting down comes
        // before that: a fuse of 1 needs two updates, 30 needs 31. Above 30 the fuse stands still,
        // so 31 and 200 never run out.
        int blastsOnUpdate; // 0: never within 60
    } cases[] = {
        {kBomb, -1, 31},
        {kRoller, -1, 21},
        {kBomb, 0, 1},
        {kBomb, 1, 2},
        {kBomb, 30, 31},
        {kBomb, 31, 0},
        {kBomb, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " fuse " + std::to_string(c.fuse));
        // A one-cell pocket: the rolling bomb turns at its walls instead of rolling away.
        ObjectStage stage(R"(
            ........
            ..#.#...
            ########
        )");
        stage.placePlayer(0, 1);
        auto bomb = stage.make<BasicBomb>(c.kind, 3, 1);
        ASSERT_TRUE(bomb);
        if (c.fuse >= 0)
            bomb->fuse = uint8_t(c.fuse);
        int blewOn = 0;
        for (int update = 1; update <= 60 && !blewOn; ++update) {
            stage.tick();
            if (bomb->isRemoved())
                blewOn = update;
        }
        EXPECT_EQ(blewOn, c.blastsOnUpdate);
        // Holds for the rolling bomb as well, which is shut in by the rocks at columns 2 and 4.
        EXPECT_EQ(bomb->col, 3);
    }

    // Disturbed (its tile struck, crushed): the blast at once, whatever the fuse.
    ObjectStage stage(fieldWithHollow(9, 9, 4, 4), kRecordingRock, recordingRegistry());
    auto bomb = stage.make<BasicBomb>(kBomb, 4, 4);
    ASSERT_TRUE(bomb);
    bomb->fuse = 200;
    // This calls the blast without a tick, and the fuse of 200 would never have run out by itself.
    EXPECT_FALSE(bomb->onDisturbed(0));
    EXPECT_TRUE(bomb->isRemoved());
    EXPECT_EQ(hits.count({4, 5}), 1u);
    const int once = hitCount;
    EXPECT_FALSE(bomb->onDisturbed(0));
    // The second call must add no hits; otherwise two disturbances of one bomb would strike the
    // surroundings twice.
    EXPECT_EQ(hitCount, once) << "a bomb goes off once";

    // Never made inside an occupied cell.
    std::shared_ptr<Objects::GameObject> made;
    // The blast above only recorded its hits, so (4, 3) is still rock.
    EXPECT_FALSE(ObjectTypeRegistry::instance().create(stage.world, kBomb, 4, 3, made));
    EXPECT_FALSE(ObjectTypeRegistry::instance().create(stage.world, kRoller, 4, 3, made));
}

TEST(RollingBomb, RollsAlongTheFloorTurnsAtWallsAndNotInTheAir)
{
    ObjectStage stage(R"(
        .........
        #.......#
        #########
    )");
    stage.placePlayer(0, 0);
    // Must be set before the bomb is made, which takes its direction from the player at that
    // moment.
    stage.world.player().setFacing(TileDir::Left);
    auto bomb = stage.make<RollingBomb>(kRoller, 3, 1);
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->rollDirection, TileDir::Left) << "the way the player faces";
    // A fuse above 30 doesn't count down, so the bomb can't go off during the ticks below.
    bomb->fuse = 200;
    // Turning at a wall costs a tick on the spot, which is why 1 and 7 appear twice.
    const int expected[] = {2, 1, 1, 2, 3, 4, 5, 6, 7, 7, 6};
    for (int col : expected) {
        stage.tick();
        EXPECT_EQ(bomb->col, col);
        EXPECT_EQ(bomb->row, 1);
    }

    // Dropped in the air it falls a row a tick and rolls only once it stands on the floor.
    ObjectStage air(R"(
        .......
        .......
        .......
        #######
    )");
    air.placePlayer(6, 2);
    auto roller = air.make<RollingBomb>(kRoller, 2, 2);
    ASSERT_TRUE(roller);
    // Lifted off the floor after it was made, with two empty rows beneath it.
    roller->setCell(2, 0);
    roller->rollDirection = TileDir::Right;
    roller->fuse = 200;
    // The tick that lands it in row 2 doesn't roll it as well; the first step to the side comes
    // one tick later.
    const std::pair<int, int> path[] = {{2, 1}, {2, 2}, {3, 2}};
    for (const auto& cell : path) {
        air.tick();
        EXPECT_EQ(std::make_pair(int(roller->col), int(roller->row)), cell);
    }
}

TEST(ShellBomb, FliesTwoCellsATickAndGoesOffAtTheMapsEdge)
{
    ObjectStage stage(R"(
        ............
        ............
        ############
    )");
    stage.placePlayer(0, 1);
    auto shell = stage.make<ShellBomb>(kShell, 1, 0);
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->direction, TileDir::Right);
    // Five ticks of two cells lead from column 1 to 11, the last of the twelve. The shell is still
    // whole there and goes off only when it tries to go on.
    for (int col : {3, 5, 7, 9, 11}) {
        stage.tick();
        EXPECT_EQ(shell->col, col);
        EXPECT_EQ(shell->prevCol, col - 2);
        EXPECT_FALSE(shell->isRemoved());
    }
    stage.tick();
    EXPECT_TRUE(shell->isRemoved()) << "the next cell lies outside the map";
    EXPECT_EQ(shell->col, 11);

    // Downward it stops at the floor; a direction outside 1 to 4 neither moves nor goes off.
    auto down = stage.make<ShellBomb>(kShell, 4, 0);
    ASSERT_TRUE(down);
    down->direction = TileDir::Down;
    auto still = stage.make<ShellBomb>(kShell, 6, 0);
    ASSERT_TRUE(still);
    still->direction = 7;
    stage.tick();
    EXPECT_TRUE(down->isRemoved());
    // It moves one cell of its two, finds the floor in row 2 and goes off in that same tick.
    EXPECT_EQ(down->row, 1);
    EXPECT_FALSE(still->isRemoved());
    EXPECT_EQ(still->col, 6);
}

TEST(BasicChest, OpensUnderThePlayerAndACheckpointKeepsItOpen)
{
    ObjectStage stage(R"(
        ......
        ######
    )");
    stage.placePlayer(1, 0);
    auto chest = stage.make<BasicChest>(kChest, 3, 0);
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->imageId, BasicChest::kClosedImage);
    Miner& player = stage.world.player();
    // The controls are given again before each tick, and the walk ends as soon as column 3 is
    // reached; the limit of six keeps a stuck player from looping forever.
    for (int i = 0; i < 6 && player.col() != 3; ++i) {
        MinerControls right;
        right.direction = TileDir::Right;
        player.forceControls(right);
        stage.tick();
    }
    ASSERT_EQ(player.col(), 3);
    // One more tick with the player already in the cell, so that the chest has surely had an
    // update with him there.
    stage.tick();
    EXPECT_TRUE(chest->opened);
    EXPECT_EQ(chest->imageId, BasicChest::kOpenImage);
    EXPECT_FALSE(chest->isRemoved());

    ASSERT_GT(stage.world.saveCheckpoint(), 0);
    stage.world.restoreCheckpoint();
    // Restoring makes the objects anew, so the old pointer no longer stands for the chest in the
    // world and it has to be looked up again.
    const auto chests = stage.world.objects().ofType(kChest);
    ASSERT_EQ(chests.size(), 1u);
    const auto restored = std::dynamic_pointer_cast<BasicChest>(chests.front());
    ASSERT_TRUE(restored);
    EXPECT_NE(restored, chest);
    EXPECT_EQ(restored->imageId, BasicChest::kOpenImage);
    EXPECT_FALSE(restored->opened) << "the open picture is stored, not the flag";
}

TEST(BombDrawing, TheFuseIconCountsDownInTensAndTheShellDrawsBothHalves)
{
    ObjectStage stage(R"(
        ......
        ######
    )");
    stage.placePlayer(0, 0);
    struct IconRecorder : HudServices
    {
        std::vector<std::pair<int, std::pair<int, int>>> icons;
        uint32_t colour = 0;
        void drawHudIcon(int index, int x, int y, uint32_t argb) override
        {
            icons.push_back({index, {x, y}});
            colour = argb;
        }
    } hud;
    // Makes the recorder the current HUD until the end of the test. It is declared after the
    // recorder, so it is undone before the recorder is destroyed.
    const Current<HudServices>::Scope installed {hud};
    RecordingRenderer renderer;
    auto bomb = stage.make<BasicBomb>(kBomb, 2, 0);
    ASSERT_TRUE(bomb);
    // The icon is the fuse divided by ten, rounded down, plus one: 30 gives 4, 29 and 20 give 3,
    // 19 gives 2, and 9 and 0 both give 1.
    for (const auto& [fuse, icon] :
        std::vector<std::pair<int, int>> {{30, 4}, {29, 3}, {20, 3}, {19, 2}, {9, 1}, {0, 1}}) {
        hud.icons.clear();
        bomb->fuse = uint8_t(fuse);
        bomb->drawFront(0.5f, 0);
        ASSERT_EQ(hud.icons.size(), 1u);
        EXPECT_EQ(hud.icons[0].first, icon) << fuse;
        EXPECT_EQ(hud.icons[0].second, std::make_pair(2 * 32 + 12, 11));
    }
    EXPECT_EQ(hud.colour, BasicBomb::kFuseColour);

    // The shell: its tail in the cell behind, its head in its own, half-way along its move.
    auto shell = stage.make<ShellBomb>(kShell, 3, 0);
    ASSERT_TRUE(shell);
    shell->prevCol = 1;
    // Drops whatever was drawn before, so that only the shell's two halves are counted.
    renderer.sprites.calls.clear();
    shell->drawFront(0.5f, 0);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].call, RecordedSprite::Call::TileIndexed);
    EXPECT_EQ(drawn[0].ints[0], ShellBomb::kTailImage);
    // Half-way from column 1 to 3 the head is at column 2, x = 64, and the tail one cell behind it
    // at 32. The tail is drawn first.
    EXPECT_FLOAT_EQ(drawn[0].x, 2 * 32.0f - 32.0f);
    EXPECT_EQ(drawn[1].ints[0], ShellBomb::kHeadImage);
    EXPECT_FLOAT_EQ(drawn[1].x, 2 * 32.0f);
    EXPECT_EQ(drawn[1].colour, 0xFFFFFFFFu);
}
