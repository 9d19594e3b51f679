#include "render/GLFrameRunner.h"
#include "core/Current.h"
#include "core/NameHash.h"
#include "platform/gl/GLTexture.h"
#include "render/FTRInternal.h"
#include "render/GLTextureManager.h"
#include "render/RenderLight.h"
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
    // HUD picture drawn again, and notes those of the framed picture (lit picture and HUD) made
    // again.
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
        framed = 0;
        for (const IntRect& a : runner.pictureAreas())
            framed += int64_t(a.width()) * a.height();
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
    int64_t framed = 0;
};

TEST_P(KeptHud, DrawnAgainOnlyWhereItChangedAndLaidOverThePictureGivesTheDirectPicture)
{
    constexpr int64_t kScreen = 1280 * 720;
    Scene s;
    EXPECT_EQ(frame(s, "first frame"), kScreen);
    frame(s, "textures made");
    EXPECT_EQ(frame(s, "nothing changed"), 0);
    EXPECT_EQ(framed, 0) << "the framed picture kept whole";
    s.spriteX = 340;
    EXPECT_EQ(frame(s, "the picture under a still HUD changed"), 0);
    EXPECT_GT(framed, 0);
    EXPECT_LT(framed, kScreen / 8) << "made again only around the sprite";
    s.title = "Who woke up?";
    const int64_t text = frame(s, "a text changed");
    EXPECT_GT(text, 0);
    EXPECT_LT(text, kScreen / 8) << "only around the text";
    EXPECT_LT(framed, kScreen / 8) << "made again only around the text";
    EXPECT_EQ(frame(s, "nothing changed again"), 0) << "its glyphs were uploaded in the frame before";
    EXPECT_EQ(framed, 0);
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

namespace {

// Two renderers full screen on a 1920x1080 display, every other saving on: one scales its whole
// picture onto the screen every frame, the other keeps the scaled picture and scales it again
// only where the picture changed. The screens must stay byte for byte the same through a sprite
// and a light moving, a HUD sprite coming and moving, and the whole picture changing (scaled
// whole) and then little again.
class KeptScaledPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameSavings keeping;
        FrameSavings plain = keeping;
        plain.keepScaledPicture = false;
        whole.make(plain);
        parts.make(keeping);
        for (HeadlessSide* side : {&whole, &parts}) {
            side->renderer->setScreenMode(true);
            side->renderer->resetDevice();
        }
        ASSERT_TRUE(sheet.loadTpk(SpriteDrawScene::dataFolder() + "/images/dean.tpk"));
        f = sheet.getFrame(NameHash("probe_small.png").value);
    }

    struct Scene
    {
        float spriteX = 300, lampX = 200, badgeX = 500;
        float ambient = 0.5f;
        bool badge = false;
    };

    void submit(HeadlessSide& side, const Scene& s)
    {
        GLRenderer& r = *side.renderer;
        BasicCamera* camera = r.getCamera();
        camera->setZoom(1, 2);
        camera->setCentre(320, 180);
        camera->apply();
        r.setAmbientColour(s.ambient, s.ambient, s.ambient + 0.1f);
        SpriteRender* sprites = r.getSpriteRender();
        SpriteFrame wide = f;
        wide.width = 1280;
        wide.height = 720;
        sprites->addComplexBG(0, 0, 0, side.dean, &wide, 0xFFFFFFFF);
        SpriteFrame big = f;
        big.width = 1000;
        big.height = 560;
        sprites->addComplex(0, 40, 0, side.dean, &big, 0xFFFFFFFF);
        sprites->addComplex(s.spriteX, 200, 0.2f, side.dean, &f, 0xFFFFFFFF);
        r.addLight(RenderLight {s.lampX, 100, 40, 255, 230, 180, 90});
        if (s.badge) {
            sprites->setLayer(kSpriteHudLayer);
            sprites->addComplex(s.badgeX, 40, 0.3f, side.dean, &f, 0xC0FFFFFFu);
            sprites->setLayer(1);
        }
    }

    // Draws one frame on both sides and compares the screens; answers the screen pixels the
    // keeping side scaled again.
    int64_t frame(const Scene& s, const std::string& what)
    {
        for (HeadlessSide* side : {&whole, &parts}) {
            submit(*side, s);
            side->renderer->renderFrame();
        }
        const GLFrameRunner& runner = parts.renderer->frameRunner();
        EXPECT_FALSE(runner.imageOnBackBuffer()) << what;
        int64_t rescaled = 0;
        for (const IntRect& a : runner.rescaledAreas())
            rescaled += int64_t(a.width()) * a.height();
        const PictureDifference d(whole.backBuffer(), parts.backBuffer(), 1920);
        EXPECT_EQ(d.bytes, 0u) << what << ": within " << d.where.x0 << "," << d.where.y0 << " - " << d.where.x1 << ","
                               << d.where.y1;
        return rescaled;
    }

    HeadlessSide whole, parts;
    SpriteSheet sheet;
    SpriteFrame f;
};

TEST_F(KeptScaledPicture, ScaledAgainOnlyWhereThePictureChangedGivesTheWholeScalesScreen)
{
    constexpr int64_t kScreen = 1920 * 1080;
    const GLFrameRunner& runner = parts.renderer->frameRunner();
    Scene s;
    EXPECT_EQ(frame(s, "first frame"), kScreen);
    frame(s, "textures made");
    EXPECT_EQ(frame(s, "nothing changed: the kept picture is made whole"), kScreen);
    EXPECT_TRUE(runner.scaledPictureKept());
    EXPECT_EQ(frame(s, "nothing changed again"), 0);
    s.spriteX = 340;
    EXPECT_LT(frame(s, "a sprite moved"), kScreen / 8);
    s.lampX = 260;
    EXPECT_LT(frame(s, "a lamp moved"), kScreen / 4);
    s.badge = true;
    EXPECT_LT(frame(s, "a HUD sprite came"), kScreen / 8);
    s.badgeX = 530;
    EXPECT_LT(frame(s, "the HUD sprite moved"), kScreen / 8);
    s.ambient = 0.55f;
    EXPECT_EQ(frame(s, "the whole picture changed"), kScreen);
    EXPECT_FALSE(runner.scaledPictureKept()) << "scaled whole straight onto the screen";
    s.spriteX = 300;
    EXPECT_EQ(frame(s, "little changed after much: the kept picture is made whole again"), kScreen);
    s.spriteX = 320;
    EXPECT_LT(frame(s, "a sprite moved again"), kScreen / 8);
    EXPECT_TRUE(runner.scaledPictureKept());
}

} // namespace
