// Gems, pearls and the health mushroom in a played world: what taking each shows and records, the
// ghosts of a later visit, time bonuses, the free-standing pearl's reach, the numbers refused at
// load, the HUD counter, the stored field order; and a loaded stage where gems are taken before
// and after a checkpoint and the player dies.
#include "objects/kinds/GemHolders.h"

#include "characters/Miner.h"
#include "core/ByteIO.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "effects/emitters/CashFlingEmitter.h"
#include "effects/emitters/EffectEmitter.h"
#include "effects/emitters/FloatyEmitter.h"
#include "effects/emitters/ObjectCrumbleEmitter.h"
#include "input/InputManager.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/HealthPickUp.h"
#include "support/GroundStageTest.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingSoundPlayer.h"
#include "support/SaveGameFakeHost.h"
#include "support/ScopedTileDefs.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ObjectType kHealthKind = 6;
constexpr ObjectType kPearlKind = 37;
constexpr ObjectType kEvilPearlKind = 59;

// Holders sit in the rock of row 1; the player walks on row 0... of a stage one row higher.
const char* const kMap = R"(
    ........
    ########
    ########
)";

// The kinds of emitters the stage holds, in order: "cash", "crumble", "effect", "floaty".
std::string emittersOf(const World& world)
{
    std::string out;
    for (const auto& emitter : world.emitters().list()) {
        const SSEParticleEmitter* e = emitter.get();
        out += dynamic_cast<const CashFlingEmitter*>(e)    ? "cash "
            : dynamic_cast<const ObjectCrumbleEmitter*>(e) ? "crumble "
            : dynamic_cast<const EffectEmitter*>(e)        ? "effect "
            : dynamic_cast<const FloatyEmitter*>(e)        ? "floaty "
                                                           : "other ";
    }
    return out;
}

class Collectibles : public ::testing::Test
{
protected:
    Collectibles()
    {
        saveGame().setHost(&host);
        saveGame().reset();
        stage.world.emitters().clear();
        stage.placePlayer(0, 0);
    }
    ~Collectibles() override
    {
        stage.world.emitters().clear();
        saveGame().reset();
        saveGame().setHost(nullptr);
    }

    int32_t collected() { return saveGame().levelRecord(stage.world.stageHash()).collectedBits; }

    // A holder of the kind set into the rock at (col, 1), reset as a stage start does.
    template <class T> std::shared_ptr<T> place(ObjectType kind, int32_t id, int col = 3)
    {
        auto holder = std::make_shared<T>(col, 1);
        holder->gemId = id;
        holder->attachTo(stage.world); // made for the stage, as its kind's factory makes it
        EXPECT_TRUE(holder->isValidOnLoad());
        stage.insert(kind, holder);
        holder->reset();
        return holder;
    }

    // Digs the holder's tile out and runs the holder's tick that notices (the emitters it made
    // are then still all there).
    void dig(Objects::GameObject& holder)
    {
        stage.world.tiles().clearTile(holder.col, holder.row);
        stage.world.emitters().clear();
        sound.clear();
        holder.update();
    }

    SaveGameFakeHost host;
    RecordingSoundPlayer sound;
    ObjectStage stage {kMap};
};

} // namespace

TEST_F(Collectibles, GemAndPearlTakenRecordTheirBitAndComeBackAsGhosts)
{
    struct Case
    {
        ObjectType kind;
        int32_t id;
        int32_t bit; // -1: none
        uint16_t ghostImage;
        const char* sound;
        const char* shown;
    };
    const Case cases[] = {
        {kObjectGemHolder, 3, 3, 47, "gem_get", "cash "},
        {kPearlKind, 3, 19, 79, "pearl_get", "floaty effect effect effect floaty "},
        {kObjectGemHolder, 15, 15, 47, "gem_get", "cash "},
        {kPearlKind, 0, 16, 79, "pearl_get", "floaty effect effect effect floaty "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " #" + std::to_string(c.id));
        saveGame().reset();
        stage.world.tiles().placeTile(3, 1, 1);
        auto first = c.kind == kObjectGemHolder ? std::shared_ptr<CollectibleHolder>(place<GemHolder>(c.kind, c.id))
                                                : place<PearlHolder>(c.kind, c.id);
        EXPECT_FALSE(first->ghost);
        stage.tick();
        EXPECT_FALSE(first->isRemoved()); // held by its tile
        dig(*first);
        EXPECT_TRUE(first->isRemoved());
        EXPECT_EQ(collected(), 1 << c.bit);
        EXPECT_EQ(sound.namesOf("playSound"), std::vector<std::string> {c.sound});
        EXPECT_EQ(emittersOf(stage.world), c.shown); // no crumble; a pearl sparkles before it goes

        // The next visit: the same collectible is a ghost that gives nothing but crumbs.
        stage.world.tiles().placeTile(3, 1, 1);
        auto again = c.kind == kObjectGemHolder ? std::shared_ptr<CollectibleHolder>(place<GemHolder>(c.kind, c.id))
                                                : place<PearlHolder>(c.kind, c.id);
        EXPECT_TRUE(again->ghost);
        EXPECT_EQ(again->imageId, c.ghostImage);
        dig(*again);
        EXPECT_TRUE(again->isRemoved());
        EXPECT_TRUE(sound.namesOf("playSound").empty());
        EXPECT_EQ(emittersOf(stage.world), "crumble ");
        EXPECT_EQ(collected(), 1 << c.bit);
    }
}

TEST_F(Collectibles, NumbersTheRecordCannotKeepAreRefusedWithAWarning)
{
    for (const ObjectType kind : {kObjectGemHolder, kPearlKind, kEvilPearlKind}) {
        for (const int32_t id : {16, 20, 32, -1}) {
            SCOPED_TRACE(std::to_string(kind) + " #" + std::to_string(id));
            Bytes blob;
            ByteWriter w(blob);
            if (kind != kEvilPearlKind) // the decoration's fields first
                for (int i = 0; i < 5; ++i)
                    w.write(uint8_t(0));
            if (kind != kEvilPearlKind) {
                w.write(uint16_t(45));
                w.write(int8_t(0));
                w.write(int8_t(0));
            }
            w.write(id);
            LogCapture log;
            std::shared_ptr<Objects::GameObject> made;
            EXPECT_FALSE(
                ObjectTypeRegistry::instance().createFromProperties(stage.world, kind, 3, 1, blob, made, false));
            EXPECT_TRUE(log.contains("at (3, 1): number " + std::to_string(id) + " is outside 0 to 15"))
                << log.joined();
        }
    }
    std::shared_ptr<Objects::GameObject> made;
    EXPECT_TRUE(ObjectTypeRegistry::instance().create(stage.world, kObjectGemHolder, 3, 1, made));
    EXPECT_TRUE(ObjectTypeRegistry::instance().create(stage.world, kEvilPearlKind, 3, 0, made));
    // A gem needs its tile: in the air it is refused like any decoration over a tile.
    EXPECT_FALSE(ObjectTypeRegistry::instance().create(stage.world, kObjectGemHolder, 3, 0, made));
}

TEST_F(Collectibles, TimeAttackTurnsEveryHolderIntoATimeBonus)
{
    stage.world.setStageMode(StageTimeAttack);
    stage.world.hud().startTimerAt(0);
    saveGame().levelRecord(stage.world.stageHash()).collectedBits = 1 << 2; // gem 2 taken before
    auto taken = place<GemHolder>(kObjectGemHolder, 2, 2);
    auto pearl = place<PearlHolder>(kPearlKind, 5, 5);
    for (const auto& holder :
        {std::static_pointer_cast<CollectibleHolder>(taken), std::static_pointer_cast<CollectibleHolder>(pearl)}) {
        EXPECT_EQ(holder->imageId, 51);
        EXPECT_TRUE(holder->timeBonus);
        EXPECT_FALSE(holder->ghost);
    }
    stage.world.hud().updateTimer(1000);
    EXPECT_EQ(stage.world.hud().timer(), 1000U);
    dig(*pearl);
    EXPECT_TRUE(pearl->isRemoved());
    EXPECT_EQ(collected(), (1 << 2) | (1 << 21));
    EXPECT_TRUE(sound.namesOf("playSound").empty());
    EXPECT_EQ(emittersOf(stage.world), "floaty crumble "); // the sparkle, then crumbs only
    EXPECT_TRUE(stage.world.runningSequences().empty());
    stage.world.hud().updateTimer(1000);
    EXPECT_EQ(stage.world.hud().timer(), 280U); // 720 ticks off
    dig(*taken);
    stage.world.hud().updateTimer(1000);
    EXPECT_EQ(stage.world.hud().timer(), 0U); // the start now lies after tick 1000
}

TEST_F(Collectibles, TheFreeStandingPearlIsTakenFromBesideItAndStays)
{
    struct Case
    {
        IntPoint player;
        bool taken;
    };
    const Case cases[] = {{{1, 0}, false}, {{5, 0}, false}, {{3, 1}, false}, {{2, -1}, false}, {{2, 0}, true},
        {{3, 0}, true}, {{4, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player.x) + ", " + std::to_string(c.player.y));
        saveGame().reset();
        auto pearl = std::make_shared<EvilPearlHolder>(3, 0);
        pearl->gemId = 4;
        stage.insert(kEvilPearlKind, pearl);
        pearl->reset();
        stage.placePlayer(c.player.x, c.player.y);
        sound.clear();
        stage.world.emitters().clear();
        pearl->update();
        EXPECT_EQ(pearl->taken, c.taken);
        EXPECT_FALSE(pearl->isRemoved());
        EXPECT_EQ(pearl->cell, c.taken ? 109 : 108);
        EXPECT_EQ(collected(), c.taken ? 1 << 20 : 0);
        EXPECT_EQ(emittersOf(stage.world), c.taken ? "floaty effect effect effect floaty " : "floaty ");
        EXPECT_EQ(sound.namesOf("playSound").size(), c.taken ? 1U : 0U);
    }
    // The pearl of the same number is now a ghost, and a new free-standing one starts taken.
    stage.world.tiles().placeTile(6, 1, 1);
    auto pearl = place<PearlHolder>(kPearlKind, 4, 6);
    EXPECT_TRUE(pearl->ghost);
    auto standing = std::make_shared<EvilPearlHolder>(1, 0);
    standing->gemId = 4;
    stage.insert(kEvilPearlKind, standing);
    standing->reset();
    EXPECT_TRUE(standing->taken);
    EXPECT_EQ(standing->cell, 109);
}

TEST_F(Collectibles, AStoryStagesCounterShowsTheNewTotalAtOnce)
{
    stage.world.setStageMode(StageStory);
    saveGame().levelRecord(12345).collectedBits = 0b11; // two gems of another stage
    stage.world.refreshGemCounter();
    EXPECT_EQ(stage.world.hud().collectedCount(), 2);
    auto gem = place<GemHolder>(kObjectGemHolder, 7);
    dig(*gem);
    EXPECT_EQ(stage.world.hud().collectedCount(), 3);
    EXPECT_EQ(stage.world.hud().goalCounter().value(), 3U);
}

TEST_F(Collectibles, BlobsAndEditorRows)
{
    GemHolder gem(1, 1);
    gem.gemId = 9;
    gem.imageId = 46;
    const Bytes blob = objectBlob(gem);
    ASSERT_EQ(blob.size(), 5U + 2U + 2U + 4U); // five flags, picture, offsets, number
    ByteReader r(blob);
    ASSERT_TRUE(r.skip(5));
    EXPECT_EQ(r.get<uint16_t>(), 46);
    ASSERT_TRUE(r.skip(2));
    EXPECT_EQ(r.get<int32_t>(), 9);

    const auto gemRows = gem.editorProperties();
    ASSERT_EQ(gemRows.size(), 2U);
    EXPECT_STREQ(gemRows[0].label, "Gem ID");
    EXPECT_EQ(gemRows[0].max, 15);
    EXPECT_STREQ(gemRows[1].label, "Render ID");
    EXPECT_EQ(gemRows[1].kind, PropImage);
    EXPECT_EQ(gemRows[1].min, 45);
    EXPECT_EQ(gemRows[1].max, 46);
    PearlHolder pearl(0, 0);
    const auto pearlRows = pearl.editorProperties();
    ASSERT_EQ(pearlRows.size(), 2U);
    EXPECT_STREQ(pearlRows[1].label, "Style");
    EXPECT_EQ(pearlRows[1].defaultValue, 77);
    EXPECT_EQ(EvilPearlHolder(0, 0).editorProperties().size(), 1U);
    EXPECT_EQ(objectBlob(pearl).size(), blob.size());
    EXPECT_EQ(objectBlob(*std::make_shared<EvilPearlHolder>(0, 0)).size(), 4U);

    HealthPickUpObject mushroom(0, 0);
    EXPECT_TRUE(mushroom.editorProperties().empty());
    EXPECT_EQ(mushroom.imageId, 39);
    EXPECT_EQ(mushroom.attachSide, DecoObject::AttachBelow);
    mushroom.amount = 7;
    const Bytes stored = objectBlob(mushroom);
    ASSERT_EQ(stored.size(), 10U);
    EXPECT_EQ(stored.back(), 7);
}

TEST_F(Collectibles, TheMushroomHealsUpToTheMostAndIsUsedUp)
{
    struct Case
    {
        uint16_t health;
        uint8_t amount;
        uint16_t expected;
    };
    for (const Case& c : {Case {10, 4, 12}, Case {12, 4, 12}, Case {5, 4, 9}, Case {5, 0, 5}}) {
        SCOPED_TRACE(std::to_string(c.health) + " + " + std::to_string(c.amount));
        auto mushroom = stage.make<HealthPickUpObject>(kHealthKind, 4, 0);
        ASSERT_NE(mushroom, nullptr);
        mushroom->amount = c.amount;
        Miner& player = stage.world.player();
        stage.placePlayer(4, 0);
        player.maxHealth = 12;
        player.health = c.health;
        stage.world.emitters().clear();
        mushroom->update();
        EXPECT_EQ(player.health, c.expected);
        EXPECT_TRUE(mushroom->isRemoved());
        EXPECT_EQ(emittersOf(stage.world), "crumble "); // once
    }
    // Digging away its tile breaks it without healing.
    stage.world.tiles().placeTile(4, 1, 1);
    auto mushroom = stage.make<HealthPickUpObject>(kHealthKind, 4, 0);
    stage.placePlayer(0, 0);
    stage.world.player().maxHealth = 12;
    stage.world.player().health = 3;
    stage.world.tiles().clearTile(4, 1);
    stage.tick();
    EXPECT_TRUE(mushroom->isRemoved());
    EXPECT_EQ(stage.world.player().health, 3);
}

// A loaded stage: the gems the checkpoint saw taken stay taken after a death, the one taken since
// comes back whole, and the next visit shows the first as a ghost.
class CollectingStage : public GroundStageTest
{
protected:
    // The ground ('#', type 1) holds what is set into it.
    ScopedTileDefs defs {R"({"rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}}})"};

    void SetUp() override { saveGame().reset(); }
    void TearDown() override
    {
        GroundStageTest::TearDown();
        saveGame().reset();
    }
    // Loads "w1" into the world; the holders are made for it and read their tiles there, whatever
    // world is on screen.
    void loadShown(World& world, const std::vector<ObjectRecord>& records) { loadGroundStage(world, records); }
};

TEST_F(CollectingStage, GemsTakenBeforeTheCheckpointStayTakenAfterADeath)
{
    GemHolder early(5, 4);
    early.gemId = 0;
    GemHolder late(8, 4);
    late.gemId = 1;
    const std::vector<ObjectRecord> records
        = {makeObjectRecord(kObjectGemHolder, early), makeObjectRecord(kObjectGemHolder, late)};
    const auto gemsIn = [](const World& world) {
        std::string out;
        for (const ObjectEntry& entry : world.objects().list())
            if (const auto* gem = dynamic_cast<const GemHolder*>(entry.object.get()))
                out += std::to_string(gem->gemId) + (gem->ghost ? "g " : " ");
        return out;
    };
    {
        World world;
        loadShown(world, records);
        ASSERT_EQ(gemsIn(world), "0 1 ");
        EXPECT_EQ(world.stageSettings().stageMode, StageArcade); // gem holders make an automatic stage arcade
        const auto record = [&world] { return saveGame().levelRecord(world.stageHash()).collectedBits; };

        world.tiles().clearTile(5, 4);
        tickOnce(world);
        EXPECT_EQ(record(), 0b01);
        EXPECT_EQ(world.saveCheckpoint(), 2);
        world.tiles().clearTile(8, 4);
        tickOnce(world);
        EXPECT_EQ(record(), 0b11);
        EXPECT_EQ(gemsIn(world), "");

        world.requestCheckpointRestore();
        tickOnce(world);
        EXPECT_EQ(record(), 0b01); // the gem taken since the checkpoint counts as not taken
        EXPECT_EQ(gemsIn(world), "1 ");
        EXPECT_NE(world.tiles().tileAt(8, 4).type, 0);
    }
    (void)gameplayInput().stopRecording();
    World again;
    loadShown(again, records);
    EXPECT_EQ(gemsIn(again), "0g 1 ");
}
