// A signboard of the demo "prefab" sheet drawn for real: an OpenGL context without a window, the
// demo nine-slice definitions, and every pixel of the panel read back against the sheet picture's
// own texels at the places worked out by hand.
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/NineSliceDeco.h"
#include "render/SpriteRegistry.h"
#include "support/ScratchStage.h"
#include "support/SpriteDrawScene.h"
#include "world/PrefabDefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class NineSliceDraw : public ::testing::Test, protected SpriteDrawScene
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        ASSERT_EQ(textures.registerTexture("prefab.png", "prefab_norm.png", "prefab_lum.png"), NameHash("prefab"));
        textures.update();
        sheetImage = loadImage(images + "prefab.png");
        ASSERT_TRUE(getSpriteRegistry().getOrCreateSheet("prefab").loadTpk(images + "prefab.tpk"));
        loadPrefabDefsFrom(dataFolder() + "/objdefs");
    }
    void TearDown() override
    {
        loadPrefabDefsFrom("/nonexistent");
        getSpriteRegistry().getOrCreateSheet("prefab") = SpriteSheet();
    }

    // The top-left texel of a piece in the sheet picture.
    void sourceOf(const SpriteFrame& piece, int& x, int& y) const
    {
        x = int(std::lround(piece.u * float(sheetImage.width)));
        y = int(std::lround(piece.v * float(sheetImage.height)));
    }
    int sourceXOf(const char* name) const
    {
        int x = 0, y = 0;
        sourceOf(getSpriteRegistry().getSheet("prefab").getFrame(NameHash(name).value), x, y);
        return x;
    }

    RgbaImage sheetImage;
    SceneSpriteRenderer sceneRenderer {&render};
    Current<GameRenderer>::Scope installed {sceneRenderer};
};

TEST_F(NineSliceDraw, SignboardPiecesLandWhereWorkedOutByHand)
{
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().create(scratchStage(), 96, 5, 4, made));
    auto sign = std::dynamic_pointer_cast<NineSliceDeco>(made);
    sign->style = NameHash("signboard").value;
    sign->areaWidth = 4;
    sign->areaHeight = 3;
    sign->xOffset = 3;
    sign->yOffset = -2;
    sign->seed = 7;
    sign->buildVisuals();
    ASSERT_TRUE(sign->laidOut());

    // The demo signboard: 10-pixel corners and edges around 32-pixel insides. leftWidth 10,
    // tallest 10 + 32 + 10 = 52, alignment 64 - 52 + 10 = 22. So the top row stands on
    // y = 4 * 32 - 2 + 22 = 148, the middle row starts there and the bottom row 32 lower; the
    // inner pieces start at x = 5 * 32 + 3 + 10 = 173 and the left pieces end there.
    const int columnX[] = {163, 173, 205, 237, 247};
    const int rowY[] = {138, 148, 180, 190};
    const char* const frame[3][3] = {
        {"sign_tl.png", "sign_t.png", "sign_tr.png"},
        {"sign_l.png", nullptr, "sign_r.png"},
        {"sign_bl.png", "sign_b.png", "sign_br.png"},
    };
    sign->drawBack(0, 0);
    drawFrame();

    int checked = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const int side = c == 0 ? 0 : c == 3 ? 2 : 1;
            int srcX = 0, srcY = 0;
            sourceOf(sign->piece(c, r), srcX, srcY);
            // The insides are the plain or the written board, as the seed chose; the rest are the
            // pieces their place names.
            if (const char* name = frame[r][side])
                EXPECT_EQ(srcX, sourceXOf(name)) << c << "," << r;
            else
                EXPECT_TRUE(srcX == sourceXOf("sign_c.png") || srcX == sourceXOf("sign_c_written.png"));
            for (int y = rowY[r]; y < rowY[r + 1]; ++y)
                for (int x = columnX[c]; x < columnX[c + 1]; ++x) {
                    const Pixel want = texel(sheetImage, srcX + x - columnX[c], srcY + y - rowY[r]);
                    // Reflected plus emitted light: the texel, however the luminance map splits it.
                    const Pixel reflected = at(0, x, y), emitted = at(2, x, y);
                    const Pixel got {reflected.r + emitted.r, reflected.g + emitted.g, reflected.b + emitted.b, 0};
                    ASSERT_NEAR(got.r, want.r, 1) << "piece " << c << "," << r << " at " << x << "," << y;
                    ASSERT_NEAR(got.g, want.g, 1) << "piece " << c << "," << r << " at " << x << "," << y;
                    ASSERT_NEAR(got.b, want.b, 1) << "piece " << c << "," << r << " at " << x << "," << y;
                    ++checked;
                }
        }
    }
    EXPECT_EQ(checked, (247 - 163) * (190 - 138));
    // Nothing outside the panel.
    for (int x = 150; x < 260; ++x) {
        EXPECT_EQ(at(0, x, 137).a, 0) << x;
        EXPECT_EQ(at(0, x, 190).a, 0) << x;
    }
    for (int y = 130; y < 200; ++y) {
        EXPECT_EQ(at(0, 162, y).a, 0) << y;
        EXPECT_EQ(at(0, 247, y).a, 0) << y;
    }
}

} // namespace
