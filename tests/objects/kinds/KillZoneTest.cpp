// Kill zones and grinders: the player standing in one goes back to the checkpoint at the next
// tick (only a blink without one); the grinder's backdrop and machines where worked out by hand,
// its stored width and animation phase.
#include "objects/kinds/KillZone.h"

#include "characters/Miner.h"
#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr ObjectType kKillZone = 33;
constexpr ObjectType kGrinder = 98;

struct ZoneStage
{
    ZoneStage() { screenFades().clear(); }
    ~ZoneStage() { screenFades().clear(); }

    ObjectStage stage {R"(
        ..............
        ..............
        ##############
    )"};
    int tick = 0;

    void step()
    {
        stage.world.setTickCount(++tick);
        stage.tick();
    }
    bool blinked() const
    {
        const auto& layer = screenFades().fades(ScreenFadeManger::kFullViewLayer);
        return !layer.empty() && layer.back()->colour == ScreenFadeManger::kBlinkColour;
    }
};

// The setpiece pack's grinder: two looping machines of four 5-tick pictures and the backdrop.
struct ScopedGrinderArt
{
    ScopedGrinderArt()
    {
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet("setpiece");
        sheet = SpriteSheet();
        sheet.setSize(512, 64);
        for (const char* name : {"grinderback_left.png", "grinderback_mid.png", "grinderback_right.png"})
            sheet.addEntry(NameHash(name).value, {next(), 0, 32, 32});
        for (const char* animation : {"scrapgrinder_back", "scrapgrinder_front"}) {
            AnimationSet::FrameList frames;
            for (int i = 0; i < 4; ++i) {
                const uint32_t id = NameHash(std::string(animation) + std::to_string(i)).value;
                sheet.addEntry(id, {next(), 0, 32, 32});
                AnimationFrame frame;
                frame.frameId = id;
                frame.duration = 5;
                frames.push_back(frame);
            }
            getSpriteRegistry().getOrCreateAnimationSet("setpiece").addAnimation(animation, AnimationInfo {}, frames);
        }
    }
    ~ScopedGrinderArt()
    {
        getSpriteRegistry().getOrCreateSheet("setpiece") = SpriteSheet();
        getSpriteRegistry().getOrCreateAnimationSet("setpiece") = AnimationSet();
    }
    uint32_t next() { return 32 * used++; }
    uint32_t used = 0;
};

// The picture drawn, by the left edge of its texture.
int pictureOf(const RecordedSprite& s) { return int(std::lround(s.frame.u * 512.0f / 32.0f)); }

} // namespace

TEST(KillZone, StandingInItTakesThePlayerBackToTheCheckpointAtTheNextTick)
{
    ZoneStage s;
    auto zone = s.stage.make<KillZone>(kKillZone, 6, 0);
    zone->areaWidth = 3;
    zone->areaHeight = 2;
    s.stage.placePlayer(2, 1);
    ASSERT_EQ(s.stage.world.saveCheckpoint(), 1);

    s.stage.placePlayer(7, 1);
    s.step();
    EXPECT_TRUE(s.stage.world.checkpoints().isRestoreRequested());
    EXPECT_TRUE(s.blinked());
    EXPECT_EQ(s.stage.world.player().col(), 7) << "the return waits for the next tick";
    screenFades().clear();
    s.step();
    EXPECT_EQ(s.stage.world.player().col(), 2);
    EXPECT_EQ(s.stage.world.checkpoints().restartCount(), 1);
    // Out of the zone, nothing more happens.
    s.step();
    EXPECT_EQ(s.stage.world.checkpoints().restartCount(), 1);
    EXPECT_FALSE(s.blinked());
}

TEST(KillZone, WithoutACheckpointThePlayerOnlyBlinksEveryTick)
{
    ZoneStage s;
    s.stage.world.disableCheckpoints();
    s.stage.make<KillZone>(kKillZone, 6, 1);
    s.stage.placePlayer(6, 1);
    for (int i = 0; i < 3; ++i) {
        screenFades().clear();
        s.step();
        EXPECT_TRUE(s.blinked()) << i;
        EXPECT_EQ(s.stage.world.player().col(), 6);
    }
    EXPECT_EQ(s.stage.world.checkpoints().restartCount(), 0);
    const auto rows = KillZone(0, 0).editorProperties();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[1].label, "Height");
    EXPECT_EQ(rows[1].max, 512);
}

TEST(Grinder, DrawsItsBackdropAndOnePairOfMachinesPerColumn)
{
    ScopedGrinderArt art;
    RecordingRenderer renderer;
    for (const int width : {5, 2}) {
        SCOPED_TRACE(width);
        Grinder grinder(3, 2);
        grinder.areaWidth = width;
        grinder.buildVisuals();
        renderer.sprites.reset();
        grinder.drawBack(0, 0);
        const auto back = renderer.sprites.sprites();
        // Left at col * 32, the middles one column apart, the right end after them; 4 pixels up.
        ASSERT_EQ(back.size(), size_t(width));
        for (int i = 0; i < width; ++i) {
            const int picture = i == 0 ? 0 : i == width - 1 ? 2 : 1;
            EXPECT_EQ(pictureOf(back[size_t(i)]), picture) << i;
            EXPECT_FLOAT_EQ(back[size_t(i)].x, float(3 * 32 + 32 * i)) << i;
            EXPECT_FLOAT_EQ(back[size_t(i)].y, 2 * 32 - 4);
            EXPECT_EQ(back[size_t(i)].texture, NameHash("setpiece").value);
        }
        renderer.sprites.reset();
        grinder.drawFront(1.0f, 16666);
        const auto front = renderer.sprites.sprites();
        // Back machine (tinted) then front machine in each column, every column the same picture.
        ASSERT_EQ(front.size(), size_t(2 * width));
        for (int i = 0; i < width; ++i) {
            const RecordedSprite& b = front[2 * size_t(i)];
            const RecordedSprite& f = front[2 * size_t(i) + 1];
            EXPECT_FLOAT_EQ(b.x, float(3 * 32 + 16 + 32 * i));
            EXPECT_FLOAT_EQ(b.y, float(2 * 32 + 22));
            EXPECT_EQ(b.colour, Grinder::kBackMachineColour);
            EXPECT_FLOAT_EQ(f.y, float(2 * 32 + 26));
            EXPECT_EQ(f.colour, 0xFFFFFFFFu);
            EXPECT_EQ(pictureOf(b), pictureOf(front[0]));
            EXPECT_EQ(pictureOf(f), pictureOf(front[1]));
        }
    }
}

TEST(Grinder, StoresItsWidthAndPhaseAndCarriesOnAfterACopy)
{
    ScopedGrinderArt art;
    ZoneStage s;
    auto grinder = s.stage.make<Grinder>(kGrinder, 2, 1);
    ASSERT_TRUE(grinder);
    EXPECT_EQ(grinder->areaWidth, 2);
    grinder->areaWidth = 4;
    grinder->buildVisuals();
    // Some frames in (the stage draws the machines), the update keeps the front machine's ticks.
    for (int i = 0; i < 12; ++i)
        s.step();
    const int32_t phase = grinder->animTicks;
    EXPECT_GE(phase, 5) << "past the first picture";
    // The stored blob is the width and the ticks; a copy made from it (a checkpoint return) starts
    // both machines at that phase (to the tick restartAt rounds to), one row high.
    const Bytes blob = objectBlob(*grinder);
    ByteReader reader(blob);
    int32_t width = 0, ticks = 0;
    ASSERT_TRUE(reader.read(width) && reader.read(ticks));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(ticks, phase);
    EXPECT_EQ(reader.remaining(), 0u);
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), kGrinder, 2, 1, blob, made, false));
    auto copy = std::dynamic_pointer_cast<Grinder>(made);
    copy->buildVisuals();
    for (const AnimatedSprite* machine : {&copy->frontSprite, &copy->backSprite}) {
        EXPECT_NEAR(double(machine->ticks()), double(phase), 1.0);
        EXPECT_EQ(machine->frameIndex(), machine->ticks() / 5);
    }
    EXPECT_EQ(copy->areaHeight, 1);
    EXPECT_TRUE(copy->occupies(5, 1));
    EXPECT_FALSE(copy->occupies(6, 1) || copy->occupies(2, 2));

    // A stored width outside the dialog's 2 to 20 columns is refused at load.
    for (const int32_t bad : {1, 0, 21, INT32_MAX}) {
        LogCapture log;
        Bytes wide;
        ByteWriter w(wide);
        w.write(bad);
        w.write(int32_t(0));
        EXPECT_FALSE(
            ObjectTypeRegistry::instance().createFromProperties(scratchStage(), kGrinder, 2, 1, wide, made, false))
            << bad;
        EXPECT_TRUE(log.contains("grinder at (2, 1) of " + std::to_string(bad) + " columns is refused")) << bad;
    }
    const auto rows = grinder->editorProperties();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].label, "X offset");
    EXPECT_EQ(rows[0].min, 2);
    EXPECT_EQ(rows[0].max, 20);
}
