// Screen fades and letterboxes: their timing frame by frame (tables in frames of 16,666 us), the
// queue of a layer, what each draw submits, and the pixels of a half-strength fade and of the
// letterbox bars drawn for real over a known picture.
#include "effects/ScreenFadeManger.h"

#include "core/NameHash.h"
#include "render/FilledRect.h"
#include "support/PlayViewScene.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Fades = ScreenFadeManger;
constexpr int32_t kFrame = int32_t(Fades::kFrameMicros);

// The alpha of the first sprite each frame draws on `layer`, or -1 once the layer draws nothing.
std::vector<int> alphasOverFrames(Fades& fades, int layer, int frames, int releaseAfter = -1)
{
    RecordingRenderer renderer;
    std::vector<int> alphas;
    for (int f = 0; f < frames; ++f) {
        if (f == releaseAfter)
            fades.releaseFade(layer);
        renderer.sprites.reset();
        fades.drawLayer(layer, kFrame);
        const auto sprites = renderer.sprites.sprites();
        alphas.push_back(sprites.empty() ? -1 : int(sprites.back().colour >> 24));
    }
    return alphas;
}

struct TimingCase
{
    const char* what;
    void (*push)(Fades&);
    int releaseAfter; // frame index of the release, -1 for none
    std::vector<int> alphas; // per drawn frame of 16,666 us
};

TEST(ScreenFades, TimingsInFrames)
{
    const TimingCase cases[] = {
        // Black at once, held; released after 3 frames it clears over 30 frames (255 - 255 k / 30).
        {"pushFade(3, black, 0, 30)", [](Fades& f) { f.pushFade(3, 0xFF000000u, 0, 30); }, 3,
            {255, 255, 255, 247, 238, 230, 221, 213, 204, 196, 187, 179, 170, 162, 153, 145, 136, 128, 119, 111, 102,
                94, 85, 77, 68, 60, 51, 43, 34, 26, 17, 9, -1, -1}},
        // The blink: 4 frames in (63, 127, 191 and full on the fourth), 10 held, 4 out, then gone.
        {"pushBlinkFade(3)", [](Fades& f) { f.pushBlinkFade(3); }, -1,
            {63, 127, 191, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 192, 128, 64, -1, -1}},
        // Half-alpha colour: the colour's own alpha scales (0x80 x s / 255).
        {"pushFade(2, 0x80..., 2, 2) released at once", [](Fades& f) { f.pushFade(2, 0x80FFFFFFu, 2, 2); }, 0,
            {64, -1}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fades fades;
        c.push(fades);
        const int layer = fades.fades(3).empty() ? 2 : 3;
        EXPECT_EQ(alphasOverFrames(fades, layer, int(c.alphas.size()), c.releaseAfter), c.alphas);
        EXPECT_TRUE(fades.fades(layer).empty());
    }
}

TEST(ScreenFades, TimedLetterBoxSlidesHoldsAndLeavesOnItsOwn)
{
    Fades fades;
    fades.pushTimedLetterBox(0, 0);
    RecordingRenderer renderer;
    std::vector<int> heights;
    int drawnFrames = 0;
    for (int f = 0; f < 245; ++f) {
        renderer.sprites.reset();
        fades.drawLayer(Fades::kLetterBoxLayer, kFrame);
        const auto sprites = renderer.sprites.sprites();
        if (sprites.empty())
            break;
        ++drawnFrames;
        ASSERT_EQ(sprites.size(), 2u) << "no captions: only the two bars";
        // Bottom bar's top is 360 - d.
        heights.push_back(360 - int(sprites[1].y));
        EXPECT_EQ(sprites[0].y, float(heights.back() - 48));
    }
    // 30 frames in (the 30th already holds), 180 held, 30 out: gone on the 240th frame.
    EXPECT_EQ(drawnFrames, 239);
    EXPECT_EQ(heights[0], 1); // 16,666 x 48 / 499,980
    EXPECT_EQ(heights[14], 24);
    EXPECT_EQ(heights[29], 48);
    EXPECT_EQ(heights[208], 48);
    EXPECT_EQ(heights[209], 48); // the hold ends: fading out starts at full height
    EXPECT_EQ(heights[238], 2);
}

TEST(ScreenFades, HalfwayThroughALetterBoxBarsAreHalfHighAtHalfAlpha)
{
    Fades fades;
    fades.pushLetterBox(0, 0);
    RecordingRenderer renderer;
    fades.drawLayer(Fades::kLetterBoxLayer, int32_t(15 * Fades::kFrameMicros) - 1);
    auto& box = *fades.fades(Fades::kLetterBoxLayer).back();
    box.elapsed = box.fadeIn / 2;
    renderer.sprites.reset();
    fades.drawLayer(Fades::kLetterBoxLayer, 0);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].y, -24.0f);
    EXPECT_EQ(sprites[1].y, 360.0f - 24.0f);
    EXPECT_EQ(sprites[0].frame.height, 48.0f);
    EXPECT_EQ(sprites[0].colour, 0x67000000u); // 0xD0 x 127 / 255
}

TEST(ScreenFades, QueueReleaseAndHoldRules)
{
    Fades fades;
    RecordingRenderer renderer;
    // Two pushes: the first fades out under the second; both are drawn, oldest first.
    fades.pushFade(3, 0xFF0000FFu, 0, 30);
    fades.drawLayer(3, kFrame);
    fades.pushFade(3, 0xFFFF0000u, 30, 30);
    ASSERT_EQ(fades.fades(3).size(), 2u);
    EXPECT_EQ(fades.fades(3)[0]->state, Fades::FadingOut);
    renderer.sprites.reset();
    fades.drawLayer(3, kFrame);
    auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].colour & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(sprites[1].colour & 0xFFFFFFu, 0xFF0000u);

    // A held fade never ends by itself, however long the layer runs.
    Fades held;
    held.pushFade(1, 0xFF000000u, 1, 1);
    for (int f = 0; f < 1000; ++f)
        held.drawLayer(1, 1'000'000);
    ASSERT_EQ(held.fades(1).size(), 1u);
    EXPECT_EQ(held.fades(1)[0]->state, Fades::Holding);
    // Released while fading in, a fade starts its fade-out from full strength.
    held.pushFade(0, 0xFF000000u, 30, 30);
    held.drawLayer(0, kFrame);
    held.releaseFade(0);
    EXPECT_EQ(held.fades(0)[0]->strength(), 255);
    // A second blink within the first cuts the first one's fade-out to 8 frames.
    held.pushBlinkFade(2);
    held.pushBlinkFade(2);
    EXPECT_EQ(held.fades(2)[0]->fadeOut, 8 * Fades::kFrameMicros);
    // Releases on an empty layer or past the layers do nothing; a push past them is refused.
    held.releaseFade(4);
    held.releaseFadeQuick(7);
    held.pushFade(9, 0xFF000000u, 0, 0);
    EXPECT_TRUE(held.fades(4).empty());
    EXPECT_TRUE(held.fades(9).empty());
    // A zero-length frame moves nothing.
    const int64_t before = held.fades(0)[0]->elapsed;
    held.drawLayer(0, 0);
    EXPECT_EQ(held.fades(0)[0]->elapsed, before);
}

TEST(ScreenFades, DrawCentresTheCameraOnTheViewAndRestoresIt)
{
    Fades fades;
    RecordingRenderer renderer;
    BasicCamera& camera = *renderer.getCamera();
    camera.setZoom(BasicCamera::kZoomIn, 2);
    camera.setCentre(1000, 2000);
    fades.pushFade(3, 0xFF000000u, 0, 10);
    fades.drawLayer(3, kFrame);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].texture, NameHash("objects").value);
    EXPECT_EQ(sprites[0].frame.width, 640.0f);
    EXPECT_EQ(sprites[0].frame.height, 360.0f);
    EXPECT_EQ(camera.centreX(), 1000);
    EXPECT_EQ(camera.centreY(), 2000);
    EXPECT_EQ(camera.zoomFactor(), 2);
}

TEST(ScreenFades, CaptionsDrawTheMusicNoteBesideTheRightOne)
{
    Fades fades;
    RecordingRenderer renderer;
    fades.pushLetterBoxQuick(NameHash("left caption").value, NameHash("right caption").value);
    fades.drawLayer(Fades::kLetterBoxLayer, kFrame); // one frame in: held at once
    const auto sprites = renderer.sprites.sprites();
    const auto note = std::find_if(sprites.begin(), sprites.end(),
        [](const RecordedSprite& s) { return s.call == RecordedSprite::Call::Complex && s.frame.width == 16.0f; });
    ASSERT_NE(note, sprites.end());
    EXPECT_EQ(note->colour, Fades::kCaptionGrey);
    EXPECT_EQ(note->y, 368.0f - 48.0f);
}

// The oracle: the picture's colour mixed by hand with the fade's colour at alpha s.
int mix(int under, int over, int alpha) { return int(std::lround((over * alpha + under * (255 - alpha)) / 255.0)); }

class ScreenFadePixels : public ::testing::Test, protected PlayViewScene
{
protected:
    void SetUp() override { ASSERT_TRUE(startPlayView()); }

    // Four known colours in the quarters of the view.
    static constexpr uint32_t kQuarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF2060A0u, 0xFFFFFFFFu};
    void drawPicture()
    {
        drawFilledRect(0, 0, 320, 180, kQuarters[0]);
        drawFilledRect(320, 0, 320, 180, kQuarters[1]);
        drawFilledRect(0, 180, 320, 180, kQuarters[2]);
        drawFilledRect(320, 180, 320, 180, kQuarters[3]);
    }
    static Pixel expected(uint32_t under, uint32_t fade, int alpha)
    {
        const auto c = [](uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); };
        return {mix(c(under, 16), c(fade, 16), alpha), mix(c(under, 8), c(fade, 8), alpha),
            mix(c(under, 0), c(fade, 0), alpha), 255};
    }
    void expectPixel(int x, int y, Pixel want, const char* what)
    {
        const Pixel got = viewPixel(x, y);
        EXPECT_NEAR(got.r, want.r, 1) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 1) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 1) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.a, want.a, 1) << what << " at " << x << "," << y;
    }
};

TEST_F(ScreenFadePixels, HalfStrengthFadeMixesEveryPixelHalfAndHalf)
{
    Fades fades;
    constexpr uint32_t kColour = 0xFF103050u;
    fades.pushFade(3, kColour, 2, 2); // after one frame of two: strength 16,666 x 255 / 33,332 = 127
    drawPicture();
    fades.drawLayer(3, kFrame);
    ASSERT_EQ(fades.fades(3)[0]->strength(), 127);
    drawPlayView();
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2) * 320, y = (q / 2) * 180;
        for (const auto& [dx, dy] : {std::pair {0, 0}, {319, 179}, {160, 90}})
            expectPixel(x + dx, y + dy, expected(kQuarters[q], kColour, 127), "half fade");
    }
}

TEST_F(ScreenFadePixels, HeldLetterBoxCoversFortyEightRowsTopAndBottom)
{
    Fades fades;
    fades.pushLetterBoxQuick(0, 0);
    drawPicture();
    fades.drawLayer(Fades::kLetterBoxLayer, kFrame);
    drawPlayView();
    for (int q = 0; q < 2; ++q) {
        const int x = q * 320 + 100;
        expectPixel(x, 0, expected(kQuarters[q], 0xFF000000u, 0xD0), "top bar");
        expectPixel(x, 47, expected(kQuarters[q], 0xFF000000u, 0xD0), "top bar's last row");
        expectPixel(x, 48, expected(kQuarters[q], 0, 0), "below the top bar");
        expectPixel(x, 311, expected(kQuarters[q + 2], 0, 0), "above the bottom bar");
        expectPixel(x, 312, expected(kQuarters[q + 2], 0xFF000000u, 0xD0), "bottom bar");
        expectPixel(x, 359, expected(kQuarters[q + 2], 0xFF000000u, 0xD0), "bottom bar's last row");
    }
}

} // namespace
