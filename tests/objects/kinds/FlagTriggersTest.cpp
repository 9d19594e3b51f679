// The flag triggers in a played world: what each kind watches and what it writes, their stored
// field order, and the names they refuse when they are made.
#include "objects/kinds/FlagTriggers.h"

#include "characters/Miner.h"
#include "core/ByteIO.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/GameplayFakeDevice.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Drives the flag triggers tick by tick in a small stage, checks what they leave in a named flag,
// then checks how they are built from stored bytes. The played tests share one pattern: build an
// ObjectStage from this map, give a trigger its flag name and area, insert it, change the player
// or the stage before each tick, and read "%f" after it. Rows 0 and 1 of the map are open and row
// 2 is ground, so a player in row 1 stands inside an area of height 2 that starts at row 0. The
// other tests mainly go through the type registry.
const char* const kFloor = R"(
    ..............
    ..............
    ##############
)";

ObjectType kindOf(const char* name) { return ObjectTypeRegistry::instance().typeByName(name); }

// The stage-local flag "%f" after each tick, joined: "0 1 1 ...".
template <typename Step> std::string flagTrail(ObjectStage& stage, const std::vector<Step>& steps)
{
    std::string trail;
    for (const Step& step : steps) {
        // The step comes before the tick, so each value shows how the trigger answered the
        // player's new state.
        step.apply(stage);
        stage.tick();
        // A space follows each value, the last one too, which is why the expected trails end in a
        // space.
        trail += std::to_string(getNamedFlag(&stage.world, "%f")) + " ";
    }
    return trail;
}

// One step of a path: the player's column in row 1 and whether a stomp lands there.
struct Walk
{
    int col;
    bool stomp = false;
    void apply(ObjectStage& stage) const
    {
        stage.placePlayer(col, 1);
        // Written on each step, with 0 as well, so a stomp marked on one step cannot carry over
        // into the next.
        stage.world.player().stompHit = stomp ? 1 : 0;
    }
};

} // namespace

TEST(FlagTriggers, EachKindIsRegisteredUnderItsName)
{
    // Pins each name to its number. Later tests pass 46, 47, 86, 87 and 114 directly, so a
    // renumbered kind breaks them too.
    const std::pair<const char*, ObjectType> names[]
        = {{"trig_flag_set", 46}, {"trig_stomp_flag_set", 85}, {"trig_flag_inc", 47}, {"trig_flag_dec", 48},
            {"trig_obj_flag_set", 86}, {"trig_block_flag_set", 114}, {"trig_intr_flag_set", 87}};
    for (const auto& [name, kind] : names) {
        EXPECT_EQ(kindOf(name), kind) << name;
        EXPECT_TRUE(ObjectTypeRegistry::instance().hasFactory(kind)) << name;
    }
}

// The player walks a path of columns in row 1 (in the area = columns 4 to 6): outside, in, stays
// in, out, in again; stomps land where marked.
TEST(FlagTriggers, PlayerTriggersSetRaiseLowerAndStompByTheTable)
{
    struct Row
    {
        const char* kind;
        std::vector<Walk> path;
        const char* trail;
    };
    // Against columns 4 to 6 this path enters twice, at the second and the sixth step. Four ticks
    // are spent inside, but the increment trail ends at 2, because staying inside does not count
    // again.
    const std::vector<Walk> inOutIn = {{0}, {5}, {5}, {5}, {0}, {6}};
    const Row rows[] = {
        {"trig_flag_set", inOutIn, "0 7 7 7 7 7 "},
        {"trig_flag_inc", inOutIn, "0 1 1 1 1 2 "},
        {"trig_flag_dec", inOutIn, "0 -1 -1 -1 -1 -2 "},
        // Walking through writes nothing; a stomp inside does, one outside does not.
        {"trig_stomp_flag_set", inOutIn, "0 0 0 0 0 0 "},
        {"trig_stomp_flag_set", {{0, true}, {5}, {5, true}, {5}}, "0 0 7 7 "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        ObjectStage stage(kFloor);
        stage.placePlayer(0, 1);
        std::shared_ptr<Objects::GameObject> made;
        ASSERT_TRUE(ObjectTypeRegistry::instance().create(stage.world, kindOf(r.kind), 4, 0, made) == false)
            << "a trigger without a flag name is refused";
        // Calling the factory directly gets past the check that made create fail above, so the
        // name and the area can be filled in before the trigger is inserted.
        auto trigger = std::dynamic_pointer_cast<AreaTrigger>(std::shared_ptr<Objects::GameObject>(
            ObjectTypeRegistry::instance().factoryOf(kindOf(r.kind))(stage.world, 4, 0)));
        ASSERT_NE(trigger, nullptr);
        trigger->areaWidth = 3;
        trigger->areaHeight = 2;
        if (auto* set = dynamic_cast<FlagSetTrigger*>(trigger.get())) {
            set->flagName = "%f";
            set->setTo = 7;
        } else if (auto* stomp = dynamic_cast<FlagStompSetTrigger*>(trigger.get())) {
            stomp->flagName = "%f";
            stomp->setTo = 7;
        } else {
            // The increment and decrement kinds have a name but no value to set, and are reached
            // through their common type. A cast to a reference throws when the type does not
            // match, so a kind added to the table without its own branch fails here and does not
            // run unnamed.
            dynamic_cast<FlagStepTrigger&>(*trigger).flagName = "%f";
        }
        stage.insert(kindOf(r.kind), trigger);
        EXPECT_EQ(flagTrail(stage, r.path), r.trail);
    }
}

TEST(FlagTriggers, ObjectTriggerOnceOrEveryTickWhileObjectsLieThere)
{
    struct Row
    {
        const char* name;
        std::string kindName;
        bool once;
        const char* trail; // the flag after each of four ticks, reset to 0 before each
    };
    // A decoration lies in the area; it removes itself before the third tick, is still listed in
    // that tick and is gone from the fourth on.
    const Row rows[] = {
        {"no kind, once: acts on its first update, then is gone", "", true, "5 0 0 0 "},
        {"the decoration's kind, every tick while it lies there", "deco_under", false, "5 5 5 0 "},
        {"another kind never acts", "deco_under_dark", false, "0 0 0 0 "},
        {"no kind, every tick (its own entry does not count)", "", false, "5 5 5 0 "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ObjectStage stage(kFloor);
        stage.placePlayer(0, 1);
        // From (5, 0) with width 3 and height 2 the area covers columns 5 to 7 in rows 0 and 1, so
        // the decoration made at (6, 1) lies inside it.
        auto trigger = std::make_shared<FlagObjSetTrigger>(5, 0);
        trigger->flagName = "%f";
        trigger->setTo = 5;
        trigger->areaWidth = 3;
        trigger->areaHeight = 2;
        trigger->kindName = r.kindName;
        trigger->once = r.once;
        stage.insert(86, trigger);
        auto deco = stage.make<Objects::GameObject>(30, 6, 1);
        ASSERT_NE(deco, nullptr);
        trigger->reset();
        std::string trail;
        for (int tick = 0; tick < 4; ++tick) {
            // With the flag cleared first, a 5 means the trigger wrote in this very tick, not that
            // an older value was still standing.
            setNamedFlag(&stage.world, "%f", 0);
            if (tick == 2)
                deco->remove();
            stage.tick();
            trail += std::to_string(getNamedFlag(&stage.world, "%f")) + " ";
        }
        EXPECT_EQ(trail, r.trail);
        const bool listed = std::any_of(stage.world.objects().list().begin(), stage.world.objects().list().end(),
            [&](const ObjectEntry& e) { return e.object == trigger; });
        // For these four rows this is false only for the first: a trigger that acted once has left
        // the object list, while the repeating ones stay, even the one that never found its kind.
        EXPECT_EQ(listed, !r.once || r.kindName == "deco_under_dark");
    }
}

TEST(FlagTriggers, BlockTriggerReadsOnlyItsOwnCell)
{
    struct Row
    {
        const char* name;
        const char* tileName;
        bool invert;
        int rockCol; // a rock placed in row 0 at this column before the tick, -1 for none
        int32_t flag;
    };
    const Row rows[] = {
        {"rock on its own cell", "rock", false, 3, 9},
        {"rock elsewhere in its width of 5", "rock", false, 6, 0},
        {"any tile, empty cell, inverted: acts", "", true, -1, 9},
        {"any tile, rock there, inverted: quiet", "", true, 3, 0},
        {"any tile, rock there", "", false, 3, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new stage for each row keeps the flag and the rocks of one row out of the next, so an
        // expected 0 means that nothing was written.
        ObjectStage stage(kFloor);
        stage.placePlayer(0, 1);
        if (r.rockCol >= 0)
            (void)stage.world.tiles().placeTile(r.rockCol, 0, 1);
        // From column 3 a width of 5 would reach column 7. The rock at column 6 lies within that
        // span and still leaves the flag at 0, which shows that the width plays no part in the
        // tile check.
        auto trigger = std::make_shared<FlagBlockSetTrigger>(3, 0);
        trigger->flagName = "%f";
        trigger->setTo = 9;
        trigger->areaWidth = 5;
        trigger->tileName = r.tileName;
        trigger->invert = r.invert;
        stage.insert(114, trigger);
        trigger->reset();
        stage.tick();
        EXPECT_EQ(getNamedFlag(&stage.world, "%f"), r.flag);
    }
}

TEST(FlagTriggers, InteractiveSetterWritesOnEveryNewPressInside)
{
    ObjectStage stage(kFloor);
    GameplayFakeDevice pad;
    // Width 2 from column 4 covers columns 4 and 5, so the steps at 5 and 4 are inside and those
    // at 8 are outside.
    auto spot = std::make_shared<FlagSetInteractive>(4, 0);
    spot->flagName = "%f";
    spot->setTo = 3;
    spot->areaWidth = 2;
    spot->areaHeight = 2;
    stage.insert(87, spot);
    const uint32_t use = controlButtonBit(BTN_FCDOWN);
    struct Step
    {
        int col;
        uint32_t mask;
        int32_t flag;
    };
    // The flag is put back to 0 before each tick: press inside, hold, release, press again, press
    // outside.
    const Step steps[] = {{5, use, 3}, {5, use, 0}, {5, 0, 0}, {4, use, 3}, {8, 0, 0}, {8, use, 0}};
    int tick = 0;
    for (const Step& step : steps) {
        stage.placePlayer(step.col, 1);
        setNamedFlag(&stage.world, "%f", 0);
        // The world and the pad are given the same tick number, counted from 1, so the mask
        // belongs to the tick about to run.
        stage.world.setTickCount(++tick);
        pad.latch(step.mask, tick);
        stage.tick();
        EXPECT_EQ(getNamedFlag(&stage.world, "%f"), step.flag) << "tick " << tick;
    }
}

TEST(FlagTriggers, BlobsFollowEachKindsFieldOrder)
{
    // The block trigger's record, written member by member in its stored order.
    Bytes blob;
    ByteWriter w(blob);
    w.writeCString("%gate");
    w.write(int32_t(-4)); // setTo
    // Width, then height; the values differ, so reading them in the wrong order would show.
    w.write(int32_t(5));
    w.write(int32_t(2));
    w.writeCString("rock");
    w.write(uint16_t(77));
    // The two switches hold opposite values for the same reason: swapped, both checks below would
    // fail.
    w.write(uint8_t(0)); // once
    w.write(uint8_t(1)); // invert
    std::shared_ptr<Objects::GameObject> made;
    ObjectStage stage(kFloor);
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(stage.world, 114, 3, 4, blob, made, false));
    auto* block = dynamic_cast<FlagBlockSetTrigger*>(made.get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->flagName, "%gate");
    EXPECT_EQ(block->setTo, -4);
    EXPECT_EQ(block->areaWidth, 5);
    EXPECT_EQ(block->areaHeight, 2);
    EXPECT_EQ(block->tileName, "rock");
    EXPECT_EQ(block->tileType, 77);
    EXPECT_FALSE(block->once);
    EXPECT_TRUE(block->invert);

    // Increment triggers store no setTo: name, width, height.
    Bytes inc;
    ByteWriter wi(inc);
    wi.writeCString("%count");
    wi.write(int32_t(3));
    wi.write(int32_t(4));
    // The checks on block are finished by now, which matters because it is a plain pointer to the
    // object that made held, and made is filled again here.
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(stage.world, 47, 0, 0, inc, made, false));
    auto* step = dynamic_cast<FlagIncTrigger*>(made.get());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->flagName, "%count");
    EXPECT_EQ(step->areaWidth, 3);
    EXPECT_EQ(step->areaHeight, 4);

    // The object trigger's editor rows, in dialog order.
    FlagObjSetTrigger fresh(0, 0);
    std::vector<std::string> labels;
    for (const PropertyDescriptor& row : fresh.editorProperties())
        labels.emplace_back(row.label);
    EXPECT_EQ(labels,
        (std::vector<std::string> {"Flag", "Triggering Object type\n(Blank for all objects)", "Set To", "Width",
            "Height", "Trigger only Once"}));
}

TEST(FlagTriggers, EmptyOrOverlongFlagNamesAreRefusedWithAWarning)
{
    ObjectStage stage(kFloor);
    // Lengths 0 and 65: no name at all, and one character more than the 64 accepted at the end of
    // this test.
    for (const std::string& name : {std::string(), std::string(65, 'a')}) {
        for (const char* kind : {"trig_flag_set", "trig_stomp_flag_set", "trig_flag_inc", "trig_flag_dec",
                 "trig_obj_flag_set", "trig_block_flag_set", "trig_intr_flag_set"}) {
            SCOPED_TRACE(std::string(kind) + " with a name of " + std::to_string(name.size()));
            Bytes blob;
            ByteWriter w(blob);
            // The record stops after the name. The accepted one below stops there too, so for
            // trig_flag_set it is the name and not the absent fields that causes the refusal.
            w.writeCString(name);
            // A new capture for each kind and name, so a warning from an earlier round cannot
            // satisfy the check.
            LogCapture log;
            std::shared_ptr<Objects::GameObject> made;
            EXPECT_FALSE(ObjectTypeRegistry::instance().createFromProperties(
                stage.world, kindOf(kind), 2, 3, blob, made, false));
            EXPECT_TRUE(log.contains(std::string(kind) + " at (2, 3)")) << log.joined();
        }
    }
    Bytes longest;
    ByteWriter w(longest);
    w.writeCString(std::string(64, 'a'));
    std::shared_ptr<Objects::GameObject> made;
    EXPECT_TRUE(ObjectTypeRegistry::instance().createFromProperties(stage.world, 46, 0, 0, longest, made, false));
}
