// The per-tick state hash: each of its five parts moves when, and only when, what it covers
// changes, nothing a drawn frame moves counts, and two worlds built alike hash alike.
#include "world/WorldStateHash.h"

#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/MTRand.h"
#include "core/SaveGame.h"
#include "support/RecordingObject.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A small stage with something in every part: tiles front and back, two objects, the player and a
// second miner, story and local flags, both generators seeded.
struct SmallStage
{
    SmallStage()
    {
        // The map gets its size first, so that the cells set below exist: row 5 is the last of 6.
        world.tiles().resize(8, 6);
        for (int col = 0; col < 8; ++col)
            world.tiles().setTileCell(col, 5, TileCell {.type = 2});
        world.tiles().setBackTile(3, 2, 4);
        for (const int col : {2, 6}) {
            auto object = std::make_shared<RecordingObject>(col, 4, kind.log);
            // The stage keeps its own pointers so that a mutation can reach an object directly:
            // index 0 stands at column 2, index 1 at column 6.
            objects.push_back(object);
            world.objects().insert(kind.kind, object);
        }
        world.player().placeAt(1, 4);
        (void)world.miners().add(std::make_unique<Miner>(5, 4));
        saveGame().setFlag("hash_story", 1);
        world.setLocalFlag(77, 3);
        // Fixed seeds give each new stage the same random state, however many numbers were drawn
        // before it.
        gameSrand(11);
        MTRand_int32::seed(12);
    }

    // Index 0 is the player, so index 1 is the miner added in the constructor.
    Miner& second() const { return *world.miners().at(1); }

    // Members are built in this order and destroyed in reverse, so the kind exists before the
    // world and the objects and outlives both.
    ScopedObjectKind kind;
    World world;
    std::vector<std::shared_ptr<RecordingObject>> objects;
};

// One row of the table below: a single change to a fresh stage and the one part of the hash it may
// move.
struct Mutation
{
    const char* what;
    std::size_t part; // kPartCount: no part may move
    std::function<void(SmallStage&)> apply;
};

} // namespace

TEST(WorldStateHash, EachChangeMovesItsOwnPartAndNoOther)
{
    // One past the last part, so it equals no index in the comparing loop and such a row demands
    // that every part stays the same.
    constexpr std::size_t kNone = WorldStateHash::kPartCount;
    const Mutation mutations[] = {
        {"a front cell's type", WorldStateHash::Tiles, [](SmallStage& s) { s.world.tiles().setTileCell(4, 5, {}); }},
        {"a front cell's second state byte", WorldStateHash::Tiles,
            [](SmallStage& s) { s.world.tiles().tileDataAt(0, 5).state2 = 1; }},
        {"a front cell's crust", WorldStateHash::Tiles,
            [](SmallStage& s) { s.world.tiles().tileDataAt(7, 5).crust[3] = 2; }},
        {"a back cell's image", WorldStateHash::Tiles,
            [](SmallStage& s) { s.world.tiles().backTileDataAt(3, 2).image = 1; }},
        {"a phase pool", WorldStateHash::Tiles,
            [](SmallStage& s) { s.world.tiles().stageState().phaseHealth()[1] = 9; }},
        {"an object's cell", WorldStateHash::Objects, [](SmallStage& s) { s.objects[1]->setCol(7); }},
        {"an object's field", WorldStateHash::Objects, [](SmallStage& s) { s.objects[0]->tiny = 10; }},
        {"one object more", WorldStateHash::Objects,
            [](SmallStage& s) {
                // Same kind and cell as the first object, so the part must count a duplicate and
                // not just note which cells are taken.
                s.world.objects().insert(s.kind.kind, std::make_shared<RecordingObject>(2, 4, s.kind.log));
            }},
        {"the player's cell", WorldStateHash::Miners, [](SmallStage& s) { s.world.player().setCol(2); }},
        {"a queued step", WorldStateHash::Miners,
            [](SmallStage& s) {
                // Only the queue changes; the player's own cell stays (1, 4).
                s.world.player().queueStep({1, 3});
            }},
        {"the second miner's health", WorldStateHash::Miners, [](SmallStage& s) { s.second().health = 3; }},
        {"the second miner's facing", WorldStateHash::Miners,
            [](SmallStage& s) { s.second().setFacing(TileDir::Left); }},
        {"a story flag", WorldStateHash::Flags, [](SmallStage&) { saveGame().setFlag("hash_story", 2); }},
        {"a new story flag", WorldStateHash::Flags, [](SmallStage&) { saveGame().setFlag("hash_other", 5); }},
        {"a story flag read before it was set", kNone, [](SmallStage&) { (void)saveGame().getFlag("hash_unset"); }},
        {"a local flag read before it was set", kNone, [](SmallStage& s) { (void)s.world.localFlag(78); }},
        {"a stage-local flag", WorldStateHash::Flags, [](SmallStage& s) { s.world.setLocalFlag(77, 4); }},
        {"a draw of the game stream", WorldStateHash::Random, [](SmallStage&) { (void)gameRand(); }},
        {"a draw of the twister", WorldStateHash::Random, [](SmallStage&) { (void)MTRand_int32().next(); }},
        {"the drawn position", kNone,
            [](SmallStage& s) {
                // Only where the player is drawn changes, not the cell, so replaying the same
                // ticks at another frame rate cannot alter the hash through it.
                s.world.player().drawnX = 40.0f;
                s.world.player().drawnY = 8.0f;
            }},
    };
    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.what);
        // A new stage for each row keeps one change from leaking into the next. The first hash is
        // taken after the stage is built, so whatever an earlier row left in the save is in both
        // hashes and cancels out.
        SmallStage stage;
        const WorldStateHash before = WorldStateHash::of(stage.world);
        m.apply(stage);
        const WorldStateHash after = WorldStateHash::of(stage.world);
        // Checks both directions at once: the named part must differ and each other part must not.
        // For "a queued step" the miners' part has to move while tiles, objects, flags and random
        // state hold still.
        for (std::size_t part = 0; part < WorldStateHash::kPartCount; ++part)
            EXPECT_EQ(before.parts[part] != after.parts[part], part == m.part) << WorldStateHash::partName(part);
    }
}

TEST(WorldStateHash, TwoWorldsBuiltAlikeHashAlikeAndHashingChangesNothing)
{
    // Lives outside the inner block so that the hash outlasts the first stage, which is gone
    // before the second is built.
    WorldStateHash first;
    {
        SmallStage stage;
        first = WorldStateHash::of(stage.world);
        EXPECT_EQ(WorldStateHash::of(stage.world), first) << "hashing draws nothing and moves nothing";
    }
    // Story flags belong to the save and not to the stage, so ending the first stage does not
    // remove them. The next constructor sets the one it needs again.
    saveGame().reset();
    SmallStage again;
    EXPECT_EQ(WorldStateHash::of(again.world), first) << "objects and miners at other addresses";
}

TEST(WorldStateHash, NamesAndTextNameEveryPart)
{
    WorldStateHash a;
    // Small values show the padding to eight digits, and the large one shows lower-case hex with
    // no prefix.
    a.parts = {1, 2, 3, 0xabcdef01u, 5};
    EXPECT_EQ(a.text(), "tile map 00000001, objects 00000002, miners 00000003, flags abcdef01, random state 00000005");
    WorldStateHash b = a;
    // Equal hashes give the part count, which is no valid index into the parts, so check for it
    // before using the result as one.
    EXPECT_EQ(a.firstDifferentPart(b), WorldStateHash::kPartCount);
    b.parts[WorldStateHash::Flags] = 0;
    b.parts[WorldStateHash::Random] = 0;
    // Flags and random state both differ now; the lower index is reported.
    EXPECT_EQ(a.firstDifferentPart(b), WorldStateHash::Flags);
    // The "no difference" result can therefore go straight to partName, which answers "?" for it.
    EXPECT_STREQ(WorldStateHash::partName(WorldStateHash::kPartCount), "?");
}
