#include "render/GLFrameRunner.h"
#include "core/Current.h"
#include "core/NameHash.h"
#include "platform/gl/GLTexture.h"
#include "render/FTRInternal.h"
#include "render/GLTextureManager.h"
#include "render/SpriteRender.h"
#include "render/SpriteSheet.h"
#include "support/SideBySideRenderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two renderers on their own contexts get the same submissions every frame: one draws the HUD
// straight onto the lit picture every frame, the other keeps the HUD's picture, draws it again
// only where it changed and lays it over the lit picture. The pictures must stay the same (within
// two steps of a channel: see below) through texts changing, HUD sprites coming and going, an
// additive HUD sprite and the picture under a still HUD changing. The keeping side draws onto a
// back buffer of the picture's size, or (the parameter) stretches its picture onto a window of
// another size.
class KeptHud : public ::testing::TestWithParam<bool>
{
protected:
    struct Side
    {
        HeadlessSide side;
        std::unique_ptr<FTRInternal> fonts;
    };

    void SetUp() override
    {
        FrameSavings keeping;
        FrameSavings plain = keeping;
        plain.keepHud = false;
        for (Side* s : {&direct, &kept}) {
            if (s == &kept && GetParam())
                s->side.make(keeping, 1000, 700);
            else
                s->side.make(s == &direct ? plain : keeping);
            ASSERT_TRUE(s->side.display->makeCurrent());
            auto* textures = dynamic_cast<GLTextureManager*>(s->side.renderer->getTextureManager());
            ASSERT_NE(textures, nullptr);
            textures->createTexture("dynafont", 1024, 1024, true);
            s->fonts
                = std::make_unique<FTRInternal>(FTRInternal::Targets {s->side.renderer->getSpriteRender(), textures});
            s->fonts->setFont(kFontEnglish);
        }
        ASSERT_TRUE(sheet.loadTpk(SpriteDrawScene::dataFolder() + "/images/dean.tpk"));
        f = sheet.getFrame(NameHash("probe_small.png").value);
    }

    struct Scene
    {
        float spriteX = 300;
        std::string title = "Who wakes up?";
        bool badge = false, glow = false;
    };

    void submit(Side& s, const Scene& scene)
    {
        GLRenderer& r = *s.side.renderer;
        BasicCamera* camera = r.getCamera();
        camera->setZoom(1, 2);
        camera->setCentre(320, 180);
        camera->apply();
        r.setAmbientColour(0.6f, 0.6f, 0.7f);
        SpriteRender* sprites = r.getSpriteRender();
        const uint32_t dean = s.side.dean;
        sprites->setLayer(1);
        SpriteFrame wide = f;
        wide.width = 1280;
        wide.height = 720;
        sprites->addComplexBG(0, 0, 0, dean, &wide, 0xFFFFFFFF);
        // Under the panel and the texts.
        sprites->addComplex(scene.spriteX, 120, 0, dean, &f, 0xFFFFFFFF);

        sprites->setLayer(kSpriteHudLayer);
        SpriteFrame panel = f;
        panel.width = 300;
        panel.height = 160;
        sprites->addComplexAlpha(100, 80, 0, dean, &panel, 0xB0);
        TextStyle style(kAlignLeft, 0xFFF0E0A0u, 1.0f, 1, 1, 0xC0202020u);
        TextBounds bounds;
        s.fonts->drawString(&bounds, 120, 120, scene.title, &style);
        style.colour = 0x80FFFFFFu;
        s.fonts->drawString(&bounds, 20, 330, "Yes  No", &style);
        if (scene.badge)
            sprites->addComplex(500, 40, 0.3f, dean, &f, 0xC0FFFFFFu);
        if (scene.glow) {
            // Additive, over the panel and over the bare picture.
            sprites->setBlendMode(kBlendAdditive);
            SpriteFrame glow = f;
            glow.width = 200;
            glow.height = 60;
            sprites->addComplex(250, 130, 0, dean, &glow, 0xA0FF8040u);
            sprites->setBlendMode(kBlendAlpha);
        }
        sprites->setLayer(1);
    }

    // Draws one frame on both sides and compares the pictures; answers the pixels of the kept
    // HUD picture drawn again.
    int64_t frame(const Scene& scene, const std::string& what)
    {
        for (Side* s : {&direct, &kept}) {
            const Current<FreetypeRenderer>::Scope fonts(*s->fonts);
            submit(*s, scene);
            s->side.renderer->renderFrame();
        }
        const GLFrameRunner& runner = kept.side.renderer->frameRunner();
        EXPECT_TRUE(runner.hudKept()) << what;
        EXPECT_EQ(runner.imageOnBackBuffer(), !GetParam()) << what;
        int64_t redrawn = 0;
        for (const IntRect& a : runner.hudRedrawnAreas())
            redrawn += int64_t(a.width()) * a.height();
        const std::vector<uint8_t> a = direct.side.picture(), b = kept.side.picture();
        EXPECT_EQ(a.size(), b.size());
        // Laying a premultiplied picture rounds differently from drawing straight, which rounds at
        // every sprite: where many HUD sprites overlap (a glyph over its shadow and eight outline
        // copies) a channel may differ by two steps. A stale or missing HUD part differs by far more.
        int worst = 0;
        size_t differing = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int d = std::abs(int(a[i]) - int(b[i]));
            worst = std::max(worst, d);
            differing += d != 0 ? 1 : 0;
        }
        EXPECT_LE(worst, 2) << what << ": " << differing << " bytes differ";
        return redrawn;
    }

    Side direct, kept;
    SpriteSheet sheet;
    SpriteFrame f;
};

TEST_P(KeptHud, DrawnAgainOnlyWhereItChangedAndLaidOverThePictureGivesTheDirectPicture)
{
    constexpr int64_t kScreen = 1280 * 720;
    Scene s;
    EXPECT_EQ(frame(s, "first frame"), kScreen);
    frame(s, "textures made");
    EXPECT_EQ(frame(s, "nothing changed"), 0);
    s.spriteX = 340;
    EXPECT_EQ(frame(s, "the picture under a still HUD changed"), 0);
    s.title = "Who woke up?";
    const int64_t text = frame(s, "a text changed");
    EXPECT_GT(text, 0);
    EXPECT_LT(text, kScreen / 8) << "only around the text";
    EXPECT_EQ(frame(s, "nothing changed again"), 0) << "its glyphs were uploaded in the frame before";
    // The atlas written under still texts (as a full atlas starting over does): the same records
    // now show other texels.
    for (Side* side : {&direct, &kept}) {
        ASSERT_TRUE(side->side.display->makeCurrent());
        auto* textures = dynamic_cast<GLTextureManager*>(side->side.renderer->getTextureManager());
        GLTexture* atlas = textures->getTexture(NameHash("dynafont"));
        ASSERT_NE(atlas, nullptr);
        const std::vector<uint8_t> solid(size_t(FTRInternal::kAtlasSize) * 64, 0xFF);
        ASSERT_TRUE(
            atlas->upload(0, atlas->height() - 64, FTRInternal::kAtlasSize, 64, GLTexture::Pixels::AlphaBytes, solid));
    }
    EXPECT_GT(frame(s, "the glyph atlas written under still texts"), 0);
    s.badge = true;
    EXPECT_LT(frame(s, "a HUD sprite came"), kScreen / 8);
    s.glow = true;
    frame(s, "an additive HUD sprite came");
    s.spriteX = 200;
    EXPECT_EQ(frame(s, "the picture under the additive sprite changed"), 0);
    s.badge = false;
    s.glow = false;
    frame(s, "both went");
    EXPECT_EQ(frame(s, "nothing changed at last"), 0);
}

INSTANTIATE_TEST_SUITE_P(Window, KeptHud, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Stretched" : "PictureSized"; });

} // namespace
