// One frame of the level editor's view against one frame of the play world showing the same view,
// on the demo stage "w1" repeated over a 1024 x 1024 map with 5,000 objects (fixed seed: a fifth
// of them around the view, the rest over the whole map) that submit one sprite each. The editor's view is scrolled by
// its own keys, right and left on alternate frames, so it keeps moving around the play camera's view; its frame runs
// the keys, the tool of the "Blocks" page, the object index, every drawing pass and the pointer's
// cursor; the play frame (no logic tick) its object index, camera, shake and drawing passes. Both
// submit into the sprite render's own queue and are timed as this thread's CPU time; "ratio" is the
// editor's over the play frame's (the aim: at most 1.5, "within_aim" 1 when met).
#include "AimReport.h"
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"

#include "characters/Miner.h"
#include "editor/MapEditor.h"
#include "effects/BackgroundDefs.h"
#include "input/RawInputState.h"
#include "objects/GameObject.h"
#include "render/SpriteRegistry.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <wx/defs.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <random>

namespace {

constexpr int32_t kMapSide = 1024;
constexpr int kObjects = 5000;
constexpr ObjectType kObjectKind = 13;
constexpr double kAim = 1.5;

// A decoration that submits one sprite at its cell.
class Decoration : public Objects::GameObject
{
public:
    using GameObject::GameObject;
    void drawBack(float, int32_t) override
    {
        currentSpriteRender()->addComplex(
            float(col * 32 + 16), float(row * 32 + 32), 0.0f, kTexture, &frame, 0xFFFFFFFFu);
    }

private:
    static constexpr uint32_t kTexture = 0x1234u;
    SpriteFrame frame = SheetSize(256, 256).makeFrame(32, 32, 16, 32, 32, 32);
};

struct Stage
{
    SubmitOnlySprites queue;
    SubmitOnlyRenderer renderer {queue};
    const Current<GameRenderer>::Scope installed {renderer};
    std::unique_ptr<World> play;
    std::unique_ptr<MapEditor> editor;
    bool ready = false;

    Stage()
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(KESTRUNE_BENCH_DATA_DIR);
        loadTileDefsFrom("./tiledefs/", BlockRegistry::instance());
        loadBackgroundDefs();
        (void)getSpriteRegistry().getOrCreateSheet("bgs").loadTpk("./images/bgs.tpk");
        Miner::registerFrameEvents();
        play = std::make_unique<World>();
        play->enter();
        play->loadLevelFile(nullptr, "./levels/w1.dat", "");
        std::filesystem::current_path(previous);
        if (!play->levelName())
            return;

        const TileMap stage = play->tiles();
        play->tiles().resize(kMapSide, kMapSide);
        for (int32_t row = 0; row < kMapSide; row += stage.height())
            for (int32_t col = 0; col < kMapSide; col += stage.width())
                play->tiles().copyRegionFrom(stage, 0, 0, stage.width(), stage.height(), col, row);
        play->camera().setMaxRow(kMapSide - 6);
        const std::deque<ObjectEntry> own = play->objects().list();
        play->objects().reset();
        for (const ObjectEntry& entry : own)
            play->objects().insert(entry.type, entry.object);
        const int32_t middleCol = kMapSide / 2 / stage.width() * stage.width();
        const int32_t middleRow = kMapSide / 2 / stage.height() * stage.height();
        play->player().placeAt(middleCol + play->player().col(), middleRow + play->player().row());
        play->camera().setCell(play->player().col(), play->player().row());

        // The editor holds the same map, settings and objects.
        editor = std::make_unique<MapEditor>();
        editor->newLevel();
        editor->tiles() = play->tiles();
        editor->setStageSettings(play->stageSettings());
        // The object index covers the map it was made for: made again for the grown map.
        editor->objects().reset();
        // A fifth of them around the view (64 x 64 cells), the rest over the whole map.
        std::mt19937 random(5000);
        const int32_t viewCol = play->camera().targetCell().x;
        const int32_t viewRow = play->camera().targetCell().y;
        for (int i = 0; i < kObjects; ++i) {
            const bool near = i < kObjects / 5;
            const auto col = near ? viewCol - 32 + int32_t(random() % 64) : int32_t(random() % kMapSide);
            const auto row = near ? viewRow - 32 + int32_t(random() % 64) : int32_t(random() % kMapSide);
            play->objects().insert(kObjectKind, std::make_shared<Decoration>(col, row));
            editor->objects().insert(kObjectKind, std::make_shared<Decoration>(col, row));
        }
        play->objects().rebuildIndex();
        editor->objects().rebuildIndex();
        for (int i = 0; i < 30; ++i) {
            play->forceFrame(true, World::kTickMicros);
            play->tick();
        }
        editor->setViewPosition(int(play->camera().pixelX()), int(play->camera().pixelY()));
        rawInput().init();
        ready = true;
    }
    ~Stage()
    {
        rawInput().init();
        editor.reset();
        play.reset();
    }
};

void BM_EditorFrameAgainstPlayFrame(benchmark::State& state)
{
    Stage s;
    if (!s.ready) {
        state.SkipWithError("the demo stage w1 could not be loaded");
        return;
    }
    SubmitOnlySprites& queue = s.queue;
    bool right = false;
    RatioTimer timer {"editor_frame", "play_frame"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            rawInput().advanceTick();
            s.editor->tick();
        },
        [&] {
            s.play->forceFrame(false, 16'666);
            s.play->tick();
        },
        // Both start from emptied lists; the editor's view turns round every frame.
        [&] {
            queue.swapBuffers();
            queue.swapBuffers();
            right = !right;
            rawInput().keyUp(right ? 'A' : 'D');
            rawInput().keyDown(right ? 'D' : 'A');
        });
    state.counters["objects"] = double(s.editor->objects().list().size());
    state.counters["shown_objects"] = double(s.editor->visible.size());
    state.counters["view_x"] = s.editor->viewX();
    state.counters["aim_ratio"] = kAim;
    state.counters["within_aim"]
        = reportAim(state, "editor frame / play frame", state.counters["ratio"], kAim, "x") ? 1 : 0;
}
BENCHMARK(BM_EditorFrameAgainstPlayFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
