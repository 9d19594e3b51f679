// The stages' compiled sequences made by name from the process's registry and run in a small play
// world: the cage elevator, the results panel, the doomsday clock, the small title and the
// explosions.
#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/IntPoint.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "objects/GameObject.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/BasicCamera.h"
#include "script/NamedFlags.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "support/GameplayFakeDevice.h"
#include "support/InstalledWorldMaps.h"
#include "support/ObjectStage.h"
#include "support/RecordingFonts.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TempFolder.h"
#include "support/WorkingFolder.h"
#include "world/HudServices.h"
#include "world/World.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrame = 16'666;

// A shaft: the top stop on a ledge at row 2, the lower stop on the floor at row 12.
constexpr const char* kShaft = R"(
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ##########
)";

struct SequenceStage
{
    RecordingSoundPlayer sound;
    RecordingRenderer renderer;
    ObjectStage stage;
    GameplayFakeDevice pad;
    int tick = 0;
    SaveGame kept = saveGame();

    explicit SequenceStage(const char* picture = kShaft)
        : stage(picture)
    {
    }
    ~SequenceStage() { saveGame() = kept; }

    std::shared_ptr<ScriptedSequenceMarker> marker(const char* name, int col, int row, int wide = 1, int high = 1)
    {
        auto made = std::make_shared<ScriptedSequenceMarker>(col, row);
        made->name = name;
        made->areaWidth = wide;
        made->areaHeight = high;
        stage.insert(kObjectScriptMarker, made);
        return made;
    }
    std::shared_ptr<ScriptedSequence> start(const char* name)
    {
        std::shared_ptr<ScriptedSequence> made;
        EXPECT_TRUE(createScriptedSequence(name, stage.world, made)) << name;
        if (made)
            stage.world.addSequence(made);
        return made;
    }
    // One logic tick with `mask` held.
    void step(uint32_t mask = 0)
    {
        stage.world.setTickCount(++tick);
        pad.latch(mask, tick);
        stage.tick();
    }
    std::vector<std::string> played() const { return sound.namesOf("playSound"); }
    // The sprites of `texture` the last calls submitted.
    std::vector<RecordedSprite> spritesOf(const char* texture) const
    {
        std::vector<RecordedSprite> out;
        for (const RecordedSprite& s : renderer.sprites.sprites())
            if (s.texture == NameHash(texture).value)
                out.push_back(s);
        return out;
    }
};

// A call from a stop 10 rows below the waiting cage: the empty cage comes down 4, 4 and 2 rows,
// the player boards for six ticks, and the ride up takes three ticks with the player in the cage.
TEST(CageElevator, FetchesThePlayerFromBelowAndCarriesItToTheTop)
{
    SequenceStage s;
    s.marker("cage_stop", 5, 12);
    s.marker("cage_stop", 5, 2); // listed second, but the top stop
    s.marker("spindle", 5, 0);
    s.stage.placePlayer(5, 12);
    s.start("cage_elevator");
    s.step();
    EXPECT_TRUE(s.played().empty()) << "no call without the use button";

    s.step(controlButtonBit(BTN_FCDOWN));
    EXPECT_EQ(s.played(), (std::vector<std::string> {"elevator_start"}));
    EXPECT_EQ(s.sound.namesOf("startLoop"), (std::vector<std::string> {"elevator_run"}));
    EXPECT_FALSE(s.stage.world.camera().followsPlayer());
    const auto cageRow = [&s] {
        s.renderer.sprites.reset();
        s.stage.world.drawPasses(1.0f);
        for (const RecordedSprite& sprite : s.spritesOf("objects"))
            if (sprite.call == RecordedSprite::Call::TileIndexed && sprite.ints[0] == 28)
                return int(sprite.y) / 32;
        return -1;
    };
    EXPECT_EQ(cageRow(), 2);
    const int expected[] = {6, 10, 12};
    for (int row : expected) {
        s.step();
        EXPECT_EQ(cageRow(), row);
    }
    EXPECT_EQ(s.played().back(), "elevator_stop");
    EXPECT_TRUE(s.stage.world.camera().followsPlayer());
    // Boarding: the count must exceed 5.
    for (int i = 0; i < 5; ++i)
        s.step();
    EXPECT_EQ(s.played().back(), "elevator_stop");
    s.step();
    EXPECT_EQ(s.played().back(), "elevator_start");
    EXPECT_EQ(s.stage.world.player().row(), 12);
    const int ride[] = {8, 4, 2};
    for (int row : ride) {
        s.step();
        EXPECT_EQ(s.stage.world.player().row(), row);
        EXPECT_EQ(cageRow(), row);
    }
    EXPECT_EQ(s.played().back(), "elevator_stop");
    // The loop's volume follows the distance from the cage to its rider: the empty cage 10 rows
    // above (row 2 to 6 while the player waits at 12), the ride in the cage itself.
    const auto adjusts = s.sound.callsOf("adjustLoop");
    ASSERT_EQ(adjusts.size(), 6u);
    EXPECT_NEAR(adjusts[0].values[0], (18.0f - 6.0f) / 27.0f + 0.333f, 1e-5);
    EXPECT_NEAR(adjusts[3].values[0], (18.0f - 4.0f) / 27.0f + 0.333f, 1e-5) << "the rider moves after the volume";
    EXPECT_EQ(s.played().size(), 4u);

    // Waiting at the top: stop 0 is no call point.
    s.step(controlButtonBit(BTN_FCDOWN));
    EXPECT_EQ(s.played().size(), 4u);
}

TEST(CageElevator, WithoutStopsDoesAndDrawsNothing)
{
    SequenceStage s;
    s.stage.placePlayer(5, 12);
    s.start("cage_elevator");
    s.step(controlButtonBit(BTN_FCDOWN));
    s.renderer.sprites.reset();
    s.stage.world.drawPasses(1.0f);
    EXPECT_TRUE(s.spritesOf("objects").empty());
    EXPECT_TRUE(s.played().empty());
}

// Slots filled and the blinking newest pearl for a save's pearl count: none for 0 (slot 0 blinks),
// all twelve and no blink from 13 on, one fewer with the stolen pearl when the story is bankrupt.
TEST(DoomsdayClock, FillsSlotsForThePearlsAndBlinksTheNewest)
{
    struct Row
    {
        int pearls;
        bool bankrupt;
        size_t filled; // pearl sprites on a frame before the blink
        bool blinks;
        size_t stolen;
    };
    const Row rows[] = {{0, false, 0, true, 0}, {1, false, 0, true, 0}, {5, false, 4, true, 0},
        {13, false, 12, false, 0}, {16, false, 12, false, 0}, {5, true, 3, true, 1}, {0, true, 0, true, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pearls) + (row.bankrupt ? " bankrupt" : ""));
        SequenceStage s;
        s.stage.placePlayer(5, 12);
        for (int i = 0; i < row.pearls; ++i)
            saveGame().levelRecord(NameHash("stage" + std::to_string(i)).value).collectedBits = 1 << 16;
        setNamedFlag(&s.stage.world, "$story_bankrupt", row.bankrupt ? 1 : 0);
        auto clock = s.start("doomclock");
        // Its frames are counted by the logic ticks, ten a tick; a frame drawn `alpha` of the way
        // to the next tick shows that far on.
        const auto drawnAt = [&](int ticks, float alpha) {
            for (int i = 0; i < ticks; ++i)
                clock->update();
            s.renderer.sprites.reset();
            clock->drawOverlay(alpha, kFrame);
            return s.spritesOf("prefab");
        };
        // Frame 100: fading in, before the blink; the face and the filled slots only.
        auto sprites = drawnAt(10, 0.0f);
        ASSERT_GE(sprites.size(), 1u);
        EXPECT_EQ(sprites.size(), 1 + row.stolen + row.filled);
        EXPECT_EQ(sprites[0].colour >> 24, uint32_t((100.0f - 60.0f) / 60.0f * 255.0f));
        EXPECT_TRUE(s.played().empty());
        // Frame 151: the blink starts with one tick.
        sprites = drawnAt(5, 0.1f);
        EXPECT_EQ(sprites.size(), 1 + row.stolen + row.filled + (row.blinks ? 1 : 0));
        EXPECT_EQ(s.played(), row.blinks ? std::vector<std::string> {"clock_tick"} : std::vector<std::string> {});
        if (row.blinks) {
            const RecordedSprite& newest = sprites.back();
            const float dx[] = {0, 16, 32, 48, 32, 16, 0, -16, -32, -48, -32, -16};
            EXPECT_EQ(newest.x, 320.0f + dx[row.filled]) << "the slot after the filled ones";
            const uint32_t level = uint32_t((151.0f - 150.0f) / 60.0f * 255.0f);
            EXPECT_EQ(newest.colour, level << 24 | level << 16 | level << 8 | level);
        }
        drawnAt(3, 0.0f);
        EXPECT_EQ(s.played().size(), row.blinks ? 1u : 0u) << "the tick plays once";
        // However many frames are drawn, only the ticks run it out.
        for (int i = 0; i < 200; ++i)
            clock->drawOverlay(1.0f, kFrame);
        EXPECT_FALSE(clock->isFinished()) << "drawing ran the clock";
        drawnAt(10, 0.0f); // frame 280
        EXPECT_FALSE(clock->isFinished());
        drawnAt(1, 0.0f); // frame 290
        EXPECT_TRUE(clock->isFinished());
    }
}

TEST(DoomsdayClock, KeepsThePlayerWithoutInput)
{
    SequenceStage s;
    s.stage.placePlayer(2, 12);
    s.start("doomclock");
    // The clock's record holds from the tick after its first update on.
    s.step(controlButtonBit(BTN_DPRIGHT));
    const int col = s.stage.world.player().col();
    for (int i = 0; i < 4; ++i)
        s.step(controlButtonBit(BTN_DPRIGHT));
    EXPECT_EQ(s.stage.world.player().col(), col) << "right held, but the clock runs";
}

// Counted in frames of 1/60 s, ten a logic tick: opaque for 120 frames, fading over the next 60,
// finished on frame 180 (tick 18), however many frames are drawn.
TEST(MiniTitleScreen, ShowsTheLogoForTwoSecondsAndFadesOverTheThird)
{
    SequenceStage s;
    auto title = s.start("minititle");
    const auto logoAlpha = [&](float alpha) {
        s.renderer.sprites.reset();
        title->drawOverlay(alpha, kFrame);
        const auto logo = s.spritesOf("hud");
        EXPECT_EQ(logo.size(), 1u);
        return logo.empty() ? 0u : logo[0].colour >> 24;
    };
    for (int frame = 0; frame < 300; ++frame)
        ASSERT_EQ(logoAlpha(0.0f), 255u) << "drawing ran the timer";
    for (int tick = 1; tick <= 12; ++tick) {
        title->update();
        ASSERT_EQ(logoAlpha(0.0f), 255u) << tick;
    }
    title->update();
    title->update();
    EXPECT_EQ(logoAlpha(0.0f), uint32_t((1.0f - 20.0f / 60.0f) * 255.0f)) << "frame 140";
    EXPECT_EQ(logoAlpha(0.5f), uint32_t((1.0f - 25.0f / 60.0f) * 255.0f)) << "frame 145, drawn between ticks";
    for (int tick = 15; tick < 18; ++tick) {
        title->update();
        EXPECT_FALSE(title->isFinished()) << tick;
    }
    title->update();
    EXPECT_TRUE(title->isFinished());
}

// Explosions are made by the logic ticks, ten frames of 1/60 s a tick: single explosions with
// shrinking waits, then bursts of three every other frame once the frames pass 105; the landmine
// sound at most once a tick; drawing makes none; dropped at a checkpoint return.
TEST(ExplosionsEverywhere, DenserAroundTheCameraAndEndOnReturn)
{
    SequenceStage s;
    s.stage.placePlayer(5, 12);
    gameSrand(7);
    auto explosions = s.start("explosions");
    EXPECT_FALSE(explosions->isFinished());
    EXPECT_TRUE(explosions->endsOnReset());
    const auto pending = [&] { return s.stage.world.objects().pending().size(); };
    for (int frame = 0; frame < 50; ++frame)
        explosions->drawBack(0.0f, kFrame);
    EXPECT_EQ(pending(), 0u) << "drawing made explosions";
    size_t queued = 0;
    const auto tick = [&] {
        const size_t soundsBefore = s.played().size();
        const size_t before = pending();
        explosions->update();
        EXPECT_LE(s.played().size() - soundsBefore, 1u) << "one landmine a tick at most";
        queued += pending() - before;
        return pending() - before;
    };
    EXPECT_GE(tick(), 1u) << "the first frame explodes at once";
    // Single explosions, at most one a frame, while the wait is at least a frame (to frame 70).
    for (int t = 2; t <= 7; ++t)
        EXPECT_LE(tick(), 10u) << t;
    EXPECT_GE(queued, 6u) << "the waits shrink";
    for (int t = 8; t <= 11; ++t)
        (void)tick();
    // Frames 111 to 120: a burst of three on every other frame.
    EXPECT_EQ(tick(), 15u) << "bursts of three past 105 frames";
    for (const auto& entry : s.stage.world.objects().pending()) {
        const int col = entry.object->col;
        const int row = entry.object->row;
        EXPECT_GE(col, -10 + s.stage.world.camera().targetCell().x);
        EXPECT_LT(col, 10 + s.stage.world.camera().targetCell().x);
        EXPECT_GE(row, -7 + s.stage.world.camera().targetCell().y);
        EXPECT_LT(row, 7 + s.stage.world.camera().targetCell().y);
    }

    (void)s.stage.world.saveCheckpoint();
    s.stage.world.requestCheckpointRestore();
    s.step();
    EXPECT_TRUE(s.stage.world.runningSequences().empty()) << "dropped at the return";
}

// The panel over the marker's area, the three rows of the save's counts against the totals of the
// world map that lists the stage (the first map for a stage on none), and a stage without the marker
// shows an empty panel at (0, 0).
TEST(ResultsScreen, ListsTheSavesProgressOnAPanelOverTheMarkersArea)
{
    struct PanelLog final : HudServices
    {
        std::vector<std::string> panels;
        void drawPanel(uint32_t flags, float x, float y, int w, int h, uint32_t argb) override
        {
            panels.push_back(std::to_string(flags) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " "
                + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(argb));
        }
    };
    for (const bool withMarker : {true, false}) {
        SCOPED_TRACE(withMarker ? "marker" : "no marker");
        SequenceStage s;
        PanelLog hud;
        Current<HudServices>::Scope hudScope(hud);
        ScopedFonts fonts;
        if (withMarker)
            s.marker("result_screen", 3, 2, 6, 4);
        // One map, "mine", of two stages with 5 gems and 2 pearls between them.
        TempFolder data;
        WorkingFolder inData(data.path());
        WorldMap mine("mine");
        mine.addStage("here").gemCount = 4;
        WorldMap::StageInfo& there = mine.addStage("there");
        there.gemCount = 1;
        there.pearlCount = 2;
        ASSERT_TRUE(mine.saveGraph());
        std::optional<InstalledWorldMaps> maps;
        maps.emplace();
        maps->meta.addDescription(
            R"({"name": "map mine", "graph center": "here", "levels": ["here", "there"]})", "mine", "mine");
        saveGame().reset();
        saveGame().levelRecord(NameHash("op01").value).collectedBits = 0b111 | 1 << 16;
        saveGame().levelRecord(NameHash("op01").value).flags = SaveGame::LevelSaveData::kVisitedBit;
        auto results = s.start("result_screen");
        maps.reset();
        results->drawFront(0.0f, kFrame);
        EXPECT_EQ(
            hud.panels, (std::vector<std::string> {withMarker ? "1 96,64 24x16 2692771872" : "1 0,0 0x0 2692771872"}));
        if (!withMarker)
            continue;
        // cx = 96 + 6 x 32 / 2 = 192, y0 = 64 + 16; the values at the centre, 21 px apart.
        const auto& calls = fonts.fonts.calls;
        const auto has = [&calls](const std::string& prefix) {
            for (const std::string& call : calls)
                if (call.starts_with(prefix))
                    return true;
            return false;
        };
        EXPECT_TRUE(has("3/5 @192.000000,101.000000")) << ::testing::PrintToString(calls);
        EXPECT_TRUE(has("1/2 @192.000000,122.000000"));
        EXPECT_TRUE(has("1/2 @192.000000,143.000000"));
        EXPECT_FALSE(results->isFinished());
        EXPECT_FALSE(results->endsOnReset());
    }
}

// The hall of shrines' credits: nothing while the player is away from their marker; standing in
// its area they fade in over half a second and stay; walking on, they fade out.
TEST(CreditsRoll, ShowsTheCreditsWhileThePlayerStandsAtTheirMarker)
{
    struct CreditsLog final : HudServices
    {
        std::vector<int> alphas;
        std::vector<float> titles;
        void drawCredits(float titleY, uint8_t alpha) override
        {
            titles.push_back(titleY);
            alphas.push_back(alpha);
        }
    };
    SequenceStage s;
    CreditsLog hud;
    Current<HudServices>::Scope hudScope(hud);
    s.marker("credits", 1, 10, 3, 3);
    s.stage.placePlayer(6, 12);
    auto credits = s.start("demo_credits");
    s.step();
    credits->drawOverlay(0.0f, kFrame);
    EXPECT_TRUE(hud.alphas.empty()) << "away from the marker";
    s.stage.placePlayer(2, 12);
    s.step(); // its frame draws the first step of the fade
    ASSERT_EQ(hud.alphas.size(), 1u);
    EXPECT_LT(hud.alphas.front(), 255);
    for (int frame = 0; frame < 40; ++frame)
        credits->drawOverlay(0.0f, kFrame);
    ASSERT_EQ(hud.alphas.size(), 41u);
    EXPECT_TRUE(std::is_sorted(hud.alphas.begin(), hud.alphas.end()));
    EXPECT_EQ(hud.alphas[30], 255) << "whole within thirty frames";
    EXPECT_EQ(hud.alphas.back(), 255);
    EXPECT_EQ(hud.titles.back(), 74.0f) << "where the pause menu's credits page has them";
    s.stage.placePlayer(8, 12);
    s.step();
    hud.alphas.clear();
    for (int frame = 0; frame < 40; ++frame)
        credits->drawOverlay(0.0f, kFrame);
    EXPECT_FALSE(hud.alphas.empty());
    EXPECT_LE(hud.alphas.size(), 30u) << "faded out within half a second";
    EXPECT_TRUE(std::is_sorted(hud.alphas.rbegin(), hud.alphas.rend())) << "fading";
    EXPECT_FALSE(credits->isFinished());
}

// Once part of the panel is in view it is kept wholly in the view and off the HUD's badges, with
// its text; out of view it stays at the marker.
TEST(ResultsScreen, APanelPartlyInViewIsKeptInItAndOffTheHudBadges)
{
    struct PanelLog final : HudServices
    {
        std::vector<IntPoint> panels;
        void drawPanel(uint32_t, float x, float y, int, int, uint32_t) override { panels.push_back({int(x), int(y)}); }
    };
    SequenceStage s;
    PanelLog hud;
    Current<HudServices>::Scope hudScope(hud);
    ScopedFonts fonts;
    // The lift hall's: 10 x 5 cells whose right end lies past the view at the stage's top-left.
    s.marker("result_screen", 13, 1, 10, 5);
    auto results = s.start("result_screen");
    BasicCamera& camera = *s.renderer.getCamera();
    camera.setZoom(BasicCamera::kZoomIn, 2);
    const auto drawnAt = [&](int centreX, int centreY) {
        camera.setCentre(centreX, centreY);
        hud.panels.clear();
        results->drawFront(0.0f, kFrame);
        return hud.panels.empty() ? IntPoint {-1, -1} : hud.panels.back();
    };
    // View 0..640 x 0..360: moved left until its rim ends at 640, then down until its rim clears
    // the badges' foot (58), a shorter move than the 140 px left of them.
    EXPECT_EQ(drawnAt(320, 180), (IntPoint {640 - 8 - 320, 58 + 8}));
    // A view that shows it whole, the badges over the sky above it: at the marker.
    EXPECT_EQ(drawnAt(600, 140), (IntPoint {13 * 32, 32}));
    // Out of view: where the marker is.
    EXPECT_EQ(drawnAt(320, 2000), (IntPoint {13 * 32, 32}));
    // The text follows the panel: the values at its middle.
    (void)drawnAt(320, 180);
    const auto& calls = fonts.fonts.calls;
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.find("@472.000000,") != std::string::npos;
    })) << ::testing::PrintToString(calls);
}

} // namespace
