// The miner's animation names, drawing and frame events: what Miner::draw submits through the
// recording renderer (shadow, glow, light, trail, sprite), how waiting animation requests start by
// the logic ticks, and the sounds and effects the demo sheets' frame events make through a
// recording sound player.
#include "characters/Miner.h"

#include "characters/MinerAnimations.h"
#include "characters/MinerFrameEvents.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "render/SpriteRegistry.h"
#include "script/NamedFlags.h"
#include "support/AsciiTileMap.h"
#include "support/NameHashOf.h"
#include "support/PlayerSheets.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>

namespace {

// One demo animation tick and a frame of 60 Hz.
constexpr int kMinerDrawTickMicros = 16667;

TEST(MinerAnimationNamesTest, FiftyTwoUniqueNamesWithTheirHashes)
{
    const auto& names = minerAnimationNames();
    const auto& hashes = animationNameHashes();
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 52u);
    EXPECT_EQ(std::set<uint32_t>(hashes.begin(), hashes.end()).size(), 52u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(hashes[i], NameHash(names[i]).value) << names[i];
    EXPECT_EQ(names.front(), "standing");
    EXPECT_EQ(names[9], "cant_dig_side");
    EXPECT_EQ(names[26], "holding_up_block_loop");
    EXPECT_EQ(names.back(), "fast_fall");
    // The enum names the table's rows in order.
    EXPECT_EQ(minerAnimName(MinerAnim::Standing), "standing");
    EXPECT_EQ(minerAnimName(MinerAnim::CantDigSide), "cant_dig_side");
    EXPECT_EQ(minerAnimName(MinerAnim::HoldingUpBlockLoop), "holding_up_block_loop");
    EXPECT_EQ(minerAnimName(MinerAnim::WalkInElv), "walk_in_elv");
    EXPECT_EQ(minerAnimHash(MinerAnim::FastFall), hashOf("fast_fall"));
}

// The demo data folder's player sheets with their frame events, a world (not shown: the events
// reach it through the sprite's owner) with tile definitions of every material, and the recording
// renderer and sound player.
class MinerDrawTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadPlayerSheets(); }
    void SetUp() override
    {
        setNamedFlag(nullptr, "$character", 0);
        world = std::make_unique<World>();
        TileLegend legend;
        legend.add('d', "dirt").add('s', "sand").add('v', "vine").add('w', "plank").add('r', "rock").add('m', "iron");
        world->tiles() = tileMapFromAscii(R"(
            ........
            ........
            .w.r....
            dsvwrm.d
            dddddddd
        )",
            legend);
        world->tiles().setActiveRegion(0, 7, 0, 4);
    }
    void TearDown() override { setNamedFlag(nullptr, "$character", 0); }

    Miner& player() { return world->player(); }
    // Puts the player on (col, row), both its current and its previous cell.
    void stand(int col, int row, int facing = TileDir::Left)
    {
        player().placeAt(col, row);
        player().active = 1;
        player().setFacing(facing);
    }
    std::vector<RecordedSprite> drawn(float fraction = 0.0f, int elapsed = 0)
    {
        renderer.sprites.reset();
        player().draw(fraction, elapsed);
        return renderer.sprites.sprites();
    }

    ScopedTileDefs defs {R"({
        "dirt": {"BlockGUID": 1, "Material": "dirt"}, "sand": {"BlockGUID": 2, "Material": "sand"},
        "vine": {"BlockGUID": 3, "Material": "vegetation"}, "plank": {"BlockGUID": 4, "Material": "wood"},
        "rock": {"BlockGUID": 5, "Material": "stone"}, "iron": {"BlockGUID": 6, "Material": "metal"}})"};
    RecordingRenderer renderer;
    RecordingSoundPlayer sounds;
    std::unique_ptr<World> world;
};

TEST_F(MinerDrawTest, SpriteAtTheAnchorMirroredWhenFacingRightInItsAlpha)
{
    stand(3, 2, TileDir::Right);
    player().alpha = 128;
    player().tint = 0x80FFFFFF;
    const auto sprites = drawn();
    ASSERT_FALSE(sprites.empty());
    const RecordedSprite& body = sprites.back();
    EXPECT_EQ(body.texture, hashOf("boar"));
    EXPECT_EQ(body.colour, 0x40FFFFFFu); // 128 x 128 / 255 = 64
    EXPECT_LT(body.frame.uSize, 0) << "the sheet faces left";
    float x = 0, y = 0;
    player().drawnPosition(&x, &y);
    // The demo frame is 32 x 32 with offset (-16, -28) from the anchor (3 x 32 + 16, 2 x 32 + 28).
    EXPECT_EQ(x, 96.0f);
    EXPECT_EQ(y, 64.0f);

    stand(3, 2, TileDir::Left);
    EXPECT_GT(drawn().back().frame.uSize, 0);

    player().visible = 0;
    EXPECT_TRUE(drawn().empty());
}

TEST_F(MinerDrawTest, GroundShadowByTheCellBelow)
{
    struct Case
    {
        const char* what;
        int col, prevRow, row;
        bool arriving;
        const char* animation;
        int alpha; // -1: no shadow; 255: opaque (Complex); else ComplexAlpha's alpha
        float y;
    };
    // Column 0 has dirt from row 3 down; column 6 has a hole at row 3.
    const Case cases[] = {
        {"standing on a tile", 0, 2, 2, false, "standing", 255, 2 * 32 + 28 - 3},
        {"arriving on a tile fades in", 0, 1, 2, false, "standing", int(0.5f * 230), 2 * 32 + 28 - 3},
        {"arriving over a hole, a tile coming in", 6, 1, 2, true, "standing", 255, 1 * 32 + 28 - 3},
        {"arriving over a hole", 6, 1, 2, false, "standing", -1, 0},
        {"standing over a hole", 6, 2, 2, true, "standing", -1, 0},
        {"walking in through a door", 0, 2, 2, false, "walk_in", -1, 0},
        {"walking in from the lift", 0, 2, 2, false, "walk_in_elv", -1, 0},
        {"walking out", 0, 2, 2, false, "walk_out", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stand(c.col, c.prevRow);
        player().setRow(c.row);
        world->tiles().activityAt(6, 3).arrival = c.arriving ? 1 : 0;
        player().playAnimation(true, hashOf(c.animation));
        const auto sprites = drawn(0.5f);
        const bool shadow = !sprites.empty() && sprites.front().texture == hashOf("effects");
        if (c.alpha < 0) {
            EXPECT_FALSE(shadow);
            continue;
        }
        ASSERT_TRUE(shadow);
        const RecordedSprite& s = sprites.front();
        if (c.alpha == 255) {
            EXPECT_EQ(s.call, RecordedSprite::Call::Complex);
            EXPECT_EQ(s.colour, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(s.call, RecordedSprite::Call::ComplexAlpha);
            EXPECT_EQ(s.ints[0], c.alpha);
        }
        EXPECT_EQ(s.y, c.y);
        float x = 0, y = 0;
        player().drawnPosition(&x, &y);
        EXPECT_EQ(s.x, x);
        // Cell 255 of the 512 x 512 "effects" grid: its last cell.
        EXPECT_EQ(s.frame.v, 480.0f / 512.0f);
        EXPECT_EQ(s.frame.u, 480.0f / 512.0f);
    }

    // Facing right, the shadow is mirrored with the miner.
    stand(0, 2, TileDir::Right);
    const auto sprites = drawn();
    ASSERT_FALSE(sprites.empty());
    EXPECT_EQ(sprites.front().texture, hashOf("effects"));
    EXPECT_LT(sprites.front().frame.uSize, 0.0f);
}

TEST_F(MinerDrawTest, ComboGlowLightAndTrail)
{
    stand(1, 2);
    // Flash: two grown copies, each twice, in the glow colour scaled by g = 1 - 5 / 30.
    player().comboFlash = 1;
    player().comboFlashTicks = 2;
    player().combo = 9;
    auto sprites = drawn(0.5f);
    std::vector<RecordedSprite> glow;
    for (const auto& s : sprites)
        if (s.blendMode == kBlendAdditive && s.texture == hashOf("boar") && s.colour == 0xD43585D4u)
            glow.push_back(s);
    ASSERT_EQ(glow.size(), 4u);
    // k = 5, f = 1/6: grown by d = 10f and 20f, each drawn twice, shifted up-left by d / 2.
    const SpriteFrame body = player().animatedSprite().getFrame();
    float px = 0, py = 0;
    player().drawnPosition(&px, &py);
    for (size_t i = 0; i < glow.size(); ++i) {
        const float d = float(i / 2 + 1) * 10.0f / 6.0f;
        EXPECT_NEAR(glow[i].frame.width, body.width + d, 1e-4f) << i;
        EXPECT_NEAR(glow[i].frame.height, body.height + d, 1e-4f) << i;
        EXPECT_NEAR(glow[i].x, px - d / 2, 1e-4f) << i;
        EXPECT_NEAR(glow[i].y, py - d / 2, 1e-4f) << i;
    }
    EXPECT_TRUE(renderer.lights.empty()) << "the flash replaces the light";
    EXPECT_EQ(sprites.back().blendMode, kBlendAlpha) << "the sprite itself blends normally";

    // No flash, combo 12 rising from 10 half way: light level 3.
    player().comboFlash = 0;
    player().combo = 12;
    player().comboPrev = 10;
    drawn(0.5f);
    ASSERT_EQ(renderer.lights.size(), 1u);
    const RenderLight& light = renderer.lights.back();
    float x = 0, y = 0;
    player().drawnPosition(&x, &y);
    EXPECT_EQ(light.x, x + 16);
    EXPECT_EQ(light.y, y + 16);
    EXPECT_EQ(light.height, 30.0f);
    EXPECT_EQ(light.red, 24);
    EXPECT_EQ(light.green, 24);
    EXPECT_EQ(light.blue, 96);
    EXPECT_EQ(light.radius, 800);
}

TEST_F(MinerDrawTest, TrailLengthFollowsTheCombo)
{
    // The trail keeps earlier placements: draw enough frames to fill it, then count what one
    // more frame submits besides the shadow, the sprite and the trail's own glow.
    for (const auto& [combo, states] : {std::pair {9, 2}, {12, 8}, {16, 16}, {8, 0}}) {
        stand(1, 2);
        player().combo = uint16_t(combo);
        player().comboPrev = uint16_t(combo);
        for (int i = 0; i < 20; ++i)
            drawn(0.0f, kMinerDrawTickMicros);
        int trail = 0;
        for (const auto& s : drawn(0.0f, kMinerDrawTickMicros))
            if (s.blendMode == kBlendAdditive && s.colour != kSpriteTrailGlowColour)
                ++trail;
        EXPECT_EQ(trail, states) << "combo " << combo;
    }
}

// Waiting requests start by the logic ticks' animation clock, never by drawing: a tick plays
// 166,660 us of the animation (ten of its ticks less a hair), then starts a request that waits.
TEST_F(MinerDrawTest, WaitingRequestsStartByTheTicksNotByDrawing)
{
    stand(1, 2);
    Miner& miner = player();
    miner.active = 0; // not placed by the world: a tick plays the clock and counts only
    AnimatedSprite& sprite = miner.animatedSprite();
    const auto ticks = [&miner](int count) {
        for (int i = 0; i < count; ++i)
            miner.update();
    };

    // "land" (3 frames of 9 ticks) plays; an unforced "standing" waits for its end. However many
    // frames are drawn meanwhile, the request waits for the ticks.
    miner.playAnimation(true, hashOf("land"));
    miner.playAnimation(false, hashOf("standing"));
    for (int frame = 0; frame < 20; ++frame)
        drawn(0.0f, 10 * kMinerDrawTickMicros);
    EXPECT_EQ(miner.currentAnimation(), hashOf("land")) << "drawing started a request";
    ticks(2); // 19 of 27 animation ticks
    EXPECT_EQ(miner.currentAnimation(), hashOf("land"));
    EXPECT_EQ(sprite.animation(), hashOf("land"));
    ticks(1);
    EXPECT_EQ(miner.currentAnimation(), hashOf("standing"));
    EXPECT_EQ(sprite.animation(), hashOf("standing")) << "the drawn sprite starts with the clock";

    // "run" starts at once; a forced "standing" restarts even though it is the request.
    miner.playAnimation(false, hashOf("run"));
    EXPECT_EQ(sprite.animation(), hashOf("run"));
    miner.playAnimation(false, hashOf("standing"));
    EXPECT_EQ(sprite.animation(), hashOf("run"));
    miner.playAnimation(true, hashOf("standing"));
    EXPECT_EQ(sprite.animation(), hashOf("standing"));

    // A looping animation gives way once it has come round ("run" is 2 frames of 8 ticks).
    miner.playAnimation(false, hashOf("run"));
    miner.playAnimation(false, hashOf("standing"));
    ticks(1);
    EXPECT_EQ(miner.currentAnimation(), hashOf("run"));
    ticks(1);
    EXPECT_EQ(miner.currentAnimation(), hashOf("standing"));

    // "fall_start" gives way to any request at the next tick, finished or not.
    miner.playAnimation(true, hashOf("fall_start"));
    miner.playAnimation(false, hashOf("standing"));
    ticks(1);
    EXPECT_EQ(miner.currentAnimation(), hashOf("standing"));

    // Invisible: nothing drawn, and the ticks still start what waits.
    miner.visible = 0;
    miner.playAnimation(true, hashOf("land"));
    miner.playAnimation(false, hashOf("standing"));
    EXPECT_TRUE(drawn(0.0f, 10 * kMinerDrawTickMicros).empty());
    ticks(3);
    EXPECT_EQ(sprite.animation(), hashOf("standing"));
}

TEST_F(MinerDrawTest, FrolicEndsInALeapOrABump)
{
    // Under (4, 1) nothing; under (1, 2) the plank of the picture.
    for (const auto& [col, row, next] : {std::tuple {4, 2, "frolic_leap"}, {1, 3, "cant_dig_up"}}) {
        stand(col, row);
        Miner& miner = player();
        miner.active = 0; // not yet placed by the world: a tick plays the clock and counts only
        miner.playAnimation(true, hashOf("frolic"));
        // The frolic's 27 animation ticks are over after three ticks; it ends at its fourth tick.
        for (int tick = 0; tick < 4; ++tick)
            miner.update();
        EXPECT_EQ(miner.animatedSprite().animation(), hashOf("frolic")) << "four ticks: not yet";
        ASSERT_EQ(miner.ticksSinceStart(), 4);
        miner.update();
        EXPECT_EQ(miner.animatedSprite().animation(), hashOf(next)) << next;
        EXPECT_EQ(miner.requestedAnimation(), hashOf(next));
        EXPECT_EQ(miner.currentAnimation(), hashOf(next));
        EXPECT_EQ(miner.ticksSinceStart(), 1);
        EXPECT_EQ(miner.ticksSinceRequest(), 1);
    }
}

TEST_F(MinerDrawTest, AnAnimationTheSetLacksIsNotRestartedEveryTick)
{
    // The set plays its one-shot "default" for a name it lacks; the miner must not take that for a
    // finished animation that differs from its request and start it again after every end.
    AnimationSet& set = getSpriteRegistry().getOrCreateAnimationSet("test_partial_miner");
    set.addAnimation("default", {0, 1}, {{NameHash("a").value, 0, 0, 4, 1}, {NameHash("b").value, 0, 0, 4, 1}});
    set.addAnimation("standing", {1, 1}, {{NameHash("a").value, 0, 0, 4, 1}});
    Miner miner(1, 2, "test_partial_miner");
    miner.playAnimation(true, hashOf("land"));
    AnimatedSprite& sprite = miner.animatedSprite();
    for (int i = 0; i < 10; ++i) {
        miner.update();
        miner.draw(0.0f, 3 * kMinerDrawTickMicros);
    }
    EXPECT_EQ(miner.currentAnimation(), hashOf("land"));
    EXPECT_TRUE(sprite.finished) << "the stand-in was started again";
    // An idle request takes over once the stand-in has finished.
    miner.playAnimation(false, hashOf("standing"));
    miner.update();
    EXPECT_EQ(sprite.animation(), hashOf("standing"));
}

TEST_F(MinerDrawTest, AnInactiveMinerIsNeitherDrawnNorAnimated)
{
    struct Benched : Miner
    {
        using Miner::Miner;
        bool isActive() const override { return false; }
    };
    Benched miner(1, 2, "boar");
    miner.playAnimation(true, hashOf("run"));
    renderer.sprites.reset();
    miner.draw(0.5f, 20 * kMinerDrawTickMicros);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    EXPECT_EQ(miner.animatedSprite().ticks(), 0u);
    EXPECT_TRUE(sounds.calls().empty());
}

TEST_F(MinerDrawTest, DrawingAdvancesTheSpriteAndFiresItsSteps)
{
    // Running on sand: the step of tick 2 plays once per pass of the 16-tick loop.
    stand(1, 2);
    player().playAnimation(false, hashOf("run"));
    sounds.clear();
    for (int frame = 0; frame < 32; ++frame)
        drawn(0.0f, kMinerDrawTickMicros);
    EXPECT_EQ(sounds.namesOf("playSound"), (std::vector<std::string> {"step_sand", "step_sand"}));
}

// Frame events that change the game (the turn's dust, an effect object) fire from the logic ticks'
// clock and never from drawing; those that only sound fire from drawing and never from the ticks.
TEST_F(MinerDrawTest, DustFiresByTheTicksAndStepsByTheDrawnFrames)
{
    stand(2, 2);
    Miner& miner = player();
    miner.active = 0; // a tick plays the clock and counts only
    const auto effects = [this] { return world->objects().pending().size(); };

    miner.playAnimation(true, hashOf("turn")); // its dust at animation tick 9
    for (int frame = 0; frame < 30; ++frame)
        drawn(0.0f, kMinerDrawTickMicros);
    EXPECT_EQ(effects(), 0u) << "drawing placed the dust";
    miner.update(); // 9.9996 animation ticks
    EXPECT_EQ(effects(), 1u) << "the tick did not place the dust";

    miner.playAnimation(true, hashOf("run")); // its step at animation tick 2
    sounds.clear();
    for (int tick = 0; tick < 4; ++tick)
        miner.update();
    EXPECT_TRUE(sounds.namesOf("playSound").empty()) << "the ticks played a step";
    EXPECT_EQ(effects(), 1u);
}

TEST_F(MinerDrawTest, EveryPlayerSetHoldsEveryAnimationName)
{
    for (const char* name : {"boar", "hildi", "sboar"}) {
        const AnimationSet& set = getSpriteRegistry().getAnimationSet(name);
        for (std::string_view animation : minerAnimationNames())
            EXPECT_FALSE(set.getFrames(NameHash(animation).value).empty()) << name << " " << animation;
        EXPECT_EQ(set.getFrames(hashOf("fast_fall")), set.getFrames(hashOf("down_dig_run"))) << name;
        EXPECT_EQ(set.getInfo(hashOf("fast_fall")), set.getInfo(hashOf("down_dig_run"))) << name;
    }
}

TEST_F(MinerDrawTest, AMinerAtTheEdgeOfTheIntegerRangeDrawsAndSteps)
{
    // A hostile level can put the player anywhere; its neighbours are then outside the map.
    for (const int32_t edge : {INT32_MAX, INT32_MIN}) {
        stand(edge, edge);
        player().playAnimation(true, hashOf("frolic"));
        player().combo = 12;
        sounds.clear();
        const auto sprites = drawn(0.5f, 30 * kMinerDrawTickMicros);
        ASSERT_FALSE(sprites.empty());
        EXPECT_NE(sprites.front().texture, hashOf("effects")) << "no shadow outside the map";
        EXPECT_EQ(DigSoundPlayCallback(3).soundName(&player()), std::string("dig_dirt"));
        EXPECT_EQ(DigSoundPlayCallback(4).soundName(&player()), std::string("dig_dirt"));
        EXPECT_EQ(DigSoundPlayCallback(1).soundName(&player()), std::string("dig_dirt"));
        EXPECT_EQ(StepSoundPlayCallback().soundName(&player()), std::string("step_dirt"));
        player().runDust(-16);
    }
}

TEST_F(MinerDrawTest, TalkSoundsBySheetAndSitsByCount)
{
    stand(1, 2);
    player().talk(0);
    EXPECT_TRUE(sounds.calls().empty());
    player().talk(3);
    EXPECT_EQ(player().requestedAnimation(), hashOf("sit"));
    player().talk(4);
    EXPECT_EQ(player().requestedAnimation(), hashOf("sit_talk"));
    Miner rival(2, 2, "sboar");
    rival.talk(1);
    EXPECT_EQ(sounds.namesOf("playSound"), (std::vector<std::string> {"talk_fred", "talk_fred", "talk_hildi"}));
    const auto calls = sounds.callsOf("playSound");
    EXPECT_EQ(calls[0].values, (std::vector<float> {1.0f, 0.0f}));
}

// The events fire as the sprite passes their tick; the sounds go through the animation host.
TEST_F(MinerDrawTest, FrameEventSoundsByTileMaterial)
{
    struct Case
    {
        const char* animation;
        int col, row, facing;
        const char* sound;
    };
    // Row 3: dirt sand vine plank rock iron . dirt; row 2: . plank . rock; row 4 all dirt.
    const Case cases[] = {
        {"down_dig", 0, 2, TileDir::Left, "dig_dirt"}, // dirt
        {"side_dig", 2, 2, TileDir::Right, "dig_stone"}, // rock at (3, 2)
        {"side_dig", 2, 2, TileDir::Left, "dig_stone"}, // plank at (1, 2)
        {"side_dig_run", 0, 3, TileDir::Left, "dig_dirt"}, // outside the map
        {"down_dig", 1, 2, TileDir::Left, "dig_dirt"}, // sand
        {"down_dig", 2, 2, TileDir::Left, "dig_dirt"}, // vine
        {"down_dig_run", 5, 2, TileDir::Left, "dig_stone"}, // iron
        {"up_dig", 3, 3, TileDir::Left, "dig_stone"}, // rock above
        {"run", 0, 2, TileDir::Left, "step_dirt"},
        {"run", 1, 2, TileDir::Left, "step_sand"},
        {"land", 2, 2, TileDir::Left, "step_dirt"},
        {"jump_up", 3, 2, TileDir::Left, "step_wood"},
        {"jump_down", 4, 2, TileDir::Left, "step_stone"},
        {"frolic", 5, 2, TileDir::Left, "step_metal"},
        {"peer_cancel", 0, 4, TileDir::Left, "step_dirt"}, // below the map
        {"cant_dig_up", 0, 2, TileDir::Left, "boar_thud"},
        {"stomp", 0, 2, TileDir::Left, "stomp_windup"},
    };
    for (const Case& c : cases) {
        stand(c.col, c.row, c.facing);
        // The player's own sprite: its events act on the player's world.
        AnimatedSprite sprite("boar");
        sprite.setEventOwner(&player());
        sprite.setAnimation(hashOf(c.animation));
        sounds.clear();
        // Just past the event's tick, and before a looping animation comes round to it again.
        for (int tick = 0; tick < 17; ++tick)
            sprite.update(kMinerDrawTickMicros);
        EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {c.sound}) << c.animation << " at " << c.col;
    }

    // Doors: three steps; the lift: two. "fast_fall" copies the dig's frames but not its event.
    for (const auto& [animation, count] :
        {std::pair {"walk_in", 3u}, {"walk_out", 3u}, {"walk_in_elv", 2u}, {"fast_fall", 0u}}) {
        stand(0, 2);
        AnimatedSprite sprite("hildi");
        sprite.setEventOwner(&player());
        sprite.setAnimation(hashOf(animation));
        sounds.clear();
        sprite.update(30 * kMinerDrawTickMicros);
        EXPECT_EQ(sounds.namesOf("playSound").size(), count) << animation;
        EXPECT_TRUE(sprite.hasAnimation(hashOf("fast_fall")));
    }
}

TEST_F(MinerDrawTest, DustAndSweatGoToTheMinerOfTheSheet)
{
    stand(1, 2);
    Miner& rival = *world->miners().at(world->miners().add(std::make_unique<Miner>(5, 2, "sboar")));
    // "boar" is the player's while "$character" is 0, "hildi" while it is 1; other sheets the rival.
    const struct
    {
        int sheet;
        int32_t character;
        Miner* expected;
    } cases[] = {{kBoarSheet, 0, &player()}, {kHildiSheet, 0, &rival}, {kSboarSheet, 0, &rival},
        {kHildiSheet, 1, &player()}, {kBoarSheet, 1, &rival}, {kBoarSheet, 2, &rival}};
    for (const auto& c : cases) {
        setNamedFlag(nullptr, "$character", c.character);
        EXPECT_EQ(minerOfSheet(worldOfOwner(&rival), c.sheet), c.expected) << c.sheet << " " << c.character;
    }
    setNamedFlag(nullptr, "$character", 0);
    EXPECT_EQ(DustupCallback(kBoarSheet).soundName(&player()), nullptr);
    EXPECT_EQ(SweatCallback(kHildiSheet).soundName(&rival), nullptr);
    // A sprite whose owner no world holds, or that has none, acts on nothing.
    Miner stray(1, 2);
    EXPECT_EQ(worldOfOwner(&stray), nullptr);
    EXPECT_EQ(minerOfSheet(nullptr, kBoarSheet), nullptr);
    EXPECT_EQ(StepSoundPlayCallback().soundName(&stray), nullptr);
    EXPECT_EQ(DigSoundPlayCallback(1).soundName(nullptr), nullptr);
}

TEST(MinerSweatTest, MirroredByFacingAndSheet)
{
    EXPECT_TRUE(sweatFlipped(kHildiSheet, TileDir::Right));
    EXPECT_FALSE(sweatFlipped(kHildiSheet, TileDir::Left));
    for (int sheet : {kBoarSheet, kSboarSheet}) {
        EXPECT_TRUE(sweatFlipped(sheet, TileDir::Left)) << sheet;
        EXPECT_FALSE(sweatFlipped(sheet, TileDir::Right)) << sheet;
    }
}

} // namespace
