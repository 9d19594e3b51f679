// The frame of the play world: the logic tick's steps in their order, and the drawing passes in
// theirs, seen through objects, sequences and colliders that log what they are asked to do and the
// recording renderer that logs what they submit.

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/BackgroundDefs.h"
#include "effects/ScreenFadeManger.h"
#include "render/AnimationSet.h"
#include "render/FreetypeRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteSheet.h"
#include "render/TextStyle.h"
#include "script/ScriptedSequence.h"
#include "support/RecordingFonts.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingObject.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedTileDefs.h"
#include "support/StageEdit.h"
#include "world/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

std::string cell(IntPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class TestWorld : public World
{
public:
    void name(const std::string& stage) { stageName = stage; }
    void setTimer(int32_t start) { hud().startTimerAt(start); }
};

// Logs its update with the world's camera target at that moment, and runs a hook.
class LoggingSequence : public ScriptedSequence
{
public:
    LoggingSequence(World& world, Log log, std::string name)
        : world(world)
        , log(std::move(log))
        , name(std::move(name))
    {
    }
    void update() override
    {
        log->push_back(name + " update target=" + cell(world.camera().targetCell()));
        if (onUpdate)
            onUpdate();
    }
    bool isFinished() override { return finished; }
    // Each pass submits a sprite whose colour names the pass: 0x5E00 + pass.
    void drawBackest(float, int32_t) override { submit(1); }
    void drawBack(float, int32_t) override { submit(2); }
    void drawFront(float, int32_t) override { submit(3); }
    void drawOverlay(float, int32_t) override { submit(4); }
    void drawLight(float, int32_t) override { submit(5); }

    static void submit(uint32_t pass)
    {
        SpriteFrame frame;
        currentSpriteRender()->addComplex(0, 0, 0, 0, &frame, 0x5E00 + pass);
    }

    World& world;
    Log log;
    std::string name;
    bool finished = false;
    std::function<void()> onUpdate;
};

// A stage object that logs its update with the camera target and the restarts seen, and whose draw
// passes submit a sprite coloured 0x0B00 + pass (its light pass also adds a light).
class LoggingObject : public RecordingObject
{
public:
    LoggingObject(World& world, int col, int row, Log log, std::string name)
        : RecordingObject(col, row, log)
        , world(world)
        , name(std::move(name))
    {
        onUpdate = [this](RecordingObject&) {
            this->log->push_back(this->name + " update target=" + cell(this->world.camera().targetCell())
                + " restarts=" + std::to_string(this->world.checkpoints().restartCount()));
            if (then)
                then();
        };
    }
    void drawBackest(float, int32_t) override { submit(1); }
    void drawBack(float, int32_t) override { submit(2); }
    void drawFront(float, int32_t) override { submit(3); }
    void drawOverlay(float, int32_t) override { submit(4); }
    void drawLight(float, int32_t) override
    {
        submit(5);
        RenderLight light;
        light.radius = 7;
        gameRenderer().addLight(light);
    }
    void submit(uint32_t pass)
    {
        SpriteFrame frame;
        currentSpriteRender()->addComplex(float(col), float(row), 0, 0, &frame, 0x0B00 + pass);
    }

    World& world;
    std::string name;
    std::function<void()> then;
};

// A camera collider that logs the target it is given and pushes it far up and left.
class PushingCollider : public RecordingObject, public Objects::CameraPusher
{
public:
    PushingCollider(World& world, Log log)
        : RecordingObject(0, 0, log)
        , world(world)
    {
    }
    void pushCamera() override
    {
        log->push_back("collider push target=" + cell(world.camera().targetCell()));
        world.camera().setCellUnclamped(-5, -5);
    }
    World& world;
};

struct TickStage
{
    RecordingGameControl control;
    RecordingRenderer renderer;
    TestWorld world;
    Log log = std::make_shared<std::vector<std::string>>();

    TickStage()
    {
        world.tiles().resize(200, 100);
        world.objects().reset();
        world.camera().setMaxRow(94);
        world.player().placeAt(30, 20);
        world.camera().setCell(20, 15);
    }

    std::shared_ptr<LoggingObject> place(int col, int row, const std::string& name)
    {
        auto object = std::make_shared<LoggingObject>(world, col, row, log, name);
        world.objects().insert(13, object);
        return object;
    }

    void frame(bool tick)
    {
        world.forceFrame(tick, 16'666);
        world.tick();
    }

    std::vector<std::string> updates() const
    {
        std::vector<std::string> out;
        for (const std::string& line : *log)
            if (line.find("update target") != std::string::npos || line.find("push") != std::string::npos)
                out.push_back(line);
        return out;
    }
};

} // namespace

namespace {

TEST(WorldTick, LogicTickRunsItsStepsInOrder)
{
    TickStage s;
    // The checkpoint keeps the empty stage with the player at (30, 20); the return rebuilds it and
    // its hook brings the objects, the sequence and the collider in, as a stage's return scripts
    // would.
    s.world.saveCheckpoint();
    s.world.requestCheckpointRestore();
    std::shared_ptr<LoggingObject> near;
    std::shared_ptr<LoggingObject> gone;
    bool spawned = false;
    bool added = false;
    std::shared_ptr<LoggingSequence> sequence;
    (void)s.world.checkpoints().addReturnHook([&](World&) {
        // Enough objects far away that the index splits, so only leaves near the camera are updated.
        for (int i = 0; i < 17; ++i)
            s.place(180 + i % 5, 80 + i / 5, "far");
        near = s.place(31, 20, "near");
        gone = s.place(32, 20, "gone");
        gone->then = [&] { gone->remove(); };
        near->then = [&] {
            if (!std::exchange(spawned, true))
                s.world.objects().queue(13, std::make_shared<LoggingObject>(s.world, 23, 15, s.log, "spawned"));
        };
        sequence = std::make_shared<LoggingSequence>(s.world, s.log, "sequence");
        sequence->onUpdate = [&] {
            if (!std::exchange(added, true))
                s.world.addSequence(std::make_shared<LoggingSequence>(s.world, s.log, "added"));
        };
        s.world.addSequence(sequence);
        s.world.objects().addCameraCollider(std::make_shared<PushingCollider>(s.world, s.log));
    });

    s.frame(true);
    // The restore runs first and settles the camera on the player; objects see that target; the
    // restored player is active and falls a row in the empty stage; the target from the player is
    // set before the sequences step and the colliders push; the clamp comes last.
    const std::vector<std::string> first {
        "near update target=30,20 restarts=1",
        "gone update target=30,20 restarts=1",
        "sequence update target=30,21",
        "collider push target=30,21",
    };
    EXPECT_EQ(s.updates(), first);
    EXPECT_EQ(cell(s.world.camera().targetCell()), "10,6") << "the collider's push is clamped";
    EXPECT_EQ(cell({s.world.player().col(), s.world.player().row()}), "30,21");
    EXPECT_FALSE(s.world.checkpoints().isRestoreRequested());
    // The tile window: the camera and its previous target both at the restored (30, 20), and the
    // player's cell before its update (30, 20), widened by 24 columns and 16 rows and pulled inside
    // the map.
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    s.world.tiles().activeRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({6, 54, 4, 36}));
    EXPECT_EQ(s.world.objects().list().size(), 18u) << "the removed object is gone";
    ASSERT_EQ(s.world.objects().pending().size(), 1u) << "the spawned object waits";

    s.log->clear();
    s.world.objects().clearCameraColliders();
    s.world.camera().setFollowPlayer(false);
    s.world.camera().setCell(20, 15);
    s.frame(true);
    // The added sequence runs from the next tick on, ahead of the one that added it. The spawned
    // object joins the list after the update set was taken, so it waits one tick more.
    const std::vector<std::string> second {
        "near update target=20,15 restarts=1",
        "added update target=20,15",
        "sequence update target=20,15",
    };
    EXPECT_EQ(s.updates(), second);
    EXPECT_EQ(s.world.objects().list().back().object->col, 23);
    s.log->clear();
    s.frame(true);
    EXPECT_EQ(s.updates().at(1), "spawned update target=20,15 restarts=1");

    s.log->clear();
    s.frame(false);
    EXPECT_TRUE(s.updates().empty()) << "a frame without a due tick updates nothing";
}

// A miner that notes in the stage's log when it takes its controls, which it does in its update.
class LoggingMiner : public Miner
{
public:
    LoggingMiner(int col, int row, Log log)
        : Miner(col, row)
        , log(std::move(log))
    {
    }
    void readControls(MinerControls& out) override
    {
        out = MinerControls {};
        log->push_back("miner update");
    }
    Log log;
};

// The miners move first, so the objects of the same tick see where they went.
TEST(WorldTick, MinersUpdateBeforeTheObjects)
{
    TickStage s;
    auto miner = std::make_unique<LoggingMiner>(25, 20, s.log);
    miner->active = 1; // as a loaded stage's player is
    s.world.miners().add(std::move(miner));
    s.place(21, 15, "near");
    s.frame(true);
    std::vector<std::string> updates;
    for (const std::string& line : *s.log)
        if (line == "miner update" || line.find("update target") != std::string::npos)
            updates.push_back(line);
    EXPECT_THAT(updates, ::testing::ElementsAre("miner update", "near update target=20,15 restarts=0"));
}

TEST(WorldTick, FinishedSequencesAreDroppedWithoutAnUpdate)
{
    TickStage s;
    auto done = std::make_shared<LoggingSequence>(s.world, s.log, "done");
    done->finished = true;
    auto running = std::make_shared<LoggingSequence>(s.world, s.log, "running");
    s.world.addSequence(done);
    s.world.addSequence(running);
    s.frame(true);
    ASSERT_EQ(s.world.runningSequences().size(), 1u);
    EXPECT_EQ(s.world.runningSequences()[0], running);
    EXPECT_EQ(s.updates().size(), 1u);
}

// The colours the frame submitted, in order, and whether each HUD frame is where the table says.
std::vector<uint32_t> colours(const RecordingRenderer& renderer)
{
    std::vector<uint32_t> out;
    for (const RecordedSprite& sprite : renderer.sprites.sprites())
        out.push_back(sprite.colour);
    return out;
}

constexpr uint32_t kHud = 0xFFFFFFFFu;

// What one recorded sprite belongs to: the stage passes by texture and call (the water strips by
// their overlay values), objects and sequences by the colour naming their pass, the HUD frames.
std::string passOf(const RecordedSprite& sprite)
{
    using Call = RecordedSprite::Call;
    if (sprite.texture == NameHash("bgs").value)
        return "background";
    if (sprite.texture == NameHash("boar").value)
        return "player";
    if (sprite.texture == NameHash("sboar").value)
        return "rival";
    if (sprite.texture == NameHash("tiles").value) {
        if (sprite.call == Call::ComplexOvr)
            return sprite.values[1] == 0.705078125f ? "water back" : "water front";
        if (sprite.colour == 0xD8FFFFFFu)
            return "water front";
        if (sprite.call == Call::TileOvrBG2Indexed || sprite.call == Call::ComplexBG)
            return "back tiles";
        return "front tiles";
    }
    if (sprite.colour == kHud)
        return "hud";
    const uint32_t owner = sprite.colour & 0xFF00u;
    return (owner == 0x0B00u          ? "object "
                   : owner == 0x5E00u ? "sequence "
                                      : "other ")
        + std::to_string(sprite.colour & 0xFFu);
}

// The passes of a frame in submission order, runs of one pass counted once.
std::vector<std::string> passes(const RecordingRenderer& renderer)
{
    std::vector<std::string> out;
    for (const RecordedSprite& sprite : renderer.sprites.sprites())
        if (const std::string pass = passOf(sprite); out.empty() || out.back() != pass)
            out.push_back(pass);
    return out;
}

// The only background set is "Ruin", of one fitted picture, for as long as this lives.
struct ScopedRuinBackground
{
    ScopedRuinBackground()
    {
        SpriteSheet& bgs = getSpriteRegistry().getOrCreateSheet("bgs");
        bgs.setSize(512, 512);
        bgs.addEntry(NameHash("pass_strip.png").value, {0, 0, 100, 50});
        loadBackgroundDefsFrom("/nonexistent-bgs");
        addBackgroundDefsFromText(R"({"Ruin": {"layers": [{"image": "pass_strip.png", "scroll": "fit"}]}})", "test");
    }
    ~ScopedRuinBackground() { loadBackgroundDefsFrom("/nonexistent-bgs"); }
};

// The player's and the rival's sheets hold one 32 x 32 picture as their "default" animation for
// as long as this lives; they are empty again after.
struct ScopedMinerSheets
{
    static constexpr const char* kSheets[] = {"boar", "sboar"};
    ScopedMinerSheets()
    {
        for (const char* name : kSheets) {
            const uint32_t picture = NameHash(std::string(name) + "_pass.png").value;
            SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet(name);
            sheet.setSize(256, 256);
            sheet.addEntry(picture, {0, 0, 32, 32});
            AnimationFrame frame;
            frame.frameId = picture;
            frame.duration = 1;
            getSpriteRegistry().getOrCreateAnimationSet(name).addAnimation("default", AnimationInfo {}, {frame});
        }
    }
    ~ScopedMinerSheets()
    {
        for (const char* name : kSheets) {
            getSpriteRegistry().getOrCreateSheet(name) = SpriteSheet();
            getSpriteRegistry().getOrCreateAnimationSet(name) = AnimationSet();
        }
    }
};

TEST(WorldTick, StagePassesDrawAroundTheCamera)
{
    // Every stage pass present: a background set, water in view, a back and a front tile beside the
    // camera target (20, 15), one object and one sequence between them, and the player and a rival
    // with pictures to show.
    ScopedTileDefs defs(
        R"({"empty": {"BlockGUID": 0, "Transparent": true}, "dirt": {"BlockGUID": 1, "ImageIDs": [32]}})");
    ScopedRuinBackground ruin;
    ScopedMinerSheets miners;
    TickStage s;
    s.world.miners().add(std::make_unique<Miner>(25, 15, "sboar"));
    editStage(s.world, [&](StageSettings& settings) {
        settings.stageMode = StageStory;
        settings.background = 3;
        settings.waterRow = 17;
    });
    s.world.tiles().setBackTile(19, 15, 1);
    TileCell dirt;
    dirt.type = 1;
    s.world.tiles().setTileCell(21, 15, dirt);
    s.place(20, 15, "drawn");
    s.world.addSequence(std::make_shared<LoggingSequence>(s.world, s.log, "sequence"));
    s.frame(false);
    // The rival comes before the player, both between the objects' back and front passes.
    const std::vector<std::string> golden {"background", "water back", "back tiles", "object 1", "sequence 1",
        "front tiles", "object 2", "sequence 2", "rival", "player", "object 3", "sequence 3", "object 5", "sequence 5",
        "water front", "object 4", "sequence 4", "hud"};
    EXPECT_EQ(passes(s.renderer), golden) << s.renderer.sprites.describe();

    // The tiles are drawn at their cells; the water's columns are the draw rectangle's: the view
    // centre (640, 480) less half the 640 x 360 view and two cells, to the right edge plus two.
    std::vector<std::string> tiles;
    std::vector<float> waterColumns;
    for (const RecordedSprite& sprite : s.renderer.sprites.sprites()) {
        const std::string pass = passOf(sprite);
        if (pass.ends_with("tiles") && sprite.call != RecordedSprite::Call::ComplexBG)
            tiles.push_back(pass + " " + std::to_string(int(sprite.x)) + "," + std::to_string(int(sprite.y)));
        if (pass == "water back")
            waterColumns.push_back(sprite.x / 32);
    }
    EXPECT_THAT(tiles, ::testing::IsSupersetOf({"back tiles 608,480", "front tiles 672,480"}));
    ASSERT_FALSE(waterColumns.empty());
    EXPECT_EQ(*std::min_element(waterColumns.begin(), waterColumns.end()), 8.0f);
    EXPECT_EQ(*std::max_element(waterColumns.begin(), waterColumns.end()), 32.0f);

    // A camera far from the tiles draws neither of them, and water below the view draws no strip.
    s.world.camera().setCell(150, 80);
    s.renderer.sprites.reset();
    s.frame(false);
    const std::vector<std::string> far = passes(s.renderer);
    EXPECT_EQ(std::count(far.begin(), far.end(), "back tiles"), 0) << s.renderer.sprites.describe();
    EXPECT_EQ(std::count(far.begin(), far.end(), "front tiles"), 0);
    EXPECT_EQ(std::count(far.begin(), far.end(), "water back"), 0);
}

TEST(WorldTick, PassesRunInTheirFixedOrder)
{
    TickStage s;
    ScopedFonts fonts;
    editStage(s.world, [&](StageSettings& settings) {
        settings.stageMode = StageStory;
        settings.playerLightRadius = 90;
        settings.playerLight[0] = 200;
    });
    s.place(20, 15, "drawn");
    s.world.addSequence(std::make_shared<LoggingSequence>(s.world, s.log, "sequence"));
    s.world.name("w1");
    s.world.hud().setReplayLabel(true);

    s.frame(false);
    // The HUD: the story mode's two frames, then the goal counter's two digits (backing and digit
    // each).
    const std::vector<uint32_t> golden {0x0B01, 0x5E01, 0x0B02, 0x5E02, 0x0B03, 0x5E03, 0x0B05, 0x5E05, 0x0B04, 0x5E04,
        kHud, kHud, kHud, kHud, kHud, kHud};
    EXPECT_EQ(colours(s.renderer), golden) << s.renderer.sprites.describe();
    // The player's light comes before every object's light.
    ASSERT_EQ(s.renderer.lights.size(), 2u);
    EXPECT_EQ(s.renderer.lights[0].radius, 90);
    EXPECT_EQ(s.renderer.lights[0].red, 200);
    EXPECT_EQ(s.renderer.lights[0].height, 40.0f);
    EXPECT_EQ(s.renderer.lights[1].radius, 7);
    // The replay label: a black shadow half a pixel off, then the white text.
    const std::vector<std::string> label {
        "Playing: w1 @64.500000,24.500000 colour 4278190080 scale 0.500000",
        "Playing: w1 @64.000000,24.000000 colour " + std::to_string(gTextStyleLeft.colour) + " scale "
            + std::to_string(gTextStyleLeft.scale),
    };
    EXPECT_EQ(fonts.fonts.calls, label);
    // The camera ends centred on the stage again: (20, 15) x 32.
    EXPECT_EQ(cell(s.world.camera().viewCentre()), "640,480");
    int left = 0, top = 0, width = 0, height = 0;
    s.renderer.getCamera()->getTopLeft(left, top);
    s.renderer.getCamera()->getViewSize(width, height);
    EXPECT_EQ(left + width / 2, 640);
    EXPECT_EQ(top + height / 2, 480);

    // With the HUD switched off the objects' overlay and the HUD go; the sequences' overlay and
    // the replay label stay.
    s.control.hud = false;
    s.renderer.sprites.reset();
    fonts.fonts.calls.clear();
    s.frame(false);
    const std::vector<uint32_t> hidden {0x0B01, 0x5E01, 0x0B02, 0x5E02, 0x0B03, 0x5E03, 0x0B05, 0x5E05, 0x5E04};
    EXPECT_EQ(colours(s.renderer), hidden);
    EXPECT_EQ(fonts.fonts.calls, label);
}

TEST(WorldTick, ObjectsOutsideTheDrawRectangleAreNotDrawnButStillLight)
{
    TickStage s;
    for (int i = 0; i < 17; ++i)
        s.place(180 + i % 5, 80 + i / 5, "far");
    s.place(20, 15, "near");
    s.world.hud().setShown(false);
    s.frame(false);
    const std::vector<uint32_t> near {0x0B01, 0x0B02, 0x0B03};
    std::vector<uint32_t> drawn = colours(s.renderer);
    drawn.erase(std::remove(drawn.begin(), drawn.end(), 0x0B05u), drawn.end());
    EXPECT_EQ(drawn, near);
    EXPECT_EQ(s.renderer.lights.size(), 1u + 18u);
}

// The five fade layers lie between the passes: 0 before the backest pass, 1 after it, 2 after the
// back pass, 3 and 4 after the lights and the front water, before the overlay and the HUD.
TEST(WorldTick, FadeLayersLieBetweenThePasses)
{
    TickStage s;
    s.place(20, 15, "drawn");
    s.world.addSequence(std::make_shared<LoggingSequence>(s.world, s.log, "sequence"));
    for (int layer = 0; layer < ScreenFadeManger::kLayerCount; ++layer)
        screenFades().pushFade(layer, 0xFF0000F0u + uint32_t(layer), 0, 30);
    s.frame(false);
    std::vector<uint32_t> order;
    for (const uint32_t colour : colours(s.renderer))
        if ((colour & 0xFFFFFF00u) == 0x0B00u || (colour & 0xFFFFFF00u) == 0x5E00u
            || (colour & 0xFFFFFFF0u) == 0xFF0000F0u)
            order.push_back(colour);
    const std::vector<uint32_t> expected {0xFF0000F0u, 0x0B01, 0x5E01, 0xFF0000F1u, 0x0B02, 0x5E02, 0xFF0000F2u, 0x0B03,
        0x5E03, 0x0B05, 0x5E05, 0xFF0000F3u, 0xFF0000F4u, 0x0B04, 0x5E04};
    EXPECT_EQ(order, expected) << s.renderer.sprites.describe();
    screenFades().clear();
}

// The world pushes to and draws the fades installed for the screen, not a manager of its own, and
// a scope that ends gives the screen its earlier fades back untouched.
TEST(WorldTick, TheWorldUsesTheInstalledFades)
{
    ScreenFadeManger& earlier = screenFades();
    earlier.clear();
    ScreenFadeManger installed;
    {
        Current<ScreenFadeManger>::Scope scope(installed);
        TickStage s;
        s.world.requestCheckpointRestore();
        ASSERT_EQ(installed.fades(ScreenFadeManger::kFullViewLayer).size(), 1u);
        EXPECT_EQ(installed.fades(ScreenFadeManger::kFullViewLayer)[0]->colour, ScreenFadeManger::kBlinkColour);
        installed.pushFade(0, 0xFF0000F0u, 0, 30);
        s.frame(false);
        const std::vector<uint32_t> drawn = colours(s.renderer);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), 0xFF0000F0u), drawn.end()) << s.renderer.sprites.describe();
    }
    EXPECT_EQ(&screenFades(), &earlier);
    for (int layer = 0; layer < ScreenFadeManger::kLayerCount; ++layer)
        EXPECT_TRUE(earlier.fades(layer).empty()) << layer;
}

TEST(WorldTick, HudOfEachStageMode)
{
    struct Row
    {
        int32_t mode;
        int32_t bestTime;
        // (u, v, x, y) of every HUD frame in order.
        std::vector<std::array<float, 4>> frames;
        uint32_t counter; // the mode's counter value afterwards
    };
    const Row rows[] = {
        {StageStory, -1, {{352, 320, 557, 23}, {416, 320, 566, 28}}, 0},
        {StageArcade, -1, {{352, 320, 514, 23}, {384, 320, 570, 23}, {128, 352, 523, 28}}, 3},
        {StageTimeAttack, -1, {{352, 320, 508, 23}, {432, 320, 517, 28}}, 2},
        {StageTimeAttack, 5, {{352, 320, 508, 23}, {432, 336, 517, 28}}, 2},
        {StageAuto, -1, {}, 0},
    };
    for (const Row& row : rows) {
        TickStage s;
        auto& record = saveGame().levelRecord(s.world.stageHash());
        const auto saved = record;
        record.bestTime = row.bestTime;
        record.collectedBits = 0b1011 | (1 << 20); // three gems and a pearl
        editStage(s.world, [&](StageSettings& settings) { settings.stageMode = row.mode; });
        s.world.setTimer(-12); // twelve ticks of a running timer: two seconds
        s.frame(false);
        std::vector<std::array<float, 4>> frames;
        // The counters' backings and digits (overlaid pieces) are the counters' own.
        for (const RecordedSprite& sprite : s.renderer.sprites.sprites())
            if (sprite.colour == kHud && sprite.call == RecordedSprite::Call::Complex)
                frames.push_back({sprite.frame.u * 1024.0f, sprite.frame.v * 1024.0f, sprite.x, sprite.y});
        EXPECT_EQ(frames, row.frames) << "mode " << row.mode << " best " << row.bestTime;
        if (row.mode == StageArcade) {
            EXPECT_EQ(s.world.hud().collectedCounter().value(), row.counter);
        }
        if (row.mode == StageTimeAttack) {
            EXPECT_EQ(s.world.hud().timeCounter().value(), row.counter);
            EXPECT_EQ(s.world.hud().timer(), 12u);
        }
        record = saved;
    }
}

} // namespace
