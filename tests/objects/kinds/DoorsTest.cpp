// Doors, exits and entries in loaded stages: the walk through a door tick by tick with its fade
// and the stage change it asks for (flag, resume point, save), locked doors, doors that need the
// relic, the name tag, exits plain and fatal, and every way a target from level data is refused
// with the player kept where they were.
#include "objects/kinds/EntryPortal.h"
#include "objects/kinds/FastTravelDoor.h"
#include "objects/kinds/ModeDoor.h"
#include "objects/kinds/ModePortal.h"

#include "characters/Miner.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/TextTable.h"
#include "support/EditedStage.h"
#include "support/LogCapture.h"
#include "support/RecordingFonts.h"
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

#include <filesystem>
#include <set>

namespace {

// Rows 0 and 1 are open and row 2 is the floor, so an object or a player placed in row 1 stands on
// the ground. The helpers below put doors and shrines in that row.
const char* const kMap = R"(
    ..........
    ..........
    ##########
)";

// The record of a kind at a cell, its members set by `fill` on the factory's object.
template <typename T>
ObjectRecord recordOf(ObjectType kind, int col, int row, const std::function<void(T&)>& fill = nullptr)
{
    // The record is made from a live object of the kind's own factory, so members that `fill`
    // leaves alone keep the factory's defaults. The cast is to a reference: if `kind` and T do not
    // belong together it throws std::bad_cast and the test fails there.
    auto made = ObjectTypeRegistry::instance().factoryOf(kind)(scratchStage(), col, row);
    if (fill)
        fill(dynamic_cast<T&>(*made));
    return makeObjectRecord(kind, *made);
}

// Puts the door in row 1, on the floor. With `gems` left at 0 the door opens without any gems.
ObjectRecord door(int col, const std::string& target, int32_t style = 0, int32_t gems = 0)
{
    return recordOf<ModeDoor>(kObjectModeDoor, col, 1, [&](ModeDoor& d) {
        d.target = target;
        d.style = style;
        d.requiredGems = gems;
    });
}

LevelHeader startAt(uint32_t col)
{
    LevelHeader h;
    h.startCol = col;
    h.startRow = 1;
    h.music = LevelHeader::kMusicKeep;
    return h;
}

// Each test gets a fresh user folder, stage folder and save host, while the save, the fades and
// the current worlds are reached through global functions and outlive the fixture. What a test
// changes in those has to be put back or cleared by hand.
class Doors : public ::testing::Test
{
protected:
    Doors()
    {
        saveGame().setHost(&host);
        // Most doors in these tests lead to stage b, so its file has to be there before a walk
        // ends; without it the stage change would be refused.
        stages.writeLevel("b.dat", levelBytes(startAt(1), kMap, {door(2, "a")}));
    }
    ~Doors() override
    {
        (void)gameplayInput().stopRecording();
        // The destructor body runs before the members are destroyed, so the globals let go of
        // `world` and `host` while both still exist.
        setCurrentWorlds(previousShown, previousActive);
        saveGame().setHost(nullptr);
    }

    // Loads stage `name` written with the objects into a fresh world, shown and active.
    World& load(const std::string& name, const std::vector<ObjectRecord>& objects, uint32_t start = 1)
    {
        stages.writeLevel(name + ".dat", levelBytes(startAt(start), kMap, objects));
        world = std::make_unique<World>();
        // The assignment above has already destroyed the world of an earlier load, so the globals
        // must be moved to the new one before anything asks for the current world.
        setCurrentWorlds(world.get(), world.get());
        // The save's host names the same stage as the one loaded. The tests expect that name as
        // the first part of the travel flags, such as "a:b?back".
        host.stageName = name;
        world->loadLevel(nullptr, name.c_str(), nullptr);
        return *world;
    }
    // The player stands at the cell, taking part in the ticks.
    void placePlayer(int col, int row) const
    {
        world->player().placeAt(col, row);
        world->player().active = 1;
    }
    // Returns the one object of the kind in the world loaded last. After another load() the
    // reference must be fetched again, since the old world is gone. A missing object makes at(0)
    // throw, and a wrong T makes the cast throw, so neither goes on with a bad reference.
    template <typename T> T& only(ObjectType kind) const
    {
        const auto found = world->objects().ofType(kind);
        EXPECT_EQ(found.size(), 1u);
        return dynamic_cast<T&>(*found.at(0));
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Forcing a frame of exactly kTickMicros makes each round one tick, whatever the real
            // clock says. The tick counts expected below depend on this.
            world->forceFrame(true, World::kTickMicros);
            world->runFrame();
        }
    }
    // The newest fade of layer 3 is the doors' black, not yet released.
    static bool blackFadeHeld()
    {
        // Emptiness is tested first because back() on an empty list is undefined. Only the newest
        // fade counts, so an older black one under a fade of another colour is not reported.
        const auto& fades = screenFades().fades(ScreenFadeManger::kFullViewLayer);
        return !fades.empty() && fades.back()->colour == ModeDoor::kFadeColour
            && fades.back()->state != ScreenFadeManger::FadingOut;
    }

    TempUserFolder user;
    StageFolder stages;
    SaveGameFakeHost host;
    RecordingSoundPlayer sound;
    RecordingGameControl control;
    ScopedTileDefs defs {R"({"rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}}})"};
    std::unique_ptr<World> world;
    // These initialisers run when the fixture is built, before any load(), so they hold the worlds
    // that were current before the test.
    World* previousShown = currentWorld();
    BaseWorld* previousActive = activeWorldOrEditor();
};

// Interact without the input path: the door's interact is what a new press in its cell calls.
void use(ModeDoor& door) { door.interact(); }

} // namespace

TEST(DoorTargets, LevelAndEntryNames)
{
    // The split is at the first '?': "a?b?c" gives level "a" and entry "b?c". With no '?' the
    // whole text is the level, and a '?' at the end gives the same empty entry as none at all.
    const struct
    {
        const char* target;
        const char* level;
        const char* entry;
    } cases[] = {{"w1", "w1", ""}, {"w1?back", "w1", "back"}, {"w1?", "w1", ""}, {"?e", "", "e"}, {"a?b?c", "a", "b?c"},
        {"", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(targetLevelName(c.target), c.level) << c.target;
        EXPECT_EQ(targetEntryName(c.target), c.entry) << c.target;
    }
}

TEST(DoorStyles, TableInvariantsAndTheDialogOrder)
{
    const auto& choices = BaseStylishDoor::doorStyleChoices();
    // An ASSERT, because the rows at index 3 and 9 are read below and must exist.
    ASSERT_EQ(choices.size(), 12u);
    std::set<int32_t> values;
    std::set<std::string> labels;
    for (const PropertyChoice& choice : choices) {
        values.insert(choice.value);
        labels.insert(choice.label);
    }
    // Twelve distinct values with 0 as the lowest and 11 as the highest can only be 0 to 11
    // without a gap.
    EXPECT_EQ(values.size(), 12u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 11);
    EXPECT_EQ(labels.size(), 12u);
    // The list is in dialog order, not in order of value: the fourth row holds style 7. A row's
    // index must not be taken for the stored style.
    EXPECT_EQ(choices[3].label, "Tech Elevator");
    EXPECT_EQ(choices[3].value, 7);
    EXPECT_EQ(choices[9].label, "Empty Hole");
    EXPECT_EQ(&choices, &BaseStylishDoor::doorStyleChoices()) << "built once and shared";
    // Spot rows of the pictures; the two lifts share their doors' locked pictures.
    EXPECT_EQ(BaseStylishDoor::doorStyleFrame(0, false), NameHash("dr_mine.png").value);
    EXPECT_EQ(BaseStylishDoor::doorStyleFrame(1, true), NameHash("dr_mine_closed.png").value);
    EXPECT_EQ(BaseStylishDoor::doorStyleFrame(7, false), NameHash("dr_tech_elev.png").value);
    EXPECT_EQ(BaseStylishDoor::doorStyleFrame(11, true), NameHash("dr_scrap.png").value);
    // A style below or above the table falls back to the picture of style 0 in the same locked
    // state, so a bad number still draws a door.
    for (const int32_t outside : {-1, 12, 1000})
        EXPECT_EQ(BaseStylishDoor::doorStyleFrame(outside, true), BaseStylishDoor::doorStyleFrame(0, true));
}

TEST_F(Doors, KindsFieldsAndProperties)
{
    ModeDoor made(3, 4);
    made.target = "w1?x";
    made.style = 7;
    // Two different bytes make the byte order visible: 0x0102 is stored as 2, 1, 0, 0, lowest byte
    // first.
    made.requiredGems = 0x0102;
    made.requiresRelic = true;
    Bytes blob;
    serializeFields(blob, made);
    // The stored layout, 22 bytes: two 32-bit ones that this test leaves at their defaults, the
    // target ended by a zero, the style, the gem count and one byte for the relic. Level files
    // depend on this order and these widths.
    const Bytes expected {1, 0, 0, 0, 1, 0, 0, 0, 'w', '1', '?', 'x', 0, 7, 0, 0, 0, 2, 1, 0, 0, 1};
    EXPECT_EQ(blob, expected);
    const auto rows = made.editorProperties();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].defaultText, "s1");
    EXPECT_EQ(rows[0].max, 32);
    EXPECT_EQ(rows[1].choices.size(), 12u);
    EXPECT_EQ(rows[2].max, 9999);

    ModePortal exit(0, 0);
    exit.target = "b";
    exit.fatal = true;
    blob.clear();
    serializeFields(blob, exit);
    // An exit begins like a door, but after the target it has just one byte, for `fatal`. The
    // countdown of 3 checked below is not stored.
    EXPECT_EQ(blob, (Bytes {1, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 1}));
    EXPECT_EQ(exit.editorProperties()[2].defaultText, "w1");
    EXPECT_EQ(exit.countdown, 3);

    EntryPortal entry(0, 0);
    entry.target = "a?b";
    blob.clear();
    serializeFields(blob, entry);
    // An entry stores nothing but its target and the closing zero; it has no leading numbers as
    // doors and exits do.
    EXPECT_EQ(blob, (Bytes {'a', '?', 'b', 0}));
    EXPECT_STREQ(entry.editorProperties()[0].label, "Source Level");

    // A stored style outside the table is read as style 0, with a warning.
    LogCapture log;
    ModeDoor odd(0, 0);
    // Writing does not check the style: the 99 goes into the blob as it is, and reading it back is
    // what turns it into 0.
    odd.style = 99;
    Bytes oddBlob;
    serializeFields(oddBlob, odd);
    std::shared_ptr<Objects::GameObject> read;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(
        scratchStage(), kObjectModeDoor, 0, 0, oddBlob, read, false));
    EXPECT_EQ(dynamic_cast<ModeDoor&>(*read).style, 0);
    EXPECT_TRUE(log.contains("style 99"));
}

// Pressed on tick 0; ticks 1 to 6 count down with the fade starting on the second; the seventh
// travels, with the flag, the resume point and the save, in that order.
TEST_F(Doors, WalkThroughADoorTickByTick)
{
    // Style 0 plays "walk_in"; styles 1 and 7 play "walk_in_elv". The timing must be the same for
    // all three.
    for (const int32_t style : {0, 1, 7}) {
        SCOPED_TRACE(style);
        control.calls.clear();
        load("a", {door(4, "b?back", style)});
        ModeDoor& d = only<ModeDoor>(kObjectModeDoor);
        placePlayer(4, 1);
        // The fades do not belong to the world, so the black of the previous style's walk would
        // still be there and blackFadeHeld() would report it too early.
        screenFades().clear();
        use(d);
        EXPECT_TRUE(d.entering);
        std::string seen;
        for (int t = 1; t <= 7; ++t) {
            tick();
            // One entry per tick: the countdown after the tick, then "f" while the black is held.
            // The first tick leaves 5 and no fade, the second 4 with the fade. The sixth leaves 0,
            // and the seventh stays at 0 instead of going below it.
            seen += std::to_string(d.countdown) + (blackFadeHeld() ? "f" : "") + " ";
            EXPECT_EQ(world->player().requestedAnimation(), NameHash(style == 0 ? "walk_in" : "walk_in_elv").value);
            EXPECT_TRUE(world->player().scriptedPending || world->player().scriptedUsed) << "frozen";
        }
        EXPECT_EQ(seen, "5 4f 3f 2f 1f 0f 0f ");
        ASSERT_EQ(control.calls.size(), 1u);
        // The recorder writes the entry before the stage, so target "b?back" becomes "back b". A
        // dash stands for no entry, as in the last part of this test.
        EXPECT_EQ(control.calls[0], "goToStage back b");
        // The flag's name is the stage being left, a colon and the whole target with its entry.
        // Two doors to the same stage with different entries therefore set different flags.
        EXPECT_EQ(saveGame().getFlag("a:b?back"), 1);
        EXPECT_EQ(saveGame().header().resumeStage, "b");
        EXPECT_EQ(saveGame().header().fromStage, "a");
        EXPECT_EQ(saveGame().header().entryName, "back");
        EXPECT_TRUE(std::filesystem::exists(user.savedGames() + "/" + saveGame().slotFileName()));
    }
    // Without an entry: none is asked for and none is stored.
    control.calls.clear();
    load("a", {door(4, "b")});
    // The player is not placed at the door here: interact() alone starts the walk, without looking
    // at where the player stands.
    use(only<ModeDoor>(kObjectModeDoor));
    tick(7);
    ASSERT_EQ(control.calls.size(), 1u);
    EXPECT_EQ(control.calls[0], "goToStage - b");
    EXPECT_EQ(saveGame().getFlag("a:b"), 1);
    // The walks above left "back" in the header, so an empty name shows that a walk without an
    // entry overwrites the old one.
    EXPECT_EQ(saveGame().header().entryName, "");
}

TEST_F(Doors, UseButtonInTheDoorsCellStartsTheWalk)
{
    load("a", {door(4, "b")});
    ModeDoor& d = only<ModeDoor>(kObjectModeDoor);
    tick();
    EXPECT_FALSE(d.playerInArea);
    // Standing in the cell marks the door as occupied at the next tick, but by itself starts
    // nothing.
    placePlayer(4, 1);
    tick();
    EXPECT_TRUE(d.playerInArea);
    EXPECT_FALSE(d.entering);
}

// Every way the stage change is refused leaves the player where they are, the door idle, the fade
// lifted and the save as it was.
TEST_F(Doors, TargetsThatCannotBeTakenKeepThePlayerAndTheSave)
{
    // The file exists but is no level, which separates "cannot be loaded" from "cannot be found".
    stages.writeLevel("broken.dat", Bytes {1, 2, 3, 4, 5});
    // Stage b exists, yet "b.dat" and "../levels/b" are refused, because the name is judged by its
    // form before any file counts. "b?../../x" names a good stage with a bad entry, and its
    // message is a different one: "not a plain name" does not occur in "not a plain stage name".
    const struct
    {
        const char* target;
        const char* warning;
    } cases[] = {
        {"missing", "cannot be found"},
        {"broken", "cannot be loaded"},
        {"../levels/b", "not a plain stage name"},
        {"b.dat", "not a plain stage name"},
        {"/etc/passwd", "not a plain stage name"},
        {"b?../../x", "not a plain name"},
        {"", "not a plain stage name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // A known resume point, so that any write by the refused walk would show.
        saveGame().setResumePoint("kept", "kept", "kept");
        control.calls.clear();
        load("a", {door(4, c.target)});
        ModeDoor& d = only<ModeDoor>(kObjectModeDoor);
        placePlayer(4, 1);
        const std::string slot = user.savedGames() + "/" + saveGame().slotFileName();
        // Removed after the load and before the press, so a slot file found at the end can only
        // have been written by the walk.
        std::filesystem::remove(slot);
        LogCapture log;
        use(d);
        // As long as an accepted walk. The refusal comes when the door tries to travel, with the
        // black already up, which is why the newest fade must end as FadingOut and not merely be
        // absent.
        tick(7);
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        EXPECT_TRUE(control.calls.empty());
        EXPECT_EQ(saveGame().header().resumeStage, "kept");
        EXPECT_FALSE(saveGame().hasFlag(std::string("a:") + c.target));
        EXPECT_FALSE(std::filesystem::exists(slot));
        EXPECT_FALSE(d.entering);
        EXPECT_EQ(world->player().col(), 4);
        const auto& fades = screenFades().fades(ScreenFadeManger::kFullViewLayer);
        ASSERT_FALSE(fades.empty());
        EXPECT_EQ(fades.back()->state, ScreenFadeManger::FadingOut);
    }
}

TEST_F(Doors, LockedDoorIgnoresTheButtonUntilTheNextReset)
{
    RecordingRenderer renderer;
    saveGame().setFakeGemCountEnabled(true);
    // Three gems against the five the door needs. The count is faked so that the test does not
    // have to collect any.
    saveGame().setFakeGemCount(3);
    load("a", {door(4, "b", 0, 5)});
    ModeDoor& d = only<ModeDoor>(kObjectModeDoor);
    EXPECT_TRUE(d.locked);
    placePlayer(4, 1);
    use(d);
    // One tick more than a whole walk takes, so a walk started by mistake would have asked for its
    // stage by now.
    tick(8);
    EXPECT_FALSE(d.entering);
    EXPECT_TRUE(control.calls.empty());
    EXPECT_TRUE(d.playerInArea);
    // No name tag on a locked door.
    renderer.sprites.reset();
    d.drawFront(0.0f, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    // Enough gems: still locked until the door is reset (stage start or checkpoint).
    saveGame().setFakeGemCount(5);
    tick();
    // The lock is worked out in reset() and kept, not compared again on each tick. Exactly the
    // required number is enough: 5 of 5 opens the door.
    EXPECT_TRUE(d.locked);
    d.reset();
    EXPECT_FALSE(d.locked);
    use(d);
    EXPECT_TRUE(d.entering);
    // The save outlives this test, so the fake count is switched off again.
    saveGame().setFakeGemCountEnabled(false);
}

TEST_F(Doors, DoorNeedingTheRelicExistsOnlyInAFinishedStage)
{
    // It shares the stage with a plain door, so the count goes from 1 to 2. Until the stage is
    // finished the relic door is left out of the world altogether, not just locked.
    const ObjectRecord relicDoor = recordOf<ModeDoor>(kObjectModeDoor, 6, 1, [](ModeDoor& d) {
        d.target = "b";
        d.requiresRelic = true;
    });
    load("a", {door(4, "b"), relicDoor});
    EXPECT_EQ(world->objects().ofType(kObjectModeDoor).size(), 1u);
    // The record is keyed by the hash of the stage the door stands in, not of the one it leads to.
    // The change takes effect with the next load.
    saveGame().levelRecord(NameHash("a").value).flags |= SaveGame::LevelSaveData::kCompletedBit;
    load("a", {door(4, "b"), relicDoor});
    EXPECT_EQ(world->objects().ofType(kObjectModeDoor).size(), 2u);
}

TEST_F(Doors, NameTagNamesAVisitedStageWhenItsTextExists)
{
    load("a", {door(4, "b")});
    ModeDoor& d = only<ModeDoor>(kObjectModeDoor);
    EXPECT_FALSE(d.showName) << "never visited";
    // The text key is the hash of the target's stage name followed by " name".
    EXPECT_EQ(d.nameKey, NameHash("b name").value);
    saveGame().levelRecord(NameHash("b").value).flags |= SaveGame::LevelSaveData::kVisitedBit;
    // The visited bit is read in reset(), so setting it on the record is not enough for a door
    // already loaded.
    d.reset();
    // The tag also needs a text for the stage. The table's content is not set up here, so the
    // expected value is taken from the table itself.
    EXPECT_EQ(d.showName, textTable().hasKey(NameHash("b name").value) ? 1 : 0);

    // The panel keeps 16 pixels inside the view; the right edge wins when it is too wide.
    const struct
    {
        float left, right;
        int32_t viewLeft, viewRight;
        float boxLeft;
        int32_t tiles, shift;
    } cases[] = {
        {100, 140, 0, 640, 96, 6, 0}, // 40 wide: 6 tiles of 8, centred
        {0, 40, 0, 640, -4, 6, 20}, // near the left edge: pushed right
        {600, 640, 0, 640, 596, 6, -20}, // near the right edge: pushed left
        {-100, 700, 0, 640, -104, 101, -80}, // wider than the view: the right edge rule wins
    };
    for (const auto& c : cases) {
        // The box begins 4 pixels left of the text and covers its width plus 8: 40 + 8 is 48, or 6
        // tiles. The shift is returned apart and not added to `left`: a box at -4 needs 20 to
        // reach 16, and one ending at 596 + 48 = 644 needs -20 to end at 624. The wide one ends at
        // 704 and gets -80, though its left side is already outside the view.
        const ModeDoor::TagBox box = ModeDoor::nameTagBox(c.left, c.right, c.viewLeft, c.viewRight);
        EXPECT_FLOAT_EQ(box.left, c.boxLeft) << c.left;
        EXPECT_EQ(box.tiles, c.tiles) << c.left;
        EXPECT_EQ(box.shift, c.shift) << c.left;
    }
}

TEST_F(Doors, ExitsSendThePlayerOnAtOnceOrAfterThreeHeldTicks)
{
    for (const bool fatal : {false, true}) {
        SCOPED_TRACE(fatal ? "fatal" : "plain");
        control.calls.clear();
        // The exit sits in row 0 and is two cells high, so the player in row 1 stands in its area
        // but not in its own cell.
        const ObjectRecord exit = recordOf<ModePortal>(12, 5, 0, [fatal](ModePortal& p) {
            p.target = "b?pit";
            p.fatal = fatal;
            p.areaHeight = 2;
        });
        load("a", {exit});
        tick();
        EXPECT_TRUE(control.calls.empty());
        placePlayer(5, 1);
        std::string seen;
        for (int t = 0; t < 4; ++t) {
            tick();
            seen += control.calls.empty() ? "-" : "T";
            // Cleared after every tick, so each letter tells whether that very tick asked for
            // travel. The control only records the request, so the stage stays loaded and the
            // player stays in the exit.
            control.calls.clear();
        }
        // Travel is asked again every tick the player stays in a plain exit.
        EXPECT_EQ(seen, fatal ? "---T" : "TTTT");
        EXPECT_EQ(saveGame().getFlag("a:b?pit"), 1);
        EXPECT_EQ(saveGame().header().entryName, "pit");
    }
}

// An exit whose stage cannot be loaded warns once and lets the player walk on.
TEST_F(Doors, RefusedExitLetsThePlayerGo)
{
    const ObjectRecord exit = recordOf<ModePortal>(12, 3, 1, [](ModePortal& p) { p.target = "missing"; });
    load("a", {exit});
    placePlayer(3, 1);
    LogCapture log;
    // A plain exit asks on every tick the player is inside, so three ticks would give three
    // warnings if the refusal were not remembered.
    tick(3);
    EXPECT_TRUE(control.calls.empty());
    int warnings = 0;
    for (const std::string& line : log.lines())
        warnings += line.find("\"missing\"") != std::string::npos && line.find("player stays") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(world->player().isPlayerControlled());
}

TEST_F(Doors, EditorWidgetsOpenTheLevelTheTargetNames)
{
    // Stands in for the editor's file commands and keeps them in one string, so that the order
    // shows: the current map is saved before another is opened.
    class Recorder : public EditorMapFiles
    {
    public:
        void saveCurrentMap() override { calls += "save "; }
        void openMap(const std::string& path) override { calls += "open " + path + " "; }
        std::string calls;
    };
    // The editor that holds the doors.
    EditedStage<Recorder> editor;
    const struct
    {
        ObjectType kind;
        const char* target;
        const char* calls;
    } cases[] = {
        {kObjectModeDoor, "w1?back", "save open ./levels/w1.dat "},
        {12, "w2", "save open ./levels/w2.dat "},
        {kObjectEntryPortal, "op01?pit", "save open ./levels/op01.dat "},
        {kObjectModeDoor, "../../etc", ""},
    };
    for (const auto& c : cases) {
        auto made
            = std::shared_ptr<Objects::GameObject>(ObjectTypeRegistry::instance().factoryOf(c.kind)(editor, 0, 0));
        made->attachTo(editor);
        // Doors, exits and entries all take their target from BaseDoor, so one cast serves the
        // three kinds.
        dynamic_cast<Objects::BaseDoor&>(*made).target = c.target;
        std::shared_ptr<Objects::BaseGameObjectEditorWidget> widget;
        ASSERT_TRUE(made->createEditorWidget(widget));
        editor.calls.clear();
        EXPECT_FALSE(widget->handleInput()) << "no key";
        rawInput().keyDown('G');
        // The key state moves on in ticks, so the press is followed by a tick before the widget
        // looks at it.
        rawInput().advanceTick();
        EXPECT_TRUE(widget->handleInput());
        rawInput().keyUp('G');
        // The raw input is shared by all cases. G has to be seen as up again, or the next case's
        // "no key" check would meet the old press.
        rawInput().advanceTick();
        rawInput().advanceTick();
        EXPECT_EQ(editor.calls, c.calls);
    }
}

namespace {

ObjectRecord shrine(int col, const std::string& target, int32_t style = 0)
{
    return recordOf<FastTravelDoor>(kObjectFastTravelDoor, col, 1, [&](FastTravelDoor& s) {
        s.target = target;
        s.style = style;
    });
}

} // namespace

// Pressed on tick 0: the fade starts on the 16th tick (26th for the second hero) and the stage
// changes on the 26th (36th), to the hub, recording the stage it came from.
TEST_F(Doors, ShrineCarriesThePlayerToTheHubAfterItsFaint)
{
    // The hub has to exist as a file, or the shrine's travel would be refused like that of any
    // other target.
    stages.writeLevel("fast_travel.dat", levelBytes(startAt(1), kMap, {shrine(3, "a")}));
    for (const int32_t hero : {0, 1}) {
        SCOPED_TRACE(hero);
        saveGame().setFlag("character", hero);
        control.calls.clear();
        load("a", {shrine(4, "")});
        auto& s = only<FastTravelDoor>(kObjectFastTravelDoor);
        placePlayer(4, 1);
        screenFades().clear();
        s.interact();
        int fadeTick = 0;
        int travelTick = 0;
        // Stops at the first travel request. 40 lies above the longer walk of 36 ticks, so a
        // shrine that never travels leaves travelTick at 0 and fails below instead of looping on.
        for (int t = 1; t <= 40 && travelTick == 0; ++t) {
            tick();
            if (fadeTick == 0 && blackFadeHeld())
                fadeTick = t;
            if (!control.calls.empty())
                travelTick = t;
            EXPECT_EQ(world->player().requestedAnimation(), NameHash("faint").value);
        }
        // The second hero's faint puts off the fade by ten ticks, but the stretch from fade to
        // travel is ten ticks for both: 16 to 26 and 26 to 36.
        EXPECT_EQ(fadeTick, hero == 0 ? 16 : 26);
        EXPECT_EQ(travelTick, hero == 0 ? 26 : 36);
        ASSERT_EQ(control.calls.size(), 1u);
        EXPECT_EQ(control.calls[0], "goToStage - fast_travel");
        EXPECT_EQ(saveGame().getFlag("a:fast_travel"), 1);
        EXPECT_EQ(saveGame().header().resumeStage, "fast_travel");
        EXPECT_EQ(saveGame().header().fromStage, "a");
    }
    // The hero is kept in the shared save, so it is set back to the first one for the tests that
    // follow.
    saveGame().setFlag("character", 0);
}

TEST_F(Doors, HubShrineIsDarkUntilThePlayerCameFromItsStage)
{
    RecordingRenderer renderer;
    // An empty stage a, which the shrine's travel at the end of this test needs as a loadable
    // target.
    stages.writeLevel("a.dat", levelBytes(startAt(1), kMap));
    load("fast_travel", {shrine(4, "a", 2)});
    auto& s = only<FastTravelDoor>(kObjectFastTravelDoor);
    placePlayer(4, 1);
    tick();
    EXPECT_TRUE(s.disabled);
    EXPECT_EQ(s.hint.wanted, 0);
    // A dark shrine ignores the press itself, so no walk begins that would have to be refused
    // later.
    s.interact();
    EXPECT_FALSE(s.started);
    renderer.lights.clear();
    s.drawLight(0.0f, 0);
    EXPECT_TRUE(renderer.lights.empty());
    renderer.sprites.reset();
    s.drawBack(0.0f, 0);
    EXPECT_EQ(renderer.sprites.sprites().size(), 1u) << "the plinth, no decoration";

    // The same flag that a shrine in stage a sets when it carries the player to the hub.
    saveGame().setFlag("a:fast_travel", 1);
    // Unlike a door's lock, the dark state is worked out again in a tick and needs no reset.
    tick();
    EXPECT_FALSE(s.disabled);
    EXPECT_EQ(s.hint.wanted, 1);
    renderer.lights.clear();
    s.drawLight(0.0f, 0);
    ASSERT_EQ(renderer.lights.size(), 1u);
    // The middle of the shrine's cell: column 4 begins at 128, and half of a 32 pixel cell makes
    // it 144.
    EXPECT_EQ(renderer.lights[0].x, 4 * 32 + 16);
    EXPECT_EQ(renderer.lights[0].radius, 120);
    renderer.sprites.reset();
    s.drawBack(0.0f, 0);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u);
    // Row 1 ends at 2 * 32 = 64. The decoration stands 5 above that, and one more for this style,
    // at 58.
    EXPECT_EQ(sprites[1].y, 2 * 32 - 5 - 1) << "the lava decoration sits a pixel higher";

    control.calls.clear();
    s.interact();
    tick(26);
    ASSERT_EQ(control.calls.size(), 1u);
    EXPECT_EQ(control.calls[0], "goToStage - a");
    EXPECT_EQ(saveGame().getFlag("fast_travel:a"), 1);
    EXPECT_EQ(saveGame().header().resumeStage, "a");
    EXPECT_EQ(saveGame().header().fromStage, "fast_travel");
    saveGame().setFlag("a:fast_travel", 0);
}

TEST_F(Doors, ShrineStoodOnAtTheStartShowsNoHintUntilSteppedOnAgain)
{
    // Shrine and player start share column 1, so the player is already inside when the shrine is
    // reset.
    load("a", {shrine(1, "")}, 1);
    auto& s = only<FastTravelDoor>(kObjectFastTravelDoor);
    EXPECT_TRUE(s.insideAtReset);
    tick();
    EXPECT_EQ(s.hint.wanted, 0);
    // One tick outside the cell is needed: it lets the shrine see the player leave, so that coming
    // back counts as stepping on it.
    placePlayer(2, 1);
    tick();
    placePlayer(1, 1);
    tick();
    EXPECT_EQ(s.hint.wanted, 1);
    tick(); // visibility steps from -1 toward 1, one a tick
    EXPECT_EQ(s.hint.visibility, 1);
    // The style list and the stored members.
    const auto& styles = FastTravelDoor::shrineStyleChoices();
    ASSERT_EQ(styles.size(), 7u);
    EXPECT_EQ(styles[6].label, "Moletown");
    Bytes blob;
    serializeFields(blob, s);
    // After the two leading ones come five zero bytes: the end of the empty target and a 32-bit
    // style of 0. The hint and insideAtReset are run-time state and are not stored.
    EXPECT_EQ(blob, (Bytes {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// In the level editor exits and entries show their area, tag and target, outlined.
TEST_F(Doors, EditorLabelsOfExitsAndEntries)
{
    RecordingRenderer renderer;
    ScopedFonts fonts;
    // Cells are 32 pixels, so column 2, row 3 is drawn at 64, 96, and the area of 3 by 2 cells
    // becomes 96 by 64.
    ModePortal exit(2, 3);
    exit.areaWidth = 3;
    exit.areaHeight = 2;
    exit.fatal = true;
    exit.target = "w2?pit";
    EntryPortal entry(5, 1);
    entry.target = "w1";
    exit.drawEditorLabel(0.0f, 0);
    entry.drawEditorLabel(0.0f, 0);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u);
    const SpriteFrame blank = SpriteGrid(1024.0f, 1024.0f, 32.0f).cellFrame(1);
    EXPECT_EQ(sprites[0].x, 64.0f);
    EXPECT_EQ(sprites[0].y, 96.0f);
    EXPECT_EQ(sprites[0].frame.width, 96.0f);
    EXPECT_EQ(sprites[0].frame.height, 64.0f);
    EXPECT_EQ(sprites[0].frame.u, blank.u);
    EXPECT_EQ(sprites[0].colour, 0x40FFFF00u);
    EXPECT_EQ(sprites[1].frame.width, 32.0f);
    EXPECT_EQ(sprites[1].colour, 0x4000FFFFu);
    ASSERT_EQ(fonts.fonts.calls.size(), 4u);
    // Each label is compared only up to " colour", so the test holds the text and its place. The
    // tag is 4 right of and 8 below the area's corner, 68 and 104 here, and the target 20 below
    // the tag, at 124.
    EXPECT_EQ(
        fonts.fonts.calls[0].substr(0, fonts.fonts.calls[0].find(" colour")), "Warp(Fatal) @68.000000,104.000000");
    EXPECT_EQ(fonts.fonts.calls[1].substr(0, fonts.fonts.calls[1].find(" colour")), "w2?pit @68.000000,124.000000");
    EXPECT_EQ(fonts.fonts.calls[2].substr(0, fonts.fonts.calls[2].find(" colour")), "Entry @164.000000,40.000000");
    EXPECT_EQ(fonts.fonts.calls[3].substr(0, fonts.fonts.calls[3].find(" colour")), "w1 @164.000000,60.000000");
}
