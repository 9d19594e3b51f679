/*
 * Checks a World built in memory: which cells count as occupied, how its objects are found,
 * updated and lit, and how its miners, sequences and stage settings behave. The object tests
 * mostly go through Stage, whose objects write their calls to one shared log that a test clears
 * before the step it wants to see. Objects enter the list directly through insert, or wait as
 * pending after spawn and queue until a later step takes them in. The index has to be rebuilt or
 * refreshed after such changes before area queries and updates see them. Three tests make random
 * changes from a fixed seed and compare the quick path with a plain, slower way to the same
 * result.
 */
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/DecoObject.h"
#include "script/ScriptedSequence.h"
#include "support/QuadTreeShape.h"
#include "support/RecordingObject.h"
#include "support/StageEdit.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <string>

namespace {

// A 40 x 30 stage whose objects are made through the test kind.
struct Stage
{
    // Declared before the world so that it is built first and destroyed last. The test kind and
    // its log thus outlive the objects the world holds.
    ScopedObjectKind kind;
    World world;

    Stage()
    {
        world.tiles().resize(40, 30);
        world.objects().reset();
    }

    // Puts an object straight into the list without passing through pending. The index is not
    // brought up to date here, so a test has to call rebuildIndex or refreshIndex before it
    // queries by area.
    std::shared_ptr<RecordingObject> place(int col, int row, int width = 1, int height = 1)
    {
        auto object = std::make_shared<RecordingObject>(col, row, kind.log);
        // The area is set before the insert, so no separate call to areaChanged is needed for it.
        object->areaWidth = width;
        object->areaHeight = height;
        world.objects().insert(kind.kind, object);
        return object;
    }

    // Turns objects into "col,row" texts in the order given, so that one comparison checks both
    // which objects came back and in what order.
    static std::vector<std::string> cells(const std::vector<std::shared_ptr<Objects::GameObject>>& objects)
    {
        std::vector<std::string> out;
        for (const auto& o : objects)
            out.push_back(std::to_string(o->col) + "," + std::to_string(o->row));
        return out;
    }
};

// A sequence the test can steer from outside: it counts its updates, finishes when the test sets
// the flag, and can run a callback in the middle of a step.
class CountingSequence : public ScriptedSequence
{
public:
    explicit CountingSequence(std::function<void()> onUpdate = {})
        : onUpdate(std::move(onUpdate))
    {
    }
    void update() override
    {
        // Counts before running the callback, so the update is recorded whatever the callback
        // does.
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    bool isFinished() override { return finished; }
    int updates = 0;
    bool finished = false;
    std::function<void()> onUpdate;
};

} // namespace

TEST(WorldOccupancy, PushedCellsAreOccupiedWhenAskedInsideTheMapOnly)
{
    World world;
    world.tiles().resize(8, 8);
    // A push is kept in two layers, the current tick's and the previous tick's. One cell is marked
    // in each so that both are shown to count.
    world.tiles().activityAt(2, 2).pushed = 1;
    world.tiles().prevActivityAt(3, 3).pushed = 1;
    world.tiles().activityAt(4, 4).pushed = 2; // only the value 1 marks a push
    struct Case
    {
        int col;
        int row;
        int flags;
        bool checkPushed;
        bool occupied;
        const char* why;
    };
    // The flag value 2 asks about miners. The player of a fresh world stands at 0,0, which is why
    // that cell is occupied with flags 2 and free with flags 1, with no push on it in either row.
    const Case cases[] = {
        {2, 2, 0, true, true, "pushed this tick"},
        {3, 3, 0, true, true, "pushed in the previous tick"},
        {2, 2, 0, false, false, "the push is not asked about"},
        {4, 4, 0, true, false, "a pushed byte other than 1"},
        {5, 5, 0, true, false, "an empty cell"},
        {-1, 0, 2, true, false, "outside the map the three questions answer"},
        {0, 0, 2, true, true, "the player stands on the cell"},
        {0, 0, 1, true, false, "flags without bit 2 do not ask about miners"},
        {100, 100, 0, true, false, "far outside the map"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.isCellOccupied(c.col, c.row, c.flags, 0, c.checkPushed), c.occupied) << c.why;
}

TEST(WorldOccupancy, ObjectsBlockTheCellsTheirIndexedAreaCovers)
{
    Stage stage;
    // Two columns wide from column 3, so it covers 3 and 4 but not 5. The queries at column 4 hit
    // it although its own cell is 3,3.
    auto wide = stage.place(3, 3, 2, 1);
    wide->blockFlags = 4;
    stage.world.objects().rebuildIndex();
    EXPECT_TRUE(stage.world.isObjectOccupied(4, 3, 4, 0));
    // The flags 1 asked for share no bit with the object's blockFlags of 4.
    EXPECT_FALSE(stage.world.isObjectOccupied(4, 3, 1, 0)) << "the object decides by the flags";
    EXPECT_FALSE(stage.world.isObjectOccupied(5, 3, 4, 0));
    // The push question is switched off here, so the answer can only come from the object.
    EXPECT_TRUE(stage.world.isCellOccupied(3, 3, 4, 0, false));
}

TEST(WorldObjects, RectQueriesCoverTheInclusiveCellRangeInListOrder)
{
    Stage stage;
    // The order of these cells is the list order the results must follow, which is why 5,7 comes
    // before 3,7 below. The cells at 2,7 and 6,7 and in rows 6 and 8 lie just outside the strip
    // that is asked for.
    for (auto [c, r] : {std::pair {5, 7}, {2, 7}, {3, 7}, {6, 7}, {4, 6}, {4, 8}, {4, 7}})
        stage.place(c, r);
    stage.place(1, 7, 2, 1); // covers columns 1 and 2: outside
    // Four columns from 0 cover 0 to 3, so this object is found for the range 3 to 5 although its
    // own column is 0.
    stage.place(0, 7, 4, 1); // reaches column 3
    stage.world.objects().rebuildIndex();

    EXPECT_EQ(
        Stage::cells(stage.world.objects().inRect(5, 3, 7, 7)), (std::vector<std::string> {"5,7", "3,7", "4,7", "0,7"}))
        << "columns 3 to 5 of row 7, either order of the bounds";
    EXPECT_EQ(
        Stage::cells(stage.world.objects().inRect(3, 5, 7, 7)), Stage::cells(stage.world.objects().inRect(5, 3, 7, 7)));
    // Column plus width is an end that no longer belongs to the area: 0 + 4 = 4, so the widest
    // object stops at column 3 and only the object at 4,7 is found.
    EXPECT_EQ(stage.world.objects().inRect(4, 4, 7, 7).size(), 1u) << "an area ending at column 4 does not reach it";

    // The entries query also keeps objects whose area only touches the range.
    const auto entries = stage.world.objects().entriesInRect(3, 7, 5, 7);
    // This query takes two corners, column then row, while inRect takes both columns and then both
    // rows. 3,7 to 5,7 is therefore the same strip as above, and it gives four entries as well.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, stage.kind.kind);

    // Bounds at the ends of the int range neither wrap nor find anything.
    EXPECT_TRUE(stage.world.objects().inRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX).empty());
    EXPECT_TRUE(stage.world.objects().inRect(INT_MIN, INT_MIN, 0, 0).empty());
    // The whole int range finds all nine objects, the seven from the loop and the two wide ones.
    EXPECT_EQ(stage.world.objects().inRect(INT_MIN, INT_MAX, INT_MIN, INT_MAX).size(), 9u);
    // The corners are given far end first, and the count stays nine, so the order of bounds
    // doesn't matter here either.
    EXPECT_EQ(stage.world.objects().entriesInRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN).size(), 9u);
}

TEST(WorldObjects, CellQueriesFindEachObjectOnceEvenOnALeafEdge)
{
    Stage stage;
    // Enough objects to split the index, with one standing on the middle lines of the root.
    for (int i = 0; i < 60; ++i)
        stage.place(i % 40, i / 40 * 7);
    // Column 20 and row 15 are half of 40 and 30, which puts the object on the lines where the
    // index divides. A search there may come across the same object in more than one leaf, yet
    // must return it once.
    auto middle = stage.place(20, 15);
    stage.place(20, 15, 3, 3); // a second object at the same cell
    stage.world.objects().rebuildIndex();
    // Without a split there would be no leaf edge to stand on, and the checks below would prove
    // nothing about it.
    ASSERT_FALSE(stage.world.objects().index().isLeaf());
    const auto here = stage.world.objects().atCell(20, 15);
    ASSERT_EQ(here.size(), 2u);
    // Two objects on one cell come back in list order, the one placed first in front.
    EXPECT_EQ(here[0], middle);
    EXPECT_EQ(stage.world.objects().ofTypeAtCell(stage.kind.kind, 20, 15).size(), 2u);
    EXPECT_TRUE(stage.world.objects().ofTypeAtCell(stage.kind.kind + 1, 20, 15).empty());
    // The 3 by 3 object covers 21,16, but atCell goes by an object's own cell and not by its area.
    EXPECT_TRUE(stage.world.objects().atCell(21, 16).empty()) << "only objects whose own cell it is";
    // 60 objects from the loop and the two at 20,15.
    EXPECT_EQ(stage.world.objects().ofType(stage.kind.kind).size(), 62u);
}

TEST(WorldObjects, SpawnedObjectsWaitForTheNextTickAndRemovedOnesLeaveAfterThePass)
{
    Stage stage;
    auto spawner = stage.place(5, 5);
    auto leaver = stage.place(6, 5);
    auto doomed = stage.place(7, 5);
    std::shared_ptr<Objects::GameObject> spawned;
    // Runs inside the spawner's own update. It spawns only once, since spawned stays set, but asks
    // for the removal again in each later tick, when the object is already gone from the list.
    spawner->onUpdate = [&](RecordingObject&) {
        if (!spawned) {
            ASSERT_TRUE(stage.world.objects().spawnInto(spawned, stage.kind.kind, 5, 6));
        }
        doomed->remove(); // removing another object mid-pass
    };
    // Removes itself during its own update, next to the one removed by another object, so both
    // ways are covered in a single pass.
    leaver->onUpdate = [](RecordingObject& self) { self.remove(); };
    stage.world.objects().rebuildIndex();

    stage.kind.log->clear();
    stage.world.objects().update(5, 5);
    // The set of objects to update is fixed before the pass starts. The object at 7,5 was removed
    // by the first update and still gets its own, while the new one at 5,6 is made but not
    // updated.
    EXPECT_EQ(*stage.kind.log,
        (std::vector<std::string> {
            "update@5,5", "construct@5,6", "afterLoad(number=7)@5,6", "isValidOnLoad@5,6", "update@6,5", "update@7,5"}))
        << "the spawned object is not updated in its tick; the set holds the doomed one";
    ASSERT_EQ(stage.world.objects().list().size(), 1u) << "the removed ones are gone after the pass";
    EXPECT_EQ(stage.world.objects().list()[0].object, spawner);
    ASSERT_EQ(stage.world.objects().pending().size(), 1u) << "spawned during the updates: it waits";

    // The next tick's update set is taken before the pending objects join, so the newcomer is
    // updated from the tick after that.
    for (const auto& expected :
        {std::vector<std::string> {"update@5,5"}, std::vector<std::string> {"update@5,5", "update@5,6"}}) {
        // In the second round this is what files the newcomer, which joined the list during the
        // first. The update set is drawn from the index, so it has to be filed before it can be
        // updated.
        stage.world.objects().rebuildIndex();
        stage.kind.log->clear();
        stage.world.objects().update(5, 5);
        EXPECT_EQ(*stage.kind.log, expected);
    }
    ASSERT_EQ(stage.world.objects().list().size(), 2u);
    EXPECT_EQ(stage.world.objects().list()[1].object, spawned);

    // With the index split, leaves far from the camera hold objects that are not updated.
    for (int i = 0; i < 40; ++i)
        stage.place(i, 29);
    stage.world.objects().rebuildIndex();
    ASSERT_FALSE(stage.world.objects().index().isLeaf());
    // Collects what an update around cell 5,5 would reach, without running it. The entries are
    // ordered by their key, and the spawner, first in the list, comes first here too.
    const auto near = stage.world.objects().collectUpdateSet(5, 5);
    EXPECT_EQ(near.begin()->second.second, spawner);
    for (const auto& entry : near)
        EXPECT_LT(entry.second.second->col, 30) << "a leaf far to the right is not reached";
}

TEST(WorldObjects, SpawningAndQueueingGoThroughTheProtocolAndValidity)
{
    Stage stage;
    // spawn reports success once the object is pending; it is not in the list yet, as the empty
    // list further down shows.
    EXPECT_TRUE(stage.world.objects().spawn(stage.kind.kind, 2, 2));
    // No object comes of these two type numbers. The call returns false and adds nothing, which
    // the count of three pending objects below confirms.
    EXPECT_FALSE(stage.world.objects().spawn(116, 2, 2));
    EXPECT_FALSE(stage.world.objects().spawn(-5, 2, 2));
    // A container spawned in play shows the icon of the ability it was given.
    EXPECT_TRUE(stage.world.objects().spawnAbilityContainer(2, 2, NameHash("basic bomb").value));
    // back() is the container just spawned. The raw pointer owns nothing and relies on the pending
    // entry to keep the object alive.
    const auto* container = dynamic_cast<const DecoObject*>(stage.world.objects().pending().back().object.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->imageId, 2);
    auto invalid = std::make_shared<RecordingObject>(1, 1, stage.kind.log);
    // With this number the object does not pass its validity check, so queue has to turn it down
    // just as it does a null pointer.
    invalid->number = -1;
    EXPECT_FALSE(stage.world.objects().queue(stage.kind.kind, invalid));
    EXPECT_FALSE(stage.world.objects().queue(stage.kind.kind, nullptr));
    EXPECT_TRUE(stage.world.objects().queue(stage.kind.kind, std::make_shared<RecordingObject>(1, 1, stage.kind.log)));
    // The spawned object, the container and the one valid queued object. The refused ones left no
    // trace.
    EXPECT_EQ(stage.world.objects().pending().size(), 3u);
    EXPECT_TRUE(stage.world.objects().list().empty());
    stage.world.objects().appendPending();
    EXPECT_EQ(stage.world.objects().list().size(), 3u);
}

// Whatever a world makes or takes in (objects made for it, inserted, spawned or queued;
// sequences; miners) knows that world from then on; what nothing made or took in knows none.
TEST(WorldObjects, EverythingAWorldMakesOrTakesInKnowsTheWorld)
{
    Stage stage;
    World& world = stage.world;
    std::shared_ptr<Objects::GameObject> made;
    // create makes an object for the world without adding it to the list. The object must know its
    // host already at this point, because later steps of its making may ask for it.
    ASSERT_TRUE(ObjectTypeRegistry::instance().create(stage.world, stage.kind.kind, 1, 1, made));
    EXPECT_EQ(made->host(), &world) << "made for the world before it joins the list";
    EXPECT_EQ(made->world(), &world);
    EXPECT_TRUE(world.objects().list().empty());
    EXPECT_EQ(stage.place(1, 1)->world(), &world);
    std::shared_ptr<Objects::GameObject> spawned;
    ASSERT_TRUE(world.objects().spawnInto(spawned, stage.kind.kind, 2, 2));
    EXPECT_EQ(spawned->world(), &world);
    // Made by hand and not through the registry, so it belongs to no world until queue takes it
    // in.
    auto queued = std::make_shared<RecordingObject>(3, 3, stage.kind.log);
    EXPECT_EQ(queued->host(), nullptr);
    EXPECT_EQ(queued->world(), nullptr) << "an object nothing made for a stage has none, and says so";
    ASSERT_TRUE(world.objects().queue(stage.kind.kind, queued));
    EXPECT_EQ(queued->world(), &world);
    // The host hands out the world's own objects and tiles, so the addresses are compared to rule
    // out copies.
    EXPECT_EQ(&queued->host()->objects(), &world.objects());
    EXPECT_EQ(&queued->host()->tiles(), &world.tiles());

    auto running = std::make_shared<CountingSequence>();
    auto loading = std::make_shared<CountingSequence>();
    EXPECT_EQ(running->world(), nullptr);
    world.addSequence(running);
    world.addLoadSequence(loading);
    EXPECT_EQ(running->world(), &world);
    EXPECT_EQ(loading->world(), &world);

    EXPECT_EQ(world.player().world(), &world);
    // add returns the index under which at finds the miner again.
    const int rival = world.miners().add(std::make_unique<Miner>(4, 4));
    EXPECT_EQ(world.miners().at(rival)->world(), &world);
    // replacePlayer puts another miner in the player's place, and that one has to be told its
    // world as well.
    world.miners().replacePlayer(5, 5);
    EXPECT_EQ(world.player().world(), &world);
    EXPECT_EQ(Miner(0, 0).world(), nullptr);
}

namespace {

// The index with each entry's key and kind.
std::string indexShape(const ObjectIndex& index)
{
    return quadTreeShape(index, [](const ObjectIndexEntry& entry) {
        // The object itself too: after a swap a key holds another object.
        std::ostringstream text;
        // Writes key, type and address of an entry. Addresses change from run to run, so two such
        // texts can only be compared within one run and never with a stored one.
        text << entry.first << ":" << entry.second.first << "@" << entry.second.second.get();
        return text.str();
    });
}

} // namespace

// The frame's refresh files again only the objects that reported a move or an area change, and
// leaves the index a rebuild would make: through moves (of listed, pending and removed objects),
// size changes, objects leaving the map, removals and objects joining from the pending list.
TEST(WorldObjects, RefreshingTheIndexGivesWhatARebuildGives)
{
    Stage stage;
    WorldObjects& objects = stage.world.objects();
    // A fixed seed makes a failing round come up again on the same build. The two random arguments
    // of one call may be evaluated in either order, so another compiler can place the objects
    // differently.
    std::mt19937 random(77);
    // Keeps every object ever made, including removed and pending ones, so later changes also hit
    // objects that are no longer in the list or not yet in it.
    std::vector<std::shared_ptr<RecordingObject>> placed;
    for (int i = 0; i < 120; ++i)
        placed.push_back(stage.place(int(random() % 40), int(random() % 30)));
    objects.refreshIndex();
    for (int round = 0; round < 60; ++round) {
        for (int change = 0; change < 12; ++change) {
            RecordingObject& o = *placed[random() % placed.size()];
            switch (random() % 6) {
            case 0:
                // Gives columns -2 to 41 on a map whose columns are 0 to 39, so four of the 44
                // values put the object outside.
                o.setCell(int(random() % 44) - 2, int(random() % 30)); // now and then off the map
                break;
            case 1:
                o.areaWidth = int(random() % 3); // a width of 0 is not filed
                o.areaHeight = 1 + int(random() % 2);
                // Width and height are plain fields, and writing them tells nobody. This call
                // reports the change, and refreshIndex relies on such reports to know what to file
                // again.
                o.areaChanged();
                break;
            case 2:
                // The object only gets marked here. It stays in the list until dropRemoved runs,
                // so the index has to cope with removed objects that are still listed.
                o.remove();
                break;
            case 3: {
                auto joining
                    = std::make_shared<RecordingObject>(int(random() % 40), int(random() % 30), stage.kind.log);
                ASSERT_TRUE(objects.queue(stage.kind.kind, joining));
                placed.push_back(joining);
                break;
            }
            case 4:
                // The list must not be empty, since a remainder by zero is undefined. Both
                // positions may turn out the same, which makes it a swap of an entry with itself.
                if (!objects.list().empty())
                    objects.swapEntries(random() % objects.list().size(), random() % objects.list().size());
                break;
            default:
                break; // a round may change nothing
            }
        }
        // Joining and dropping run on different rounds and fall together only now and then, for
        // example in round 9, so the refresh meets each of them alone and both at once.
        if (round % 3 == 0)
            objects.appendPending();
        if (round % 4 == 1)
            objects.dropRemoved();
        // The refreshed shape has to be taken down before the rebuild replaces it. The rebuild
        // also gives the next round a correct index to start from, so a mismatch belongs to the
        // round that reports it.
        objects.refreshIndex();
        const std::string refreshed = indexShape(objects.index());
        objects.rebuildIndex();
        ASSERT_EQ(refreshed, indexShape(objects.index())) << "round " << round;
    }
}

// The update pass looks for removed objects only after a removal was noted; it must keep exactly
// what a sweep of every object after every pass kept: objects removed by themselves, by another
// object mid-pass, from outside between passes, and while still waiting in the pending list.
TEST(WorldObjects, UpdatePassesKeepWhatASweepAfterEveryPassKeeps)
{
    Stage stage;
    WorldObjects& objects = stage.world.objects();
    std::mt19937 random(36);
    std::vector<std::shared_ptr<RecordingObject>> made;
    // Gives an object its random behaviour. The callback holds references to the test's local
    // variables, so it may only run while the test does, which is so because updates happen only
    // in the loop below.
    const auto give = [&](const std::shared_ptr<RecordingObject>& object) {
        object->onUpdate = [&](RecordingObject& self) {
            switch (random() % 8) {
            case 0:
                self.remove();
                break;
            case 1:
                // May pick any object made so far: the one being updated, one whose turn is still
                // to come, one already removed, or one that is pending.
                made[random() % made.size()]->remove();
                break;
            case 2: {
                // The new object gets no behaviour here. The loop over the pending list at the
                // start of the next tick hands it out.
                auto joining = std::make_shared<RecordingObject>(int(random() % 40), int(random() % 30), self.log);
                made.push_back(joining);
                ASSERT_TRUE(objects.queue(stage.kind.kind, joining));
                break;
            }
            default:
                break;
            }
        };
    };
    for (int i = 0; i < 80; ++i) {
        made.push_back(stage.place(int(random() % 40), int(random() % 30)));
        give(made.back());
    }
    for (int tick = 0; tick < 80; ++tick) {
        if (tick % 5 == 0)
            made[random() % made.size()]->remove(); // between passes, pending ones included
        // Builds the expected list before the update: the listed objects, then the pending ones,
        // because those join at the end during this update. Objects queued while it runs stay
        // pending and are left out.
        std::vector<std::shared_ptr<Objects::GameObject>> expected;
        for (const ObjectEntry& entry : objects.list())
            expected.push_back(entry.object);
        for (const ObjectEntry& entry : objects.pending()) {
            expected.push_back(entry.object);
            // The cast holds because this test puts nothing but RecordingObject into the world.
            give(std::static_pointer_cast<RecordingObject>(entry.object));
        }
        objects.refreshIndex();
        objects.update(20, 15);
        // The plain sweep that the pass is measured against. It runs after the update, so it sees
        // every removal made before or during it, including that of an object which had been
        // pending.
        std::erase_if(expected, [](const auto& object) { return object->isRemoved(); });
        std::vector<std::shared_ptr<Objects::GameObject>> kept;
        for (const ObjectEntry& entry : objects.list())
            kept.push_back(entry.object);
        // Compares the pointers in order, so a wrong order fails just as a lost or left-over
        // object does.
        ASSERT_EQ(kept, expected) << "tick " << tick;
    }
}

namespace {

// An object whose lights pass writes to the shared log while it is lit.
class LitObject : public RecordingObject
{
public:
    using RecordingObject::RecordingObject;
    void drawLight(float, int32_t) override
    {
        // While switched off it looks in the log like an object without lights. It can be switched
        // on again, though, so the pass must not stop asking it for good.
        if (lit)
            note("light");
    }
    bool lit = true;
};

} // namespace

// The lights pass asks only the objects not yet known to be without lights; it must draw what
// asking every listed object in list order draws, through objects joining, leaving and switching
// their lights on and off.
TEST(WorldObjects, TheLightsPassDrawsWhatAskingEveryObjectDraws)
{
    Stage stage;
    WorldObjects& objects = stage.world.objects();
    std::mt19937 random(8);
    std::vector<std::shared_ptr<RecordingObject>> made;
    // Makes an object, one in three a LitObject on average, and either lists it at once or leaves
    // it pending, so both ways of joining are covered.
    const auto make = [&](bool joinNow) {
        std::shared_ptr<RecordingObject> object;
        const int col = int(random() % 40);
        const int row = int(random() % 30);
        if (random() % 3 == 0)
            object = std::make_shared<LitObject>(col, row, stage.kind.log);
        else
            object = std::make_shared<RecordingObject>(col, row, stage.kind.log);
        if (joinNow)
            objects.insert(stage.kind.kind, object);
        else
            ASSERT_TRUE(objects.queue(stage.kind.kind, object));
        made.push_back(object);
    };
    for (int i = 0; i < 60; ++i)
        make(true);
    for (int frame = 0; frame < 60; ++frame) {
        for (int change = 0; change < 4; ++change) {
            // Refers to the object and not to its place in the vector, so it stays valid when make
            // below adds to made and the vector moves its storage.
            RecordingObject& o = *made[random() % made.size()];
            switch (random() % 5) {
            case 0:
                o.remove();
                break;
            case 1:
                make(random() % 2 == 0);
                break;
            case 2:
                // The cast gives null for a plain RecordingObject, and the change is then skipped.
                if (auto* lit = dynamic_cast<LitObject*>(&o))
                    lit->lit = !lit->lit;
                break;
            case 3:
                if (!objects.list().empty())
                    objects.swapEntries(random() % objects.list().size(), random() % objects.list().size());
                break;
            default:
                break;
            }
        }
        // Updating only every third frame leaves removed objects listed and new ones pending for
        // some frames, and the lights pass has to match in those states as well.
        if (frame % 3 == 0)
            objects.update(20, 15);
        // The updates wrote to the same log, so it is emptied to leave only what drawLights
        // writes.
        stage.kind.log->clear();
        objects.drawLights(0.5f, 16'666);
        const std::vector<std::string> drawn = *stage.kind.log;
        stage.kind.log->clear();
        // The plain way: asks every listed object in list order with the same arguments. The log
        // of the pass was copied beforehand because this loop writes to the same one.
        for (const ObjectEntry& entry : objects.list())
            entry.object->drawLight(0.5f, 16'666);
        ASSERT_EQ(drawn, *stage.kind.log) << "frame " << frame;
    }
}

TEST(WorldObjects, CompactingDropsRemovedObjectsThenBuildsAndResetsInOrder)
{
    Stage stage;
    stage.place(1, 1);
    // Marked as removed but still in the list, so it is compactAndReset that has to drop it.
    stage.place(2, 1)->remove();
    stage.place(3, 1);
    stage.kind.log->clear();
    stage.world.objects().compactAndReset();
    // Each object is built and then reset before the next one is touched; it is not one pass of
    // building followed by one of resetting. The removed object at 2,1 gets neither call.
    EXPECT_EQ(
        *stage.kind.log, (std::vector<std::string> {"buildVisuals@1,1", "reset@1,1", "buildVisuals@3,1", "reset@3,1"}));
    EXPECT_EQ(stage.world.objects().list().size(), 2u);
    stage.world.objects().reset();
    EXPECT_TRUE(stage.world.objects().list().empty());
}

TEST(WorldMiners, NearestInRowTiesAndOwnershipOfThePlayer)
{
    World world;
    // The player is the first miner in the list, at index 0. The one added below becomes index 1.
    world.player().setCol(4);
    world.player().setRow(9);
    world.miners().add(std::make_unique<Miner>(8, 9));
    int index = -1;
    // From column 6, the player at 4 and the other miner at 8 are both 2 away. From column 7 the
    // distances are 3 and 1, so the second miner wins.
    EXPECT_EQ(world.miners().nearestInRow(9, 6, &index), 2);
    EXPECT_EQ(index, 0) << "equal distances: the first in the list";
    EXPECT_EQ(world.miners().nearestInRow(9, 7, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(world.miners().nearestInRow(3, 7, &index), WorldMiners::kNoMiner);
    // The index was 1 from the call before, so finding 0 shows that it is written even when no
    // miner stands in the row.
    EXPECT_EQ(index, 0);
    // The player's row 9 minus INT_MIN is 2147483657, ten more than an int can hold. The distance
    // must not wrap to a small number, and the call answers as if there were no miner.
    EXPECT_EQ(world.miners().nearestInColumn(4, INT_MIN, &index), WorldMiners::kNoMiner)
        << "a distance past the int range";

    world.miners().replacePlayer(1, 2);
    EXPECT_EQ(world.player().col(), 1);
    // Replacing the player exchanges index 0 only. The list doesn't grow, and the other miner
    // keeps its index.
    EXPECT_EQ(world.miners().size(), 2u);
    EXPECT_EQ(world.miners().at(1)->col(), 8);
    // An index past the end or below zero gives null, so a caller can test the result without
    // checking the size first.
    EXPECT_EQ(world.miners().at(2), nullptr);
    EXPECT_EQ(world.miners().at(-1), nullptr);
}

TEST(WorldStage, DefaultsOfAFreshWorld)
{
    World world;
    EXPECT_EQ(world.stageSettings().background, 1);
    EXPECT_EQ(world.stageSettings().music, 255);
    EXPECT_EQ(world.stageSettings().musicVolume, 100);
    EXPECT_EQ(world.stageSettings().waterRow, -1);
    EXPECT_EQ(world.stageSettings().waterOffset, 13);
    EXPECT_EQ(world.stageSettings().waterKind, 2);
    EXPECT_TRUE(world.hud().isShown());
    EXPECT_TRUE(world.camera().followsPlayer());
    EXPECT_TRUE(world.checkpoints().isEnabled());
    EXPECT_FALSE(world.checkpoints().hasCheckpoint());
    EXPECT_EQ(world.levelName(), nullptr);

    // Choosing a background also sets the tint of the tiles, so the two can't be set apart through
    // this call.
    world.setBackground(4);
    EXPECT_EQ(world.tiles().backTint(), 0xff585888u);
    // Puts a value in the horizontal offset first, so that the zero found below shows
    // setBackgroundOffset clears it while it sets the vertical one.
    editStage(world, [&](StageSettings& settings) { settings.backgroundOffsetX = 9; });
    world.setBackgroundOffset(-40);
    EXPECT_EQ(world.stageSettings().backgroundOffsetY, -40);
    EXPECT_EQ(world.stageSettings().backgroundOffsetX, 0);
    world.addLightZone(1, 2, 3, 4, 5, 6);
    ASSERT_EQ(world.queuedLightZones().size(), 1u);
    EXPECT_EQ(world.queuedLightZones()[0].radius, 6);
}

TEST(WorldStage, TheGemCounterFollowsTheSaveOnlyInStoryMode)
{
    // The bits 0x0b are 1011 in binary, so three are set. The save is shared by the whole process
    // and not owned by this world.
    saveGame().levelRecord(NameHash("gems_a").value).collectedBits = 0x0000000b; // three gems
    World world;
    world.setStageMode(StageArcade);
    world.refreshGemCounter();
    // Outside story mode the counter stays at 0, even though the save holds gems.
    EXPECT_EQ(world.hud().collectedCount(), 0);
    world.setStageMode(StageStory);
    world.refreshGemCounter();
    EXPECT_EQ(world.hud().collectedCount(), saveGame().gemCount());
    // At least three and not exactly three, since other records of the shared save may add gems of
    // their own.
    EXPECT_GE(world.hud().collectedCount(), 3);
    EXPECT_EQ(world.hud().goalCounter().value(), uint32_t(world.hud().collectedCount()));
    // Takes the three gems out again, so that tests running later in the same process don't count
    // them.
    saveGame().levelRecord(NameHash("gems_a").value).collectedBits = 0;
}

TEST(WorldSequences, FinishedSequencesAreReleasedAndNewOnesWaitForTheNextStep)
{
    World world;
    auto late = std::make_shared<CountingSequence>();
    // The callback adds late while the world is in the middle of stepping, which is the case the
    // order check below is about.
    auto first = std::make_shared<CountingSequence>([&] { world.addSequence(late); });
    auto done = std::make_shared<CountingSequence>();
    done->finished = true;
    world.addSequence(first);
    world.addSequence(done);
    // A null sequence and an unknown name are both ignored, which leaves just first and done
    // running.
    world.addSequence(nullptr);
    world.startScriptedSequence("no_such_sequence");
    ASSERT_EQ(world.runningSequences().size(), 2u);

    world.stepSequences();
    EXPECT_EQ(first->updates, 1);
    // Whether a sequence is finished is asked before it is updated, so one that is already done
    // gets released without a single update.
    EXPECT_EQ(done->updates, 0);
    EXPECT_EQ(late->updates, 0);
    // A sequence that goes on is put back after its own update. late was added during the update
    // of first, so it is already in the list when first returns to it.
    EXPECT_EQ(world.runningSequences(), (std::vector<std::shared_ptr<ScriptedSequence>> {late, first}))
        << "a sequence added while stepping comes ahead of the ones re-appended after it";
    // Without this, first would add late once more in the second step.
    first->onUpdate = {};
    world.stepSequences();
    // One update, from the second step only, because late was not run in the step that added it.
    EXPECT_EQ(late->updates, 1);
}
