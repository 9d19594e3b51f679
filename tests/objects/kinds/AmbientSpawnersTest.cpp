// Ambient spawners: one sprite whenever the countdown drawn between the two intervals runs out;
// motes drift and fade over their life, sparks light while bright, drops form, fall and splash on
// the first occupied cell. Stored sizes and intervals out of range are pulled in at load.
#include "objects/kinds/AmbientSpawners.h"

#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "core/Serializable.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedAnimationSet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr ObjectType kDrips = 111;
constexpr ObjectType kSparks = 112;
constexpr ObjectType kMotes = 113;
// Length of one drawn frame in microseconds: 1,000,000 / 60, rounded down.
constexpr int32_t kFrame = 16666;

// The "fx" set with the spawners' animations: the loops and the one-shots of two pictures of 2
// ticks each (4 frames at 60 frames a second).
struct ScopedFx : ScopedAnimationSet
{
    // The flag is true for an animation that repeats. Sparks and splashes are erased when their
    // animation ends, so theirs must be false: a looping one would never finish and the erase
    // checks below would fail.
    ScopedFx()
        : ScopedAnimationSet("fx",
            {{"spark_sml", false}, {"spark_med", false}, {"spark_big", false}, {"water_drop_drip_b/w", false},
                {"water_drop_splash_b/w", false}, {"motes", true}, {"water_drop_loop_b/w", true}})
    {
    }
};

// The ticks (1-based) on which a spawner released a sprite, over `ticks` ticks after its reset.
std::vector<int> spawnTicks(AmbientSpawner& spawner, int ticks)
{
    // A release is seen as growth of liveCount(), so a tick that erased one sprite and released
    // another would be missed. It works here because nothing is drawn between the updates and the
    // number of releases stays below the cap.
    std::vector<int> at;
    // The reset has to come first: it draws the countdown that the first recorded tick is measured
    // from.
    spawner.reset();
    for (int t = 1; t <= ticks; ++t) {
        const size_t before = spawner.liveCount();
        spawner.update();
        if (spawner.liveCount() > before)
            at.push_back(t);
    }
    return at;
}

} // namespace

TEST(AmbientSpawners, SpawnOnceEveryIntervalDrawnBetweenMinimumAndMaximum)
{
    ScopedFx fx;
    gameSrand(7);
    const struct
    {
        const char* name;
        int32_t minInterval, maxInterval;
        // The maximum itself is never drawn: 30 and 60 allow gaps of 30 to 59, 10 and 12 allow 10
        // or 11, and 1 and 2 allow only 1. With 20 and 8 there is no span to draw from, so each
        // gap is exactly 20.
        int shortest, longest; // the gaps allowed between two spawns
        int ticks;
    } cases[] = {
        {"property defaults", 30, 60, 30, 59, 3000},
        {"constructor values 1 and 1 become 1 and 2", 1, 1, 1, 1, 200},
        {"equal 5 and 5 become 1 and 2", 5, 5, 1, 1, 200},
        {"a narrow span", 10, 12, 10, 11, 400},
        {"maximum below minimum: the minimum", 20, 8, 20, 20, 400},
    };
    for (const auto& c : cases) {
        Motes motes(3, 2);
        Sparks sparks(3, 2);
        for (AmbientSpawner* spawner : {static_cast<AmbientSpawner*>(&motes), static_cast<AmbientSpawner*>(&sparks)}) {
            spawner->minInterval = c.minInterval;
            spawner->maxInterval = c.maxInterval;
            // Ticks without drawing: nothing is erased, every spawn stays counted (below the list's
            // safety cap).
            const std::vector<int> at = spawnTicks(*spawner, c.ticks);
            // Even if every gap were the longest, this many releases must fit: 3000 / 60 = 50 for
            // the first row, 400 / 21 = 19 for the last. It has to be an ASSERT, because the lines
            // below read the first release and the smallest and largest gap, which don't exist in
            // empty containers.
            ASSERT_GE(at.size(), unsigned(c.ticks / (c.longest + 1))) << c.name;
            std::set<int> gaps;
            for (size_t i = 1; i < at.size(); ++i)
                gaps.insert(at[i] - at[i - 1]);
            EXPECT_GE(*gaps.begin(), c.shortest) << c.name;
            EXPECT_LE(*gaps.rbegin(), c.longest) << c.name;
            EXPECT_GE(at.front(), c.shortest) << c.name << ": the first countdown is drawn at reset";
            // Only the first row has room to vary, 59 - 30 = 29; in the others the gap can take
            // one or two values. The fixed seed makes the drawn sequence, and so this count, the
            // same on each run.
            if (c.longest - c.shortest > 10) {
                EXPECT_GT(gaps.size(), 15u) << c.name << ": the intervals vary";
            }
        }
    }
    // Equal intervals are replaced for good, as stored values.
    WaterDrop drops(1, 1);
    drops.minInterval = 5;
    drops.maxInterval = 5;
    // The stored pair 1 and 2 can only give a countdown of 1, hence a drop on each of the ten
    // ticks.
    EXPECT_EQ(spawnTicks(drops, 10).size(), 10u);
    EXPECT_EQ(drops.minInterval, 1);
    EXPECT_EQ(drops.maxInterval, 2);
}

// A spawner at its cap of live sprites draws the same numbers as one below it (how many live is up
// to the drawn frames) and keeps no more than the cap.
TEST(AmbientSpawners, AFullSpawnerDrawsItsNumbersAndKeepsNoMore)
{
    ScopedFx fx;
    ObjectStage stage("....\n....\n....\n....");
    for (const ObjectType kind : {kMotes, kSparks, kDrips}) {
        SCOPED_TRACE(kind);
        auto full = stage.make<AmbientSpawner>(kind, 0, 0);
        auto empty = stage.make<AmbientSpawner>(kind, 0, 0);
        ASSERT_TRUE(full && empty);
        // Setting the countdown to 1 forces a release on the next update, so kMaxLive rounds fill
        // the spawner. Nothing is drawn in between, so no sprite runs out and makes room again.
        for (size_t i = 0; i < AmbientSpawner::kMaxLive; ++i) {
            full->countdown = 1;
            full->update();
        }
        ASSERT_EQ(full->liveCount(), AmbientSpawner::kMaxLive);
        // Both spawners start from the same seed and are due at once, so equal generator states
        // afterwards mean that they used up the same random numbers. If a full spawner skipped its
        // draws, the later random numbers of the game would depend on how many frames had been
        // drawn. Reseeding inside the lambda also makes the order of the two calls irrelevant.
        const auto drawsOf = [](AmbientSpawner& spawner) {
            gameSrand(77);
            spawner.countdown = 1;
            spawner.update();
            return gameRandState();
        };
        EXPECT_EQ(drawsOf(*full), drawsOf(*empty));
        EXPECT_EQ(full->liveCount(), AmbientSpawner::kMaxLive);
        EXPECT_EQ(empty->liveCount(), 1u);
    }
}

TEST(AmbientSpawners, MotesOfTheNarrowestAreaSpawnOnlyInsideTheMargin)
{
    ScopedFx fx;
    gameSrand(11);
    Motes motes(4, 2);
    // The largest margin that works on a single cell: 32 - 2 * 15 leaves two pixels to draw from,
    // at offsets 15 and 16.
    motes.margin = 15;
    motes.xOffset = -3;
    motes.yOffset = 5;
    motes.reset();
    for (int i = 0; i < 60; ++i)
        motes.update();
    // The intervals from the constructor give a countdown of 1 each time, so 60 updates leave 60
    // motes.
    ASSERT_EQ(motes.motes.size(), 60u);
    std::set<float> xs;
    std::set<float> ys;
    for (const Motes::Mote& mote : motes.motes) {
        xs.insert(mote.x);
        ys.insert(mote.y);
        EXPECT_GE(mote.vx, -0.05f);
        EXPECT_LT(mote.vx, 0.05f);
        EXPECT_GE(mote.vy, -0.05f);
        EXPECT_LT(mote.vy, 0.05f);
        // Updates release motes but don't age or move them; that happens in drawFront(). So even
        // the oldest mote still has its full life, and the positions below are exactly the ones
        // drawn at birth.
        EXPECT_EQ(mote.life, 100.0f);
    }
    // With the offsets this gives 140 or 141 across and 100 or 101 down. Comparing whole sets also
    // demands that both values of each pair turn up.
    EXPECT_EQ(xs, (std::set<float> {4 * 32 - 3 + 15, 4 * 32 - 3 + 16}));
    EXPECT_EQ(ys, (std::set<float> {2 * 32 + 5 + 16 + 15, 2 * 32 + 5 + 16 + 16}));
}

TEST(AmbientSpawners, AMoteFadesInToItsMiddleAndIsGoneAfterAHundredFrames)
{
    ScopedFx fx;
    RecordingRenderer renderer;
    Motes motes(0, 0);
    // Put in by hand rather than released by the spawner, so that its start and drift are known
    // and no random number is involved.
    motes.motes.push_back({40.0f, 50.0f, 0.02f, -0.01f, Motes::kLife, std::make_shared<AnimatedSprite>("fx")});
    motes.motes.back().sprite->setAnimation(NameHash("motes").value);
    std::vector<uint32_t> alphas;
    for (int frame = 1; frame <= 100; ++frame) {
        renderer.sprites.reset();
        motes.drawFront(0.0f, kFrame);
        ASSERT_EQ(renderer.sprites.sprites().size(), 1u);
        alphas.push_back(renderer.sprites.sprites()[0].colour >> 24);
        // Fading changes only the top byte; the colour itself stays white.
        EXPECT_EQ(renderer.sprites.sprites()[0].colour & 0xFFFFFFu, 0xFFFFFFu);
    }
    EXPECT_LE(alphas[0], 10u) << "nearly invisible at birth";
    // Index 49 is the 50th frame, and the value equals alphaAt(50): each frame takes one unit of
    // life before it draws.
    EXPECT_EQ(alphas[49], 250u) << "brightest at half its life";
    EXPECT_LT(alphas[24], alphas[49]);
    EXPECT_LT(alphas[74], alphas[49]);
    EXPECT_EQ(alphas[99], 0u);
    // The 100th frame still drew the mote, at alpha 0, and the same call then erased it.
    EXPECT_TRUE(motes.motes.empty()) << "erased once its life ran out";
    EXPECT_EQ(Motes::alphaAt(100.0f), 0u);
    EXPECT_EQ(Motes::alphaAt(50.0f), 250u);
    EXPECT_EQ(Motes::alphaAt(-20.0f), 0u);
}

TEST(AmbientSpawners, ASparkLightsWhileItsDecayingIntensityStaysAbove100)
{
    ScopedFx fx;
    RecordingRenderer renderer;
    const struct
    {
        float intensity;
        // The radius of the light in each lit frame. The intensity drops to three quarters before
        // it is used, and only the radius is cut to a whole number: 280 gives 210, then 157.5 as
        // 157, then 118.125 as 118; the next value, about 88.6, gives no light. Decaying the cut
        // 157 instead would end in 117.
        std::vector<int32_t> radii;
    } cases[] = {
        {160.0f, {120}},
        {220.0f, {165, 123}},
        {280.0f, {210, 157, 118}},
    };
    for (const auto& c : cases) {
        Sparks sparks(0, 0);
        auto sprite = std::make_shared<AnimatedSprite>("fx");
        sprite->setAnimation(NameHash("spark_sml").value);
        sparks.sparks.push_back({100.0f, 80.0f, c.intensity, sprite});
        renderer.lights.clear();
        renderer.sprites.reset();
        int frames = 0;
        // The limit of 10 ends the loop if a spark is never erased.
        while (!sparks.sparks.empty() && frames < 10) {
            sparks.drawFront(0.0f, kFrame);
            ++frames;
        }
        // The spark outlives its light: from 160 only the first frame is lit, yet the sprite is
        // drawn until its animation is over.
        EXPECT_GT(frames, 3) << "erased when its one-shot animation has ended";
        EXPECT_LT(frames, 10);
        std::vector<int32_t> radii;
        for (const RenderLight& light : renderer.lights) {
            radii.push_back(light.radius);
            EXPECT_EQ(light.x, 100.0f);
            // The light sits 16 pixels above the spark, 80 - 16, and straight over it.
            EXPECT_EQ(light.y, 64.0f);
            EXPECT_EQ(light.height, 8.0f);
            EXPECT_EQ(light.red, 300);
            EXPECT_EQ(light.blue, 400);
        }
        EXPECT_EQ(radii, c.radii) << c.intensity;
        for (const RecordedSprite& s : renderer.sprites.sprites())
            EXPECT_EQ(s.colour, Sparks::kColour);
    }
}

TEST(AmbientSpawners, ADropFallsSplashesTwoPixelsAboveTheGroundAndIsErased)
{
    ScopedFx fx;
    ObjectStage stage(R"(
        ......
        ......
        ......
        ......
        ......
        ######
    )");
    RecordingRenderer renderer;
    gameSrand(3);
    auto drips = stage.make<WaterDrop>(kDrips, 2, 0);
    ASSERT_TRUE(drips);
    drips->yOffset = -6;
    drips->reset();
    drips->update();
    ASSERT_EQ(drips->drops.size(), 1u);
    // Used only until the first draw, since drawing can erase drops; the loops below index the
    // list afresh.
    const WaterDrop::Drop& drop = drips->drops[0];
    // The drop may start anywhere from 67 to 92, around the middle of the cell at 80.
    EXPECT_GE(drop.x, 2 * 32 + 16 - 13);
    EXPECT_LE(drop.x, 2 * 32 + 16 + 12);
    EXPECT_EQ(drop.y, 2 * 32 - 6) << "two rows below the object";
    float lastY = drop.y;
    // Both loops count on this one number, so the fall must end by frame 100 with the forming
    // frames included.
    int frames = 0;
    // Forming: the drip plays out on the spot.
    while (drips->drops[0].state == WaterDrop::Forming && frames < 20) {
        // Drawing alone takes the drop through its states; update() isn't called again.
        drips->drawFront(0.0f, kFrame);
        if (drips->drops[0].state == WaterDrop::Forming) {
            EXPECT_EQ(drips->drops[0].y, lastY);
        }
        ++frames;
    }
    ASSERT_EQ(drips->drops[0].state, WaterDrop::Falling);
    // Read again because the frame that ended the forming wasn't checked and may already have
    // moved the drop.
    lastY = drips->drops[0].y;
    while (drips->drops[0].state == WaterDrop::Falling && frames < 100) {
        renderer.sprites.reset();
        drips->drawFront(0.0f, kFrame);
        ++frames;
        // Drawn where the frame began.
        ASSERT_EQ(renderer.sprites.sprites().size(), 1u);
        EXPECT_NEAR(renderer.sprites.sprites()[0].y, lastY, 0.01f);
        EXPECT_GT(drips->drops[0].y, lastY) << "it falls faster each frame";
        lastY = drips->drops[0].y;
    }
    ASSERT_EQ(drips->drops[0].state, WaterDrop::Splashing);
    // The ground's top edge is at 160. The drop is set to exactly 158, however far its last step
    // would have carried it.
    EXPECT_EQ(drips->drops[0].y, 5 * 32 - 2);
    EXPECT_EQ(drips->drops[0].sprite->animation(), NameHash("water_drop_splash_b/w").value);
    for (int i = 0; i < 10 && !drips->drops.empty(); ++i)
        drips->drawFront(0.0f, kFrame);
    EXPECT_TRUE(drips->drops.empty()) << "erased once the splash has played";
}

TEST(AmbientSpawners, StoredSizesAndIntervalsOutOfRangeArePulledInAtLoad)
{
    ScopedFx fx;
    ObjectStage stage("......\n......\n######");
    const struct
    {
        ObjectType kind;
        int32_t width, height, margin, minInterval, maxInterval;
    } cases[] = {
        {kMotes, 0, 0, 0, 0, 0},
        {kSparks, -5, 200, 40, -3, 9000},
        {kMotes, 1, 1, 16, 7000, 1},
        {kDrips, 0, -1, 0, 0, 0},
        {kDrips, 500, 1, 0, 6001, -6001},
    };
    for (const auto& c : cases) {
        // Made by the bare factory, so that the bad values can be written to its fields and then
        // stored; the limits are applied when createFromProperties() reads the blob back.
        std::shared_ptr<Objects::GameObject> raw = ObjectTypeRegistry::instance().factoryOf(c.kind)(stage.world, 1, 0);
        auto& spawner = dynamic_cast<AmbientSpawner&>(*raw);
        spawner.areaWidth = c.width;
        spawner.areaHeight = c.height;
        spawner.minInterval = c.minInterval;
        spawner.maxInterval = c.maxInterval;
        if (auto* area = dynamic_cast<AreaSpawner*>(&spawner))
            area->margin = c.margin;
        Bytes blob;
        serializeFields(blob, spawner);
        LogCapture log;
        std::shared_ptr<Objects::GameObject> made;
        ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(stage.world, c.kind, 1, 0, blob, made, false));
        auto& loaded = dynamic_cast<AmbientSpawner&>(*made);
        // Each row holds at least one value outside its range, so each must leave a message.
        EXPECT_TRUE(log.contains("is outside")) << log.joined();
        EXPECT_GE(loaded.areaWidth, 1);
        EXPECT_LE(loaded.areaWidth, 100);
        EXPECT_GE(loaded.areaHeight, 1);
        EXPECT_LE(loaded.areaHeight, 100);
        EXPECT_GE(loaded.minInterval, 1);
        // The order of the two isn't checked: a maximum below the minimum is allowed and simply
        // gives the minimum, as 20 and 8 do in the first test.
        EXPECT_LE(loaded.maxInterval, 6000);
        if (auto* area = dynamic_cast<AreaSpawner*>(&loaded)) {
            EXPECT_GE(area->margin, 1);
            // A margin of 16 on both sides of a one-cell area would leave 32 - 32 = 0 pixels to
            // draw from.
            EXPECT_LE(area->margin, 15);
        }
        // Every spawn and interval draw now has a positive modulo base.
        loaded.reset();
        for (int i = 0; i < 50; ++i) {
            loaded.update();
            EXPECT_GE(loaded.countdown, 1);
        }
    }
    // Values inside the ranges pass silently.
    Motes fine(0, 0);
    fine.minInterval = 30;
    fine.maxInterval = 60;
    Bytes blob;
    serializeFields(blob, fine);
    LogCapture log;
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(stage.world, kMotes, 0, 0, blob, made, false));
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST(AmbientSpawners, TheAreaIsTheCellsOfWidthAndHeight)
{
    Sparks sparks(2, 3);
    sparks.areaWidth = 3;
    sparks.areaHeight = 2;
    // Columns 2 to 4 and rows 3 to 4 are inside; the far edge is exclusive, so column 5 and row 5
    // are already out.
    EXPECT_TRUE(sparks.occupies(2, 3));
    EXPECT_TRUE(sparks.occupies(4, 4));
    EXPECT_FALSE(sparks.occupies(5, 4));
    EXPECT_FALSE(sparks.occupies(4, 5));
    EXPECT_FALSE(sparks.occupies(1, 3));
    int32_t w = 0;
    int32_t h = 0;
    sparks.getSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
}
