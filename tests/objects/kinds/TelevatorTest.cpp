// Lifts inside a stage: their kind, fields and properties, how a lift finds its partner by its
// target text, the trip tick by tick (walk in fading out, moved while unseen, walk out fading in)
// and a lift without a partner that leaves the player where it is.
#include "objects/kinds/Televator.h"

#include "characters/Miner.h"
#include "core/SaveGame.h"
#include "input/InputManager.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/LogCapture.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/SaveGameFakeHost.h"
#include "support/ScopedTileDefs.h"
#include "support/ScratchStage.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace {

// Row 1 is the free row just above the solid row 2, and both the lifts and the player are placed
// there. Ten columns leave room for column 8, the furthest lift used.
const char* const kMap = R"(
    ..........
    ..........
    ##########
)";

// Looked up while the program starts, so the name has to be registered by then.
const ObjectType kTelevatorKind = ObjectTypeRegistry::instance().typeByName("portal_intrastage");

// The lift comes from the registered factory, as it would in a stage. Casting to a reference
// throws if that factory makes another type, so a wrong registration fails here at once.
ObjectRecord lift(int col, const std::string& pair, int32_t style = 0)
{
    auto made = ObjectTypeRegistry::instance().factoryOf(kTelevatorKind)(scratchStage(), col, 1);
    auto& televator = dynamic_cast<Televator&>(*made);
    televator.pairName = pair;
    televator.style = style;
    return makeObjectRecord(kTelevatorKind, *made);
}

// The fixture replaces shared state, the save host and the current worlds, and puts it back in its
// destructor. That body runs before the members are destroyed, so neither the host nor the world
// is still in use when it goes.
class Televators : public ::testing::Test
{
protected:
    Televators() { saveGame().setHost(&host); }
    ~Televators() override
    {
        (void)gameplayInput().stopRecording();
        setCurrentWorlds(previousShown, previousActive);
        saveGame().setHost(nullptr);
    }

    // The new world is made current before the level loads into it. The player is then moved from
    // the start cell (1, 1) to (2, 1), the cell of the first lift in the trip tests.
    World& load(const std::vector<ObjectRecord>& objects)
    {
        LevelHeader header;
        header.startCol = 1;
        header.startRow = 1;
        header.music = LevelHeader::kMusicKeep;
        stages.writeLevel("lifts.dat", levelBytes(header, kMap, objects));
        world = std::make_unique<World>();
        setCurrentWorlds(world.get(), world.get());
        world->loadLevel(nullptr, "lifts", nullptr);
        world->player().placeAt(2, 1);
        world->player().active = 1;
        return *world;
    }
    // The tests index this list by the order in which they passed the lifts to load.
    std::vector<Televator*> lifts() const
    {
        std::vector<Televator*> out;
        for (const auto& object : world->objects().ofType(kTelevatorKind))
            out.push_back(dynamic_cast<Televator*>(object.get()));
        return out;
    }
    // The frame is forced to last exactly one tick, so the tests can count ticks whatever the real
    // clock does.
    void tick()
    {
        world->forceFrame(true, World::kTickMicros);
        world->runFrame();
    }

    TempUserFolder user;
    StageFolder stages;
    SaveGameFakeHost host;
    RecordingSoundPlayer sound;
    RecordingGameControl control;
    RecordingRenderer renderer;
    ScopedTileDefs defs {R"({"rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}}})"};
    std::unique_ptr<World> world;
    // Captured as the fixture is built, before load replaces the current worlds, so the destructor
    // can restore them.
    World* previousShown = currentWorld();
    BaseWorld* previousActive = activeWorldOrEditor();
};

} // namespace

TEST_F(Televators, KindFieldsAndProperties)
{
    EXPECT_EQ(kTelevatorKind, 32);
    Televator made(3, 4);
    made.pairName = "up";
    made.style = 7;
    Bytes blob;
    serializeFields(blob, made);
    // The text ends with a zero byte and the style follows as four bytes, lowest first. The cell
    // (3, 4) does not appear, as it is not part of these fields.
    const Bytes expected {1, 0, 0, 0, 1, 0, 0, 0, 'u', 'p', 0, 7, 0, 0, 0};
    EXPECT_EQ(blob, expected);
    const auto rows = made.editorProperties();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].label, "Target");
    EXPECT_EQ(rows[0].defaultText, "dest_door");
    EXPECT_EQ(rows[0].max, 32);
    EXPECT_EQ(rows[1].choices.size(), 12u);
}

TEST_F(Televators, PartnersAreTheFirstOtherLiftWithTheSameText)
{
    load({lift(2, "up"), lift(4, "down"), lift(5, "up"), lift(7, "up"), lift(8, "alone")});
    const auto all = lifts();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->partner(), all[2]);
    EXPECT_EQ(all[2]->partner(), all[0]);
    // Partners need not be mutual: the lift in column 7 leads to column 2, while column 2 leads to
    // column 5, the first match that is not itself.
    EXPECT_EQ(all[3]->partner(), all[0]) << "none leads to the third";
    EXPECT_EQ(all[1]->partner(), nullptr);
    EXPECT_EQ(all[4]->partner(), nullptr) << "never its own partner";
}

TEST_F(Televators, TheTripTakesFourteenTicksWithThePlayerFadingOutAndIn)
{
    load({lift(2, "up", 1), lift(7, "up")});
    Miner& player = world->player();
    lifts()[0]->interact();
    ASSERT_EQ(world->runningSequences().size(), 1u);
    const auto* trip = dynamic_cast<const Televator::TeleportScript*>(world->runningSequences().front().get());
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->walkInKind, Televator::TeleportScript::kWalkInLift) << "a mine lift's walk in";
    EXPECT_EQ(trip->destCol, 7);

    struct Step
    {
        int alpha;
        int col;
    };
    // One entry per tick. The player is invisible from tick 6, changes column on tick 10 while
    // alpha is still 0, then returns in steps of 85.
    const Step steps[] = {{255, 2}, {255, 2}, {255, 2}, {128, 2}, {64, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 7},
        {85, 7}, {170, 7}, {255, 7}, {255, 7}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        tick();
        EXPECT_EQ(player.alpha, steps[i].alpha) << "tick " << i + 1;
        EXPECT_EQ(player.col(), steps[i].col) << "tick " << i + 1;
        EXPECT_EQ(player.row(), 1);
    }
    tick();
    EXPECT_TRUE(world->runningSequences().empty()) << "the finished trip is dropped";
    EXPECT_EQ(player.col(), 7);
}

TEST_F(Televators, ALiftWithoutAPartnerTakesNobodyAnywhere)
{
    load({lift(2, "up"), lift(7, "down")});
    LogCapture log;
    lifts()[0]->interact();
    EXPECT_TRUE(world->runningSequences().empty());
    EXPECT_TRUE(log.contains("no partner"));
    // Sixteen ticks outlast a full trip of fourteen, so a move that was merely delayed would show
    // up too.
    for (int i = 0; i < 16; ++i)
        tick();
    EXPECT_EQ(world->player().col(), 2);
    EXPECT_EQ(world->player().alpha, 255);
}
