/*
 * Checks the table of sequence names, the registry that makes a sequence from a name's hash, and
 * the world that runs what it is given. A recording sequence writes its updates and draws to a
 * log, from which the world tests read the order of calls. The log pointer is static, so the stage
 * fixture points it at its own vector and clears it on destruction. A sequence goes from the
 * registry's factory into addSequence, then is stepped and drawn by frames until it finishes or a
 * checkpoint return drops it.
 */
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "script/ScriptedSequenceTable.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ScriptedSequenceTable, NamesAreUniqueAndFoundBothWays)
{
    const auto table = scriptedSequenceTable();
    EXPECT_EQ(table.size(), 12u);
    std::set<std::string> names;
    std::set<uint32_t> hashes;
    for (const ScriptedSequenceRow& row : table) {
        names.insert(row.name);
        hashes.insert(NameHash(row.name).value);
        // Compares addresses, so the search must return the table's own row and not merely an
        // equal one.
        EXPECT_EQ(findScriptedSequenceRow(row.name), &row);
    }
    EXPECT_EQ(names.size(), table.size());
    // Sequences are looked up by hash, so two different names with the same hash would clash even
    // though the names themselves are unique.
    EXPECT_EQ(hashes.size(), table.size());
    EXPECT_EQ(findScriptedSequenceRow("Explosions"), nullptr) << "names are case-sensitive";
    const ScriptedSequenceRow* explosions = findScriptedSequenceRow("explosions");
    ASSERT_NE(explosions, nullptr);
    EXPECT_STREQ(explosions->className, "ExplosionsEverywhere");
    EXPECT_TRUE(explosions->endsOnReset);
    EXPECT_TRUE(findScriptedSequenceRow("doomclock")->finishes);

    // The process's registry holds table names only, and the demo stage's sequence among them.
    std::size_t listed = 0;
    for (const ScriptedSequenceRow& row : table)
        listed += ScriptedSequenceRegistry::instance().hasSequence(NameHash(row.name)) ? 1 : 0;
    // Each table name counts once at most, so the totals match only if no sequence is registered
    // under a name outside the table.
    EXPECT_EQ(listed, ScriptedSequenceRegistry::instance().sequenceCount());
    EXPECT_TRUE(ScriptedSequenceRegistry::instance().hasSequence(NameHash("demo_gate_rumble")));
}

// Records every call the world makes, numbering its updates; each draw hook also submits a
// sprite coloured 0x5E00 + its slot, so its place among the object passes shows in the frame.
class RecordingSequence : public ScriptedSequence
{
public:
    // Static because the factory makes the object without a chance to hand it a log. While null,
    // nothing is recorded.
    static inline std::vector<std::string>* log = nullptr;
    static inline bool resetEnds = false;

    void update() override
    {
        note("update " + std::to_string(++updates) + (world() ? "" : " outside a world"));
        // The count starts at 1 here, so the default of -1 never matches and the sequence runs on
        // until told otherwise.
        if (updates == finishAfter)
            finished = true;
    }
    void drawBackest(float, int32_t) override { draw("backest", 1); }
    void drawBack(float, int32_t) override { draw("back", 2); }
    void drawFront(float, int32_t) override { draw("front", 3); }
    void drawOverlay(float, int32_t) override { draw("overlay", 4); }
    void drawLight(float, int32_t) override { draw("light", 5); }
    bool isFinished() override { return finished; }
    bool endsOnReset() override { return endsWithReset; }

    int updates = 0;
    int finishAfter = -1;
    bool finished = false;
    bool endsWithReset = resetEnds;

private:
    void note(const std::string& what) const
    {
        if (log)
            log->push_back(what);
    }
    // The slot tells the hooks apart and is not the drawing order: light has slot 5 yet is drawn
    // before overlay with slot 4.
    void draw(const char* pass, uint32_t slot) const
    {
        note(pass);
        SpriteFrame frame;
        currentSpriteRender()->addComplex(0, 0, 0, 0, &frame, 0x5E00 + slot);
    }
};

// Ownership passes to the caller, and create() hands the object on as a shared pointer. The world
// argument is ignored, yet the test below expects world() to name the stage, so a factory need not
// set it.
ScriptedSequence* makeRecording(World&) { return new RecordingSequence(); }

TEST(ScriptedSequenceRegistry, MakesByExactNameForItsStageAndASecondRegistrationStops)
{
    World stage;
    ScriptedSequenceRegistry registry;
    std::shared_ptr<ScriptedSequence> out;
    // The name is in the table, but this registry has no factory for it yet.
    EXPECT_FALSE(registry.create(NameHash("explosions"), stage, out));
    static int token = 0;
    // Returns the token it was given. The local registry is passed in, so the process's own one
    // stays unchanged.
    EXPECT_EQ(registerScriptedSequence(
                  "minititle", &token, [](World&) { return static_cast<ScriptedSequence*>(nullptr); }, registry),
        &token);
    EXPECT_FALSE(registry.create(NameHash("minititle"), stage, out)) << "a factory that makes nothing makes nothing";
    (void)registerScriptedSequence("explosions", &token, makeRecording, registry);
    // The factory that returned null still counts: registering does not run it.
    EXPECT_EQ(registry.sequenceCount(), 2u);

    auto kept = std::make_shared<RecordingSequence>();
    out = kept;
    EXPECT_FALSE(registry.create(NameHash("EXPLOSIONS"), stage, out));
    EXPECT_FALSE(registry.create(NameHash("no_such"), stage, out));
    EXPECT_EQ(out, kept) << "an unknown name leaves the pointer as it was";
    ASSERT_TRUE(registry.create(NameHash("explosions"), stage, out));
    EXPECT_NE(out, kept);
    EXPECT_NE(dynamic_cast<RecordingSequence*>(out.get()), nullptr);
    EXPECT_EQ(out->world(), &stage) << "made for its stage before the stage takes it in";
    // create() only makes the sequence; it does not run until addSequence() is called.
    EXPECT_TRUE(stage.runningSequences().empty());

    // Two sequences claiming one name, or a name the table does not hold, stop at start-up.
    EXPECT_THROW((void)registerScriptedSequence("explosions", &token, makeRecording, registry), FatalErrorException);
    EXPECT_THROW(
        (void)registerScriptedSequence("not_in_the_table", &token, makeRecording, registry), FatalErrorException);
    // Both refused registrations left the registry as it was.
    EXPECT_EQ(registry.sequenceCount(), 2u);
    EXPECT_FALSE(createScriptedSequence(nullptr, stage, out));
}

struct SequenceStage
{
    RecordingGameControl control;
    RecordingRenderer renderer;
    World world;
    std::vector<std::string> log;
    // A registry for each stage, since claiming "explosions" twice in one registry throws.
    ScriptedSequenceRegistry registry;

    SequenceStage()
    {
        world.tiles().resize(60, 40);
        world.objects().reset();
        world.camera().setMaxRow(34);
        world.player().placeAt(20, 10);
        RecordingSequence::log = &log;
        static int token = 0;
        (void)registerScriptedSequence("explosions", &token, makeRecording, registry);
    }
    // Without this, a recording sequence updated after the stage is gone would write into a
    // destroyed vector.
    ~SequenceStage() { RecordingSequence::log = nullptr; }

    // The reset choice is set before the sequence joins the world. The returned pointer shares
    // ownership, so its counters can still be read after the world has dropped it.
    std::shared_ptr<RecordingSequence> start(bool endsOnReset = false)
    {
        std::shared_ptr<ScriptedSequence> made;
        EXPECT_TRUE(registry.create(NameHash("explosions"), world, made));
        auto sequence = std::dynamic_pointer_cast<RecordingSequence>(made);
        sequence->endsWithReset = endsOnReset;
        world.addSequence(made);
        return sequence;
    }
    // With tick false the frame only draws; with tick true the sequences are also stepped before
    // drawing.
    void frame(bool tick)
    {
        world.forceFrame(tick, 16'666);
        world.tick();
    }
};

TEST(ScriptedSequenceWorld, UpdatedPerTickDrawnEveryFrameUntilTheWalkAfterItFinished)
{
    SequenceStage s;
    auto sequence = s.start();
    sequence->finishAfter = 2;
    s.frame(true);
    s.frame(false);
    // One update and two frames of five passes give 11 entries. Light comes before overlay.
    const std::vector<std::string> firstTick {
        "update 1", "backest", "back", "front", "light", "overlay", "backest", "back", "front", "light", "overlay"};
    EXPECT_EQ(s.log, firstTick);

    s.log.clear();
    s.frame(true); // the tick in which it reports finished
    s.frame(false);
    // Finishing inside update 2 does not cut the frame short: the update and ten draws are logged,
    // as in the first round.
    EXPECT_EQ(s.log.front(), "update 2");
    EXPECT_EQ(s.log.size(), 11u) << "still drawn on the frames up to the next tick";
    EXPECT_EQ(s.world.runningSequences().size(), 1u);

    s.log.clear();
    s.frame(true);
    EXPECT_TRUE(s.log.empty()) << "dropped at the start of the next walk, without an update";
    EXPECT_TRUE(s.world.runningSequences().empty());
    EXPECT_EQ(sequence->updates, 2);

    auto born = s.start();
    // Set before the first walk, so the check at its start drops the sequence before it can be
    // updated.
    born->finished = true;
    s.frame(true);
    EXPECT_EQ(born->updates, 0) << "finished when it joined: never updated";
}

TEST(ScriptedSequenceWorld, CheckpointReturnDropsOnlyThoseThatEndOnReset)
{
    SequenceStage s;
    auto stays = s.start(false);
    auto ends = s.start(true);
    (void)s.world.saveCheckpoint();
    // Only asks for the restore; it takes place within the next frame that ticks.
    s.world.requestCheckpointRestore();
    s.frame(true);
    EXPECT_EQ(s.world.runningSequences(), (std::vector<std::shared_ptr<ScriptedSequence>> {stays}));
    EXPECT_EQ(ends->updates, 0) << "the restore runs before the sequences step";
    for (int i = 0; i < 3; ++i) {
        s.world.requestCheckpointRestore();
        s.frame(true);
    }
    EXPECT_EQ(s.world.runningSequences().size(), 1u);
    // One update in the first restoring frame and one in each of the three after it. A sequence
    // made anew by a restore would have left this object's count behind.
    EXPECT_EQ(stays->updates, 4) << "kept with its state";

    // Without a stored checkpoint nothing is restored, and nothing is dropped.
    World fresh;
    auto ending = std::make_shared<RecordingSequence>();
    ending->endsWithReset = true;
    fresh.addSequence(ending);
    fresh.restoreCheckpoint();
    EXPECT_EQ(fresh.runningSequences().size(), 1u);
}

} // namespace
