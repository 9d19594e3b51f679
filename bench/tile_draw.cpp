// Both tile passes over a full play view in their worst case: three heights alternating so every
// cell has higher neighbours of two heights around it, every cell damaged and every crust byte
// set, back layer drawn everywhere. Timed per frame (single thread) into the sprite render's own
// queue, the CPU half of what the game submits to. The yardstick is the least a tile pass can do:
// one tile with its overlay per cell of the same windows, straight into the same queue. "ratio" is
// ours over the yardstick: the cost of the edge blends, crusts and the sort.
#include "RatioTimer.h"

#include "core/NameHash.h"
#include "render/BasicCamera.h"
#include "render/SpriteRenderQueue.h"
#include "tiles/BlockRegistry.h"
#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kMapSide = 64;

// The queue without a GPU behind it: nothing is drawn.
struct CpuQueue : SpriteRenderQueue
{
    using SpriteRenderQueue::SpriteRenderQueue;
    void setView(float, float, float, float) override { }
    void draw(int) override { }
};

struct Scene
{
    TileMap map {kMapSide, kMapSide};
    BasicCamera camera;
    CpuQueue queue {&camera};

    Scene()
    {
        initCrustPieceTable();
        addTileDefsFromText(R"({
          "low": {"BlockGUID": 1, "Height": 1, "ImageIDs": [32, 33], "Smoothness": "soft"},
          "mid": {"BlockGUID": 2, "Height": 2, "ImageIDs": [36, 37], "Smoothness": "lumpy"},
          "high": {"BlockGUID": 3, "Height": 3, "ImageIDs": [40, 41], "Smoothness": "sharp"},
          "glass": {"BlockGUID": 4, "Height": 1, "ImageIDs": [44], "Transparent": true}
        })",
            "bench", BlockRegistry::instance());
        for (int32_t row = 0; row < kMapSide; ++row)
            for (int32_t col = 0; col < kMapSide; ++col) {
                TileCell c;
                c.type = uint16_t(1 + (col + 2 * row) % 3);
                c.image = uint8_t(col % 2);
                c.blendImage = uint8_t(row % 2);
                c.health = uint16_t(1000 * (col + row));
                for (int side = 0; side < 4; ++side)
                    c.crust[side] = uint8_t(1 + (col + row + side) % 19);
                map.setTileCell(col, row, c);
                map.setBackTile(col, row, uint16_t(1 + (col + row) % 3));
                BackTileCell& b = map.backTileDataAt(col, row);
                for (int side = 0; side < 4; ++side)
                    b.crust[side] = uint8_t(1 + (col * 3 + row + side) % 19);
            }
        map.setDrawsBackOnlyBehindTransparent(false);
        camera.setZoom(BasicCamera::kZoomIn, 2); // the 640 x 360 play view
        camera.setCentre(20 * 32 + 320 + 7, 20 * 32 + 180 + 5);
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

// One tile per cell of the back window (21 x 14) and of the front window (23 x 15).
void leastSubmission(Scene& s)
{
    int left = 0, top = 0;
    s.camera.getTopLeft(left, top);
    const int cx = left / 32, cy = top / 32;
    const uint32_t tiles = NameHash("tiles").value;
    for (int col = cx; col <= cx + 20; ++col)
        for (int row = cy; row <= cy + 13; ++row)
            s.queue.addTileOvrBG2Indexed(float(col * 32), float(row * 32), 36, 0, tiles, 0xff585888);
    for (int col = cx - 1; col <= cx + 21; ++col)
        for (int row = cy - 1; row <= cy + 13; ++row)
            s.queue.addTileOvrIndexed(float(col * 32), float(row * 32), 32, 485, 0, tiles, 0xffffffff);
}

void BM_TileLayersFullView(benchmark::State& state)
{
    Scene& s = scene();
    RatioTimer timer;
    timer.theirs = "one_tile_per_cell";
    timer.run(
        state,
        [&] {
            s.map.drawBackLayer(s.queue, &s.camera);
            s.map.drawFrontLayer(s.queue, 0.5f, &s.camera);
        },
        [&] { leastSubmission(s); }, [&] { s.queue.clear(); });
}
BENCHMARK(BM_TileLayersFullView)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
