// An emitter's two pools drawn for real: an OpenGL context without a window, the demo tile sheet,
// and the pixels of each pass read back against the sheet's own texels.
#include "core/NameHash.h"
#include "effects/ParticleEmitter.h"
#include "support/SpriteDrawScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ParticleDraw : public ::testing::Test, protected SpriteDrawScene
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        tiles = textures.registerTexture("tiles.png", "tilesnormal.png", "tileslum.png");
        textures.update();
        tilesImage = loadImage(images + "tiles.png");
    }

    NameHash tiles;
    RgbaImage tilesImage;
    SceneSpriteRenderer sceneRenderer {&render};
    Current<GameRenderer>::Scope installed {sceneRenderer};
};

TEST_F(ParticleDraw, LowAndHighPoolsDrawTheirPiecesAndFadeAtTheEnd)
{
    // Cell 33 of the tile sheet is an opaque dirt picture; the overlay at (0, 0) is the sheet's
    // empty first cell, so the pieces show their own texels.
    constexpr int kCell = 33;
    const float cx = float((kCell % 32) * 32);
    const float cy = float((kCell / 32) * 32);
    ASSERT_EQ(texel(tilesImage, int(cx) + 4, int(cy) + 4).a, 255);
    SSEParticleEmitter emitter(tiles.value, 4);
    ParticleSpawn s;
    s.frame = SheetSize(1024, 1024).makeFrame(cx, cy, 0, 0, 8, 8);
    s.life = 40;
    s.x = 100;
    s.y = 100;
    emitter.addLowParticle(s);
    s.x = 200;
    emitter.addHighParticle(s);
    s.x = 300;
    s.life = 7.5f; // half its alpha
    emitter.addHighParticle(s);
    s.x = 400;
    s.life = 20;
    emitter.addHighParticle(s);
    emitter.highPool.alive[2] = 0; // dead: not drawn

    emitter.drawPool(emitter.lowPool);
    drawFrame();
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            const Pixel want = texel(tilesImage, int(cx) + i, int(cy) + j);
            const Pixel got = at(0, 100 + i, 100 + j);
            EXPECT_NEAR(got.r, want.r, 1) << i << "," << j;
            EXPECT_NEAR(got.g, want.g, 1) << i << "," << j;
            EXPECT_NEAR(got.b, want.b, 1) << i << "," << j;
            EXPECT_EQ(at(0, 200 + i, 100 + j).a, 0) << "the high pool is not in the low pass";
        }

    emitter.drawPool(emitter.highPool);
    drawFrame();
    int halfSeen = 0;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            const Pixel want = texel(tilesImage, int(cx) + i, int(cy) + j);
            const Pixel full = at(0, 200 + i, 100 + j);
            EXPECT_NEAR(full.r, want.r, 1);
            EXPECT_EQ(at(0, 100 + i, 100 + j).a, 0) << "the low pool is not in the high pass";
            EXPECT_EQ(at(0, 400 + i, 100 + j).a, 0) << "a dead particle is not drawn";
            const Pixel faded = at(0, 300 + i, 100 + j);
            EXPECT_NEAR(faded.a, 127, 2);
            halfSeen += std::abs(faded.r * 255 / 127 - want.r) <= 6 || std::abs(faded.r - want.r) <= 1 ? 1 : 0;
        }
    EXPECT_GT(halfSeen, 0);
}

} // namespace
