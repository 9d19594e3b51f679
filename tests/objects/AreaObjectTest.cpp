// The area bases in a played world: a trigger's entering and staying, the use button in an
// interactive area, an object trigger by kind, a block trigger by tile type and inverted, and
// areas of sizes that lie.
#include "objects/BlockTriggerObject.h"
#include "objects/InteractiveObject.h"
#include "objects/ObjTriggerObject.h"
#include "objects/TriggerObject.h"

#include "characters/Miner.h"
#include "input/ControlButton.h"
#include "support/GameplayFakeDevice.h"
#include "support/ObjectStage.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Each base with its hooks noted, one letter a call: e (onEnter), w (whileInside), i (interact).
template <typename Base> class Noted : public Base
{
public:
    using Base::Base;
    void onEnter() override { log += 'e'; }
    void whileInside() override { log += 'w'; }
    std::string log;
};

class NotedInteractive : public InteractiveObject
{
public:
    using InteractiveObject::InteractiveObject;
    void interact() override { log += 'i'; }
    std::string log;
};

const char* const kFloor = R"(
    ..............
    ..............
    ##############
)";

} // namespace

TEST(AreaObjects, TriggerEntersOnceAndStaysEveryTick)
{
    ObjectStage stage(kFloor);
    auto trigger = std::make_shared<Noted<TriggerObject>>(10, 1, 3);
    stage.insert(46, trigger);
    // The same columns a row higher: the player walks under it.
    auto above = std::make_shared<Noted<TriggerObject>>(10, 0, 3);
    stage.insert(46, above);
    EXPECT_EQ(trigger->width(), 3);
    EXPECT_EQ(trigger->height(), 1);
    // The player's column, tick by tick: outside, in each of columns 10 to 12, out, in again.
    const int columns[] = {9, 10, 11, 12, 13, 11, 11};
    std::string seen;
    for (const int column : columns) {
        stage.placePlayer(column, 1);
        trigger->log.clear();
        stage.tick();
        seen += (trigger->log.empty() ? "-" : trigger->log) + " ";
    }
    EXPECT_EQ(seen, "- ew w w - ew w ");
    EXPECT_EQ(above->log, "");
    EXPECT_EQ(above->inside, 0);
}

TEST(AreaObjects, InteractiveAreaAnswersANewPressInside)
{
    ObjectStage stage(kFloor);
    GameplayFakeDevice pad;
    auto spot = std::make_shared<NotedInteractive>(4, 0, 2, 2);
    stage.insert(87, spot);
    const uint32_t use = controlButtonBit(BTN_FCDOWN);
    struct Step
    {
        int col;
        uint32_t mask;
        const char* log;
    };
    // Pressed inside, held, released, pressed again; pressed outside the area.
    const Step steps[] = {{5, use, "i"}, {5, use, ""}, {5, 0, ""}, {4, use, "i"}, {7, 0, ""}, {7, use, ""}};
    int tick = 0;
    for (const Step& step : steps) {
        stage.placePlayer(step.col, 1);
        spot->log.clear();
        stage.world.setTickCount(++tick);
        pad.latch(step.mask, tick);
        stage.tick();
        EXPECT_EQ(spot->log, step.log) << "tick " << tick;
    }
}

TEST(AreaObjects, ObjectTriggerByKindOrAnyObjectButItself)
{
    struct Row
    {
        const char* name;
        std::string kindName;
        int32_t kind;
        ObjectType other; // the kind of the object in the area, 0 for none
        const char* log;
    };
    const Row rows[] = {
        {"no kind, nothing there", "", 0, 0, ""},
        {"no kind, something there", "", 0, 30, "ew"},
        {"unknown name resolves to no kind", "no_such_kind", 99, 30, "ew"},
        {"named kind there", "deco_under", 0, 30, "ew"},
        {"another kind there", "deco_under_dark", 0, 30, ""},
        {"stored kind there", "", 30, 30, "ew"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ObjectStage stage(kFloor);
        stage.placePlayer(0, 1);
        auto trigger = std::make_shared<Noted<ObjTriggerObject>>(5, 0);
        trigger->areaWidth = 3;
        trigger->areaHeight = 2;
        trigger->kindName = r.kindName;
        trigger->kind = r.kind;
        stage.insert(86, trigger);
        if (r.other != 0) {
            ASSERT_NE(stage.make<Objects::GameObject>(r.other, 7, 1), nullptr);
        }
        trigger->reset();
        stage.tick();
        EXPECT_EQ(trigger->log, r.log);
    }
}

TEST(AreaObjects, BlockTriggerWatchesItsOwnCell)
{
    struct Row
    {
        const char* name;
        std::string tileName;
        bool tileThere;
        uint8_t invert;
        bool fires;
    };
    const Row rows[] = {
        {"any tile, there", "", true, 0, true},
        {"any tile, none", "", false, 0, false},
        {"rock, there", "rock", true, 0, true},
        {"unknown name is any tile", "granite", true, 0, true},
        {"inverted, there", "rock", true, 1, false},
        {"inverted, none", "rock", false, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ObjectStage stage(kFloor);
        stage.placePlayer(0, 1);
        // Wide, but only its own cell is read: a rock beside it changes nothing.
        auto trigger = std::make_shared<Noted<BlockTriggerObject>>(3, 2);
        trigger->areaWidth = 4;
        trigger->tileName = r.tileName;
        trigger->invert = r.invert;
        stage.insert(114, trigger);
        if (!r.tileThere)
            stage.world.tiles().clearTile(3, 2);
        trigger->reset();
        stage.tick(2);
        EXPECT_EQ(trigger->log, r.fires ? "eww" : "");
    }
}

// Sizes come from level files: none is trusted to keep the arithmetic in range.
TEST(AreaObjects, AreasOfSizesThatLie)
{
    const struct
    {
        int32_t col, width;
        int32_t askCol;
        bool covered;
    } cases[] = {
        {5, 0, 5, false},
        {5, -3, 4, false},
        {5, INT32_MAX, INT32_MAX - 1, true},
        {INT32_MAX - 1, INT32_MAX, INT32_MAX, true},
        {INT32_MIN, INT32_MAX, -2, true},
        {INT32_MIN, INT32_MAX, -1, false},
    };
    for (const auto& c : cases) {
        TriggerObject area(c.col, 0, c.width);
        EXPECT_EQ(area.occupies(c.askCol, 0), c.covered) << c.col << " " << c.width << " " << c.askCol;
    }
    // A world files and updates such areas without trouble.
    ObjectStage stage(kFloor);
    stage.placePlayer(2, 1);
    for (const int32_t size : {0, -7, INT32_MAX, INT32_MIN}) {
        auto trigger = std::make_shared<Noted<ObjTriggerObject>>(1, 1);
        trigger->areaWidth = size;
        trigger->areaHeight = size;
        stage.insert(86, trigger);
        stage.insert(114, std::make_shared<Noted<BlockTriggerObject>>(1, 1));
    }
    stage.tick(2);
    SUCCEED();
}
