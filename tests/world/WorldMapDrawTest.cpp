// One world map drawn for real: an OpenGL context without a window, the demo tile atlas painted
// into minimaps, the page packed and copied into the "worldmap" texture by the pump, and the
// stages, the connector and the pin read back against the atlas's and the HUD sheet's own texels.
#include "world/WorldMap.h"

#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "render/FilledRect.h"
#include "support/InstalledWorldMaps.h"
#include "support/SpriteDrawScene.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/WorldMapMeta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

// The scene's sprite render and its texture manager, so the pump finds the "worldmap" texture.
class MapSceneRenderer : public SceneSpriteRenderer
{
public:
    MapSceneRenderer(SpriteRender* sprites, TextureManager* textures)
        : SceneSpriteRenderer(sprites)
        , textures(textures)
    {
    }
    TextureManager* getTextureManager() override { return textures; }

private:
    TextureManager* textures;
};

class WorldMapDraw : public ::testing::Test, protected SpriteDrawScene
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        textures.registerTexture("objects.png", "objectsnormal.png", "objectslum.png");
        textures.registerTexture("hud.png", "defnormal.png", "hudlum.png");
        textures.createTexture("worldmap", 2048, 2048, false);
        textures.update();
        atlas = loadImage(images + "tiles.png");
        hud = loadImage(images + "hud.png");
        loadTileDefsFrom(dataFolder() + "/tiledefs", BlockRegistry::instance());
        saveGame().reset();
        maps.emplace();
        maps->meta.buildTileSwatchesFrom(atlas, "tiles.png");
    }
    void TearDown() override
    {
        saveGame().reset();
        maps.reset();
    }

    std::optional<InstalledWorldMaps> maps;
    RgbaImage atlas;
    RgbaImage hud;
    MapSceneRenderer sceneRenderer {&render, &textures};
    Current<GameRenderer>::Scope installed {sceneRenderer};
};

TEST_F(WorldMapDraw, StagesConnectorAndPinShowTheirOwnPixels)
{
    // Two stages of dirt with a hole, dirt's first picture everywhere: "a" of 20 x 12 tiles with
    // its left column and top row empty (so its picture is trimmed), "b" beside it.
    const uint16_t dirt = 1;
    TileMap tilesA(20, 12), tilesB(20, 12);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 12; ++r) {
            TileCell cell;
            cell.type = dirt;
            if (c > 0 && r > 0 && !(c == 5 && r == 5))
                tilesA.setTileCell(c, r, cell);
            tilesB.setTileCell(c, r, cell);
        }
    WorldMap map("drawn");
    WorldMap::StageInfo& a = map.stageByName("a");
    WorldMap::StageInfo& b = map.stageByName("b");
    map.renderStageMinimap("a", tilesA, maps->meta);
    map.renderStageMinimap("b", tilesB, maps->meta);
    EXPECT_EQ(a.imageOffsetX, -3);
    EXPECT_EQ(a.imageOffsetY, -3);
    a.mapX = 100, a.mapY = 100;
    b.mapX = 400, b.mapY = 300;
    WorldMap::Door& exit = a.doors[NameHash("b").value];
    exit = {};
    exit.name = exit.targetLevel = "b";
    exit.col = 10, exit.row = 6, exit.isExit = true, exit.owner = &a;
    WorldMap::Door& arrival = b.doors[NameHash("a").value];
    arrival = {};
    arrival.name = arrival.targetLevel = "a";
    arrival.col = 4, arrival.row = 4, arrival.isArrival = true, arrival.owner = &b;
    map.linkStageDoors(NameHash("a").value);
    ASSERT_EQ(map.connectors().size(), 1u);
    saveGame().levelRecord(NameHash("a").value).flags |= 1;
    saveGame().levelRecord(NameHash("b").value).flags |= 1;
    map.updateProgress();
    map.setPlayerPin("b", 10, 8);

    pumpWorldMapPack();
    EXPECT_FALSE(maps->meta.minimapPackDirty()) << "the page was copied into the texture";
    map.draw(IntRect(0, 0, 1280, 720));
    drawFrame();
    // The reflected target, kept beside the build's data folder for a look.
    const std::filesystem::path folder = std::filesystem::path(dataFolder()).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    Bytes png;
    ASSERT_TRUE(encodePng(1280, 720, targets[0], true, png));
    ASSERT_TRUE(writeFileAtomically((folder / "world_map_drawn.png").string(), png));

    // Minimap pixels: a tile's 3 x 3 swatch samples its atlas cell at 6, 16 and 26; the picture
    // stands at the stage's corner, so tile (c, r) lies at mapX + imageOffsetX + 3c.
    const int cell = tileImageId(dirt, 0);
    const int ax = (cell % 32) * 32, ay = (cell / 32) * 32;
    const int samples[3] = {6, 16, 26};
    int compared = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Pixel want = texel(atlas, ax + samples[i], ay + samples[j]);
            if (want.a != 255)
                continue;
            for (const auto& [stage, col, row] : {std::tuple(&a, 7, 2), std::tuple(&b, 0, 0)}) {
                const int x = stage->mapX + stage->imageOffsetX + 3 * col + i;
                const int y = stage->mapY + stage->imageOffsetY + 3 * row + j;
                const Pixel got = at(0, x, y);
                EXPECT_NEAR(got.r, want.r, 1) << stage->name << " " << i << "," << j;
                EXPECT_NEAR(got.g, want.g, 1) << stage->name << " " << i << "," << j;
                EXPECT_NEAR(got.b, want.b, 1) << stage->name << " " << i << "," << j;
                ++compared;
            }
        }
    EXPECT_GT(compared, 0) << "dirt's picture has opaque sample points";
    // The hole in "a" shows the box under it, not dirt: the pale yellow fill over the shade.
    const Pixel hole = at(0, a.mapX + a.imageOffsetX + 3 * 5 + 1, a.mapY + a.imageOffsetY + 3 * 5 + 1);
    EXPECT_GT(hole.r, 100);
    EXPECT_GT(hole.r, hole.b + 20);

    // The connector: from the exit's point right to the bend column, down, right to the arrival.
    const IntPoint pa = WorldMap::doorPoint(exit), pb = WorldMap::doorPoint(arrival);
    const int bendX = pa.x + (pb.x - pa.x) / 2;
    const Pixel line = at(0, bendX, (pa.y + pb.y) / 2);
    EXPECT_LT(line.r + line.g + line.b, 30) << "a black line";
    EXPECT_EQ(line.a, 255);
    const Pixel band = at(0, bendX - 1, (pa.y + pb.y) / 2);
    EXPECT_GT(band.r + band.g + band.b, 700) << "its white band";
    EXPECT_EQ(at(0, bendX - 3, (pa.y + pb.y) / 2).a, 0) << "nothing beside the band";

    // The pin: frame (352, 10) 9 x 10 of the HUD sheet stretched to 18 x 18. The HUD sheet glows
    // (its luminance map is white), so it shows in the emitted target; each texel is read at the
    // middle of the pixels it covers.
    const IntPoint pin = map.pinPosition();
    EXPECT_EQ(pin, IntPoint(b.mapX + b.imageOffsetX + 30 - 8, b.mapY + b.imageOffsetY + 24 - 12));
    int pinCompared = 0;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 9; ++i) {
            const Pixel want = texel(hud, 352 + i, 10 + j);
            if (want.a != 255)
                continue;
            const Pixel got = at(2, pin.x + 2 * i + 1, pin.y + int((j + 0.5) * 1.8));
            EXPECT_NEAR(got.r, want.r, 2) << i << "," << j;
            EXPECT_NEAR(got.g, want.g, 2) << i << "," << j;
            ++pinCompared;
        }
    EXPECT_GT(pinCompared, 0);
}

} // namespace
