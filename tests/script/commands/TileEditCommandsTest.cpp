// The commands that edit the stage, each played from a script line on a small stage: tiles moved
// singly and by rectangles (the player carried, blocks kept whole, cells outside the map skipped),
// tiles spawned and damaged through their definitions' behaviours, decorations moved and given new
// animations, camera colliders switched.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "objects/AnimeDeco.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "render/AnimatedSprite.h"
#include "render/SpriteRegistry.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "support/AsciiTileMap.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/ScriptRun.h"
#include "tiles/Block.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the recording behaviours saw, in order: "init", "postInit" or "break", the cell, the type
// the cell held, and for a break its arguments.
struct TileEvent
{
    std::string what;
    int col = 0;
    int row = 0;
    uint16_t type = 0;
    BlockReactionArgs args;
};
std::vector<TileEvent> gEvents;

struct RecordingAction : Block::Action
{
    explicit RecordingAction(const char* what)
        : what(what)
    {
    }
    int act(TileMap& map, int col, int row) override
    {
        gEvents.push_back({what, col, row, map.tileAt(col, row).type, {}});
        return 0;
    }
    const char* what;
};

struct RecordingBreak : Block::Reaction
{
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        gEvents.push_back({"break", col, row, map.tileAt(col, row).type, args});
        return Block::kHandled;
    }
};

BlockRegistry recordingRegistry()
{
    BlockRegistry registry;
    registry.registerReaction(
        NameHash("core_occupied"), [] { return BlockRegistry::instance().createReaction("core_occupied"); });
    registry.registerAction(NameHash("rec_init"), [] { return std::make_unique<RecordingAction>("init"); });
    registry.registerAction(NameHash("rec_post"), [] { return std::make_unique<RecordingAction>("postInit"); });
    registry.registerReaction(NameHash("rec_break"), [] { return std::make_unique<RecordingBreak>(); });
    return registry;
}

// "rock" (1) is solid; "glow" (2) and the empty tile record their behaviours.
constexpr const char* kTileEditCommandsDefs = R"({
    "empty": {"BlockGUID": 0, "Actions": {"init": "rec_init", "postInit": "rec_post"}},
    "rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}},
    "glow": {"BlockGUID": 2, "Actions": {"init": "rec_init", "postInit": "rec_post"},
             "Reactions": {"occupied": "core_occupied", "break_tile": "rec_break"}}
})";

class TileEdit : public ::testing::Test
{
protected:
    explicit TileEdit(const char* picture = R"(
        ..........
        ..........
        ..#.......
        ##########
    )")
        : stage(picture, kTileEditCommandsDefs, registry)
    {
    }

    void SetUp() override
    {
        gEvents.clear();
        stage.placePlayer(8, 2);
    }

    // Plays `text` until it has finished (every line here takes one tick).
    void play(const std::string& text)
    {
        auto controller = startScript(stage.world, text);
        for (int i = 0; i < 50 && !controller->isFinished(); ++i)
            stage.tick();
        ASSERT_TRUE(controller->isFinished());
    }
    // The same stepping the world's sequences alone: no object updates or draws between the lines.
    void step(const std::string& text) { ASSERT_TRUE(stepScriptToEnd(stage.world, *startScript(stage.world, text))); }
    std::string picture() const { return tileMapToAscii(stage.world.tiles(), legend); }

    BlockRegistry registry = recordingRegistry();
    ObjectStage stage;
    TileLegend legend = TileLegend().add('#', "rock").add('g', "glow");
};

} // namespace

// "MoveTile" carries a player riding on the tile to the cell above the target, "PushTile" one
// standing in the source cell to the target; a player anywhere else stays. The tile arrives in the
// next tick, as a tile moved in play does.
TEST_F(TileEdit, MoveAndPushTileCarryThePlayerByTheirOwnRule)
{
    struct Case
    {
        const char* command;
        IntPoint player;
        IntPoint after;
    };
    const Case cases[] = {
        {"MoveTile", {2, 1}, {5, 1}},
        {"MoveTile", {2, 2}, {2, 2}},
        {"PushTile", {2, 2}, {5, 2}},
        {"PushTile", {2, 1}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " with the player at (" + std::to_string(c.player.x) + ", "
            + std::to_string(c.player.y) + ")");
        stage.world.tiles() = tileMapFromAscii("..........\n..........\n..#.......\n##########", legend);
        stage.placePlayer(c.player.x, c.player.y);
        startScript(stage.world, std::string(c.command) + " (2, 2) (5, 2)\n");
        stage.tick();
        // Seen in the tick the command ran, before the miner's own update moves it.
        EXPECT_EQ(stage.world.player().col(), c.after.x);
        EXPECT_EQ(stage.world.player().row(), c.after.y);
        stage.tick();
        EXPECT_EQ(stage.world.tiles().tileAt(2, 2).type, 0);
        EXPECT_EQ(stage.world.tiles().tileAt(5, 2).type, 1);
    }
}

TEST_F(TileEdit, ACellOutsideTheMapSkipsTheLineWithAWarning)
{
    const std::string before = picture();
    LogCapture log;
    play("MoveTile (2, 2) (50, 2)\nPushTile (2, 1) (2, 10)\nDamageTile (3, 99)\nSetFlag %after\n");
    stage.tick();
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(getNamedFlag(&stage.world, "%after"), 1) << "the script went on";
    EXPECT_TRUE(log.contains("MoveTile: the cell (50, 2) lies outside the map (10 x 4) and is skipped."))
        << log.joined();
    EXPECT_TRUE(log.contains("PushTile: the cell (2, 10)")) << log.joined();
    EXPECT_TRUE(log.contains("DamageTile: the cell (3, 99)")) << log.joined();
}

namespace {

class TileBlock : public TileEdit
{
protected:
    TileBlock()
        : TileEdit(R"(
            ........
            ........
            ........
            ........
            ........
            ........
            ########
        )")
    {
    }
    void SetUp() override
    {
        TileEdit::SetUp();
        stage.world.tiles()
            = tileMapFromAscii("........\n........\n...##...\n...#g...\n........\n........\n########", legend);
        stage.placePlayer(0, 5);
    }
};

} // namespace

// A block two cells wide moved one cell arrives whole whichever way it goes: the cells are taken
// from its leading edge, so no tile of it lands on one that has not left yet.
TEST_F(TileBlock, MoveTilesKeepsABlockWholeInEveryDirection)
{
    struct Case
    {
        const char* line;
        const char* after;
    };
    const Case cases[] = {
        {"MoveTiles [3,2,4,3] up 1", "........\n...##...\n...#g...\n........\n........\n........\n########"},
        {"MoveTiles [3,2,4,3] down 1", "........\n........\n........\n...##...\n...#g...\n........\n########"},
        {"MoveTiles [3,2,4,3] left 1", "........\n........\n..##....\n..#g....\n........\n........\n########"},
        {"MoveTiles [3,2,4,3] right 1", "........\n........\n....##..\n....#g..\n........\n........\n########"},
        // A negative distance moves the other way, still from the leading edge.
        {"MoveTiles [3,2,4,3] up -2", "........\n........\n........\n........\n...##...\n...#g...\n########"},
        {"MoveTiles [3,2,4,3] right 0", "........\n........\n...##...\n...#g...\n........\n........\n########"},
        // Corners the wrong way round move nothing.
        {"MoveTiles [4,2,3,3] down 1", "........\n........\n...##...\n...#g...\n........\n........\n########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        stage.world.tiles()
            = tileMapFromAscii("........\n........\n...##...\n...#g...\n........\n........\n########", legend);
        play(std::string(c.line) + "\n");
        stage.tick();
        EXPECT_EQ(picture(), asciiPicture(c.after));
    }
}

// Every cell of the rectangle moves, empty ones too: the area shifts as a whole. The cells whose
// tiles would leave the map, or come from outside it, are skipped with one warning; a rectangle
// vastly larger than the map is cut to it before any cell is visited.
TEST_F(TileBlock, MoveTilesSkipsWhatLeavesTheMapAndCostsNoMoreThanTheMap)
{
    LogCapture log;
    play("MoveTiles [0,0,1000000000,3] down 2\n");
    stage.tick();
    EXPECT_EQ(picture(), asciiPicture("........\n........\n........\n........\n...##...\n...#g...\n########"));
    ASSERT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_TRUE(log.contains("MoveTiles: cells of [0,0,1000000000,3] whose tiles would leave or come "
                             "from outside the map (8 x 7) are skipped."));

    // Moved wholly off the map: nothing moves.
    play("MoveTiles [0,0,7,5] right 8\n");
    stage.tick();
    EXPECT_EQ(picture(), asciiPicture("........\n........\n........\n........\n...##...\n...#g...\n########"));
}

// "SpawnTiles" sets the type in every cell of the rectangle, column by column, top to bottom, and
// runs the type's init then postInit in each; a name without a definition spawns the empty tile,
// whose own actions run. The part outside the map is skipped with a warning.
TEST_F(TileEdit, SpawnTilesPlacesAndInitialisesEveryCellInOrder)
{
    play("SpawnTiles glow [1,0,2,1]\n");
    std::vector<std::string> seen;
    seen.reserve(gEvents.size());
    for (const TileEvent& e : gEvents)
        seen.push_back(
            e.what + " " + std::to_string(e.col) + "," + std::to_string(e.row) + " " + std::to_string(e.type));
    const std::vector<std::string> expected = {"init 1,0 2", "postInit 1,0 2", "init 1,1 2", "postInit 1,1 2",
        "init 2,0 2", "postInit 2,0 2", "init 2,1 2", "postInit 2,1 2"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(stage.world.tiles().tileAt(2, 1).type, 2);

    gEvents.clear();
    LogCapture log;
    play("SpawnTiles no_such_tile [1,0,1,0]\nSpawnTiles glow [8,3,20,20]\n");
    ASSERT_EQ(gEvents.size(), 6u);
    EXPECT_EQ(gEvents[0].what, "init");
    EXPECT_EQ(gEvents[0].type, 0) << "the empty tile, with its own actions";
    EXPECT_EQ(stage.world.tiles().tileAt(1, 0).type, 0);
    EXPECT_EQ(gEvents[2].col, 8);
    EXPECT_EQ(gEvents[2].row, 3);
    EXPECT_EQ(gEvents[4].col, 9);
    EXPECT_EQ(gEvents[4].row, 3);
    EXPECT_EQ(stage.world.tiles().tileAt(9, 3).type, 2);
    EXPECT_TRUE(log.contains("SpawnTiles: the cells of [8,3,20,20] outside the map (10 x 4) are skipped."))
        << log.joined();
}

// "DamageTile" runs the tile's break reaction with the amount (65535 when left out, held to
// 0..65535), from below, without effects.
TEST_F(TileEdit, DamageTileBreaksWithTheAmountFromBelow)
{
    stage.world.tiles().tileDataAt(4, 1).type = 2;
    struct Case
    {
        const char* line;
        int32_t amount;
    };
    const Case cases[] = {
        {"DamageTile (4, 1)", 65535},
        {"DamageTile (4, 1) 12", 12},
        {"DamageTile (4, 1) -5", 0},
        {"DamageTile (4, 1) 70000", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        gEvents.clear();
        play(std::string(c.line) + "\n");
        ASSERT_EQ(gEvents.size(), 1u);
        EXPECT_EQ(gEvents[0].what, "break");
        EXPECT_EQ(gEvents[0].col, 4);
        EXPECT_EQ(gEvents[0].args.amount, c.amount);
        EXPECT_EQ(gEvents[0].args.direction, TileDir::Up);
        EXPECT_EQ(gEvents[0].args.effects, 0);
    }
}

namespace {

// Decorations the commands look for, made through the kinds registry.
ObjectType kind(const char* name) { return ObjectTypeRegistry::instance().typeByName(name); }

// A pack "test_lamp" with the looping animations "off" and "on", for as long as this lives.
struct ScopedLampArt
{
    ScopedLampArt()
    {
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet("test_lamp");
        sheet.setSize(64, 32);
        AnimationSet::FrameList frames;
        AnimationFrame frame;
        frame.frameId = NameHash("lamp0").value;
        frame.duration = 5;
        sheet.addEntry(frame.frameId, {0, 0, 32, 32});
        frames.push_back(frame);
        getSpriteRegistry().getOrCreateAnimationSet("test_lamp").addAnimation("off", AnimationInfo {}, frames);
        getSpriteRegistry().getOrCreateAnimationSet("test_lamp").addAnimation("on", AnimationInfo {}, frames);
    }
    ~ScopedLampArt()
    {
        getSpriteRegistry().getOrCreateSheet("test_lamp") = SpriteSheet();
        getSpriteRegistry().getOrCreateAnimationSet("test_lamp") = AnimationSet();
    }
};

} // namespace

// Only the under-decorations touching the rectangle move, one cell in the line's direction
// whatever the count; an instant move jumps, the other slides from where the decoration was.
TEST_F(TileEdit, MoveUnderDecosMovesOnlyUnderDecorationsInTheArea)
{
    const struct
    {
        const char* direction;
        IntPoint step;
    } directions[] = {{"down", {0, 1}}, {"up", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
    for (const auto& d : directions) {
        for (bool instant : {false, true}) {
            SCOPED_TRACE(std::string(d.direction) + (instant ? ", instant" : ", sliding"));
            stage.world.objects().reset();
            auto under = stage.make<Objects::GameObject>(kind("deco_under"), 2, 1);
            auto dark = stage.make<Objects::GameObject>(kind("deco_under_dark"), 3, 1);
            auto outside = stage.make<Objects::GameObject>(kind("deco_under"), 7, 1);
            ScopedLampArt art;
            auto lamp = stage.make<AnimeDeco>(kind("deco_anime_back"), 2, 0);
            ASSERT_TRUE(under && dark && outside && lamp);
            stage.world.objects().refreshIndex(); // as each frame does before its tick
            step(std::string("MoveUnderDecos [1,0,4,1] ") + d.direction + " 5" + (instant ? " true" : "") + "\n");
            EXPECT_EQ(IntPoint(under->col, under->row), IntPoint(2 + d.step.x, 1 + d.step.y));
            EXPECT_EQ(IntPoint(dark->col, dark->row), IntPoint(3 + d.step.x, 1 + d.step.y));
            EXPECT_EQ(IntPoint(under->prevCol, under->prevRow),
                instant ? IntPoint(2 + d.step.x, 1 + d.step.y) : IntPoint(2, 1));
            EXPECT_EQ(IntPoint(outside->col, outside->row), IntPoint(7, 1));
            EXPECT_EQ(IntPoint(lamp->col, lamp->row), IntPoint(2, 0));
        }
    }
}

// Every animated decoration playing the old animation, on every pass and anywhere on the stage,
// plays the new one from its start; others keep theirs. A new animation the pack lacks takes the
// decoration off the stage, and the script says so.
TEST_F(TileEdit, ReplaceStaticDecoRestartsEveryMatchingDecoration)
{
    ScopedLampArt art;
    std::vector<std::shared_ptr<AnimeDeco>> lamps;
    for (const char* name : {"deco_anime_backest", "deco_anime_back", "deco_anime_front", "deco_anime_back"}) {
        auto lamp = stage.make<AnimeDeco>(kind(name), int(lamps.size()) * 3, 1);
        ASSERT_NE(lamp, nullptr) << name;
        lamp->packName = "test_lamp";
        lamp->animationName = lamps.size() == 3 ? "on" : "off";
        lamp->startTick = 7;
        lamp->buildVisuals();
        lamps.push_back(lamp);
    }
    const AnimatedSprite* untouched = lamps[3]->animation();
    step("ReplaceStaticDeco off on\n");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lamps[i]->animationName, "on") << i;
        EXPECT_NE(lamps[i]->animation(), nullptr) << i;
        EXPECT_FALSE(lamps[i]->isRemoved()) << i;
    }
    EXPECT_EQ(lamps[0]->startTick, 0) << "restarted";
    EXPECT_EQ(lamps[3]->startTick, 7) << "already playing \"on\": untouched";
    EXPECT_EQ(lamps[3]->animation(), untouched);

    LogCapture log;
    step("ReplaceStaticDeco on missing\n");
    for (const auto& lamp : lamps)
        EXPECT_TRUE(lamp->isRemoved());
    EXPECT_TRUE(log.contains("ReplaceStaticDeco: the pack \"test_lamp\" has no animation \"missing\"")) << log.joined();
}

namespace {

// A collider of the flag-driven kind that answers to a name all the same: the command must still
// leave it alone.
class FlaggedDouble : public Objects::GameObject
{
public:
    FlaggedDouble()
        : GameObject(0, 0)
    {
    }
    std::vector<PropertyDescriptor> editorProperties() override
    {
        return {numberProperty(PropBool, "Start Enabled", 0, 1, &enabled, 1), textProperty("Name", 32, &name, "")};
    }
    std::string name = "gate";
    uint8_t enabled = 1;
};

// A camera collider's row, through the rows the designer edits.
PropertyValue colliderRow(Objects::GameObject& collider, const char* label)
{
    std::vector<PropertyDescriptor> rows = collider.editorProperties();
    const PropertyDescriptor* row = findProperty(rows, label);
    return row ? initialPropertyValue(*row, true) : PropertyValue {};
}

} // namespace

// The colliders of the plain kind with the name switch; other names and the flag-driven kind keep
// their state; a name no collider has changes nothing.
TEST_F(TileEdit, ModifyCameraColliderSwitchesTheNamedCollidersOnly)
{
    std::vector<std::shared_ptr<Objects::GameObject>> colliders;
    for (const char* name : {"gate", "other", "gate"}) {
        auto collider = stage.make<Objects::GameObject>(kObjectCameraCollide, 1, 0);
        ASSERT_NE(collider, nullptr);
        std::vector<PropertyDescriptor> rows = collider->editorProperties();
        PropertyValue value;
        value.text = name;
        applyPropertyValue(*findProperty(rows, "Name"), value);
        colliders.push_back(collider);
    }
    auto flagged = std::make_shared<FlaggedDouble>();
    stage.insert(kObjectCameraFlaggedCollide, flagged);
    const auto enabled = [&] {
        std::vector<int> on;
        on.reserve(colliders.size());
        for (const auto& collider : colliders)
            on.push_back(colliderRow(*collider, "Start Enabled").number);
        return on;
    };
    ASSERT_EQ(enabled(), (std::vector<int> {1, 1, 1}));
    step("ModifyCameraCollider gate false\nModifyCameraCollider nobody false\n");
    EXPECT_EQ(enabled(), (std::vector<int> {0, 1, 0}));
    EXPECT_EQ(flagged->enabled, 1);
    step("ModifyCameraCollider gate true\n");
    EXPECT_EQ(enabled(), (std::vector<int> {1, 1, 1}));
}
