/*
 * Runs layered screen overlays: plain colour fades, blinks and letter boxes with captions. Each
 * layer is a queue of fades it owns; a push first releases the newest fade and then appends its
 * own, so the old one fades out while the new one fades in. drawLayer is what moves time: it
 * advances the layer's fades through fading in, holding and fading out, drops the ended ones and
 * draws the rest in the order they were pushed. The drawn strength and bar height follow from a
 * fade's state and the time spent in it.
 */
#include "effects/ScreenFadeManger.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"

#include <string>

template <> ScreenFadeManger& Current<ScreenFadeManger>::standIn()
{
    static ScreenFadeManger unshown;
    return unshown;
}

namespace {

// Every overlay stretches one plain white cell of the objects sheet.
constexpr const char* kFadeTexture = "objects";
constexpr SpriteGrid kObjectsGrid {1024.0f, 1024.0f, 32.0f};
constexpr int kPlainCell = 1;
// The music note beside the right caption, drawn at half its cell's size.
constexpr int kMusicIconCell = 304;
// Overrides the cell's own 32 pixels when the note is drawn.
constexpr float kMusicIconSize = 16.0f;
constexpr float kCaptionRight = 616.0f;
constexpr float kCaptionLeft = 24.0f;
constexpr float kCaptionBaseline = 380.0f; // minus the bar height
constexpr float kMusicIconTop = 368.0f; // minus the bar height
constexpr float kMusicIconGap = 24.0f;

constexpr int64_t frames(int count) { return int64_t(count) * ScreenFadeManger::kFrameMicros; }

// Only the drawn size changes; the frame still samples the one plain cell, so any size comes out
// evenly coloured.
SpriteFrame stretchedPlainCell(float width, float height)
{
    SpriteFrame frame = kObjectsGrid.cellFrame(kPlainCell);
    frame.width = width;
    frame.height = height;
    return frame;
}

// colour's alpha scaled by s / 255, the colour kept.
uint32_t withStrength(uint32_t colour, int strength)
{
    // Integer division rounds down: alpha 128 at strength 102 gives 13056 / 255 = 51.
    const uint32_t alpha = (colour >> 24) * uint32_t(strength) / 255u;
    return (alpha << 24) | (colour & 0x00FFFFFFu);
}

} // namespace

// Elapsed counts from the start of the current state, so 4 frames into a 10-frame fade-in give 102
// and 4 frames into a 10-frame fade-out give 153. A length of zero skips the division and yields
// the end value at once.
int ScreenFadeManger::BaseFade::strength() const
{
    switch (state) {
    case FadingIn:
        return fadeIn > 0 ? int(elapsed * 255 / fadeIn) : 255;
    case FadingOut:
        return fadeOut > 0 ? int(255 - elapsed * 255 / fadeOut) : 0;
    default:
        return 255;
    }
}

uint32_t ScreenFadeManger::BaseFade::fadedColour() const { return withStrength(colour, strength()); }

void ScreenFadeManger::BaseFade::draw()
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const SpriteFrame frame = stretchedPlainCell(float(kViewWidth), float(kViewHeight));
    sprites->addComplex(0.0f, 0.0f, 0.0f, NameHash(kFadeTexture).value, &frame, fadedColour());
}

// Follows the same course as strength, so the bars slide in while their colour gains alpha and
// slide out while it fades.
int ScreenFadeManger::LetterBoxFade::barHeight() const
{
    switch (state) {
    case FadingIn:
        return fadeIn > 0 ? int(elapsed * kLetterBoxBarHeight / fadeIn) : kLetterBoxBarHeight;
    case FadingOut:
        return fadeOut > 0 ? int(kLetterBoxBarHeight - elapsed * kLetterBoxBarHeight / fadeOut) : 0;
    default:
        return kLetterBoxBarHeight;
    }
}

void ScreenFadeManger::LetterBoxFade::draw()
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const uint32_t texture = NameHash(kFadeTexture).value;
    const float d = float(barHeight());
    const SpriteFrame bar = stretchedPlainCell(float(kViewWidth), float(kLetterBoxBarHeight));
    const uint32_t faded = fadedColour();
    // At d = 0 both bars lie just outside the view; at full height the upper one starts at 0 and
    // the lower one ends at the view's bottom edge.
    sprites->addComplex(0.0f, d - float(kLetterBoxBarHeight), 0.0f, texture, &bar, faded);
    sprites->addComplex(0.0f, float(kViewHeight) - d, 0.0f, texture, &bar, faded);
    // A caption hash of 0 means no caption. Captions ride up with the bars through d but keep
    // their full colour, as the fade strength is not applied to them.
    if (rightCaption) {
        TextStyle style = gTextStyleLeft;
        style.align = kAlignRight;
        style.colour = kCaptionGrey;
        TextBounds bounds;
        // The text is drawn before the note because its bounds tell where the right-aligned
        // caption begins. The note starts 24 pixels left of that and is 16 wide, which leaves a
        // gap of 8.
        textTable().drawByHash(&bounds, kCaptionRight, kCaptionBaseline - d, rightCaption, &style);
        SpriteFrame note = kObjectsGrid.cellFrame(kMusicIconCell);
        note.width = kMusicIconSize;
        note.height = kMusicIconSize;
        sprites->addComplex(bounds.left - kMusicIconGap, kMusicIconTop - d, 0.0f, texture, &note, kCaptionGrey);
    }
    if (leftCaption) {
        TextStyle style = gTextStyleLeft;
        TextBounds bounds;
        textTable().drawByHash(&bounds, kCaptionLeft, kCaptionBaseline - d, leftCaption, &style);
    }
}

// The layers start out empty, so assignment can fill them like those of an existing manager.
ScreenFadeManger::ScreenFadeManger(const ScreenFadeManger& other) { *this = other; }

ScreenFadeManger& ScreenFadeManger::operator=(const ScreenFadeManger& other)
{
    if (this == &other)
        return *this;
    for (size_t i = 0; i < layers.size(); ++i) {
        Layer copy;
        // A layer owns its fades through unique pointers, so a copy needs clones; the two managers
        // then run their fades independently.
        for (const auto& fade : other.layers[i])
            copy.push_back(fade->clone());
        layers[i] = std::move(copy);
    }
    return *this;
}

ScreenFadeManger::Layer* ScreenFadeManger::layerAt(int layer)
{
    return layer >= 0 && layer < kLayerCount ? &layers[size_t(layer)] : nullptr;
}

const ScreenFadeManger::Layer& ScreenFadeManger::fades(int layer) const
{
    // A wrong layer number reads as an empty layer, and the shared static keeps the returned
    // reference valid.
    static const Layer none;
    return layer >= 0 && layer < kLayerCount ? layers[size_t(layer)] : none;
}

// Takes ownership in either case: with a wrong layer number the fade is destroyed on return and
// only the warning remains.
void ScreenFadeManger::append(int layer, std::unique_ptr<BaseFade> fade)
{
    // Callers pass layers 0 to 4; a wrong number from a script must not index past the array.
    if (Layer* target = layerAt(layer))
        target->push_back(std::move(fade));
    else
        logWarning("screen fade: layer " + std::to_string(layer) + " does not exist");
}

void ScreenFadeManger::pushFade(int layer, uint32_t colour, int fadeInFrames, int fadeOutFrames)
{
    // The release must come before the append, because it acts on the last fade of the layer and
    // would otherwise hit the new one.
    releaseFade(layer);
    auto fade = std::make_unique<BaseFade>();
    fade->fadeIn = frames(fadeInFrames);
    fade->fadeOut = frames(fadeOutFrames);
    fade->hold = kHeldUntilReleased;
    fade->colour = colour;
    append(layer, std::move(fade));
}

void ScreenFadeManger::releaseFade(int layer)
{
    Layer* target = layerAt(layer);
    if (!target || target->empty())
        return;
    // Only the newest fade is released; older ones go on in the state they are in. Elapsed
    // restarts because the fade-out is measured from its own beginning.
    target->back()->state = FadingOut;
    target->back()->elapsed = 0;
}

void ScreenFadeManger::releaseFadeQuick(int layer)
{
    Layer* target = layerAt(layer);
    if (!target || target->empty())
        return;
    BaseFade& fade = *target->back();
    fade.state = FadingOut;
    // Replaces the fade's own fade-out length, so a long fade also makes way quickly for its
    // successor.
    fade.fadeOut = frames(kQuickReleaseFrames);
    fade.elapsed = 0;
}

void ScreenFadeManger::pushBlinkFade(int layer)
{
    releaseFadeQuick(layer);
    auto fade = std::make_unique<BaseFade>();
    fade->fadeIn = frames(kBlinkInFrames);
    // The hold is a length of time here, so updateLayer carries the blink through to its end
    // without a release.
    fade->hold = frames(kBlinkHeldFrames);
    fade->fadeOut = frames(kBlinkOutFrames);
    fade->colour = kBlinkColour;
    append(layer, std::move(fade));
}

namespace {

// The fade-out length is the same for each kind of letter box; it applies when the hold runs out
// or releaseFade is called, while a following letter box shortens it through releaseFadeQuick.
std::unique_ptr<ScreenFadeManger::LetterBoxFade> letterBox(
    uint32_t leftCaption, uint32_t rightCaption, int inFrames, int64_t hold)
{
    auto box = std::make_unique<ScreenFadeManger::LetterBoxFade>();
    box->fadeIn = frames(inFrames);
    box->hold = hold;
    box->fadeOut = frames(ScreenFadeManger::kLetterBoxFrames);
    box->colour = ScreenFadeManger::kLetterBoxColour;
    box->leftCaption = leftCaption;
    box->rightCaption = rightCaption;
    return box;
}

} // namespace

void ScreenFadeManger::pushLetterBoxQuick(uint32_t leftCaption, uint32_t rightCaption)
{
    releaseFadeQuick(kLetterBoxLayer);
    append(kLetterBoxLayer, letterBox(leftCaption, rightCaption, kLetterBoxQuickInFrames, kHeldUntilReleased));
}

void ScreenFadeManger::pushLetterBox(uint32_t leftCaption, uint32_t rightCaption)
{
    releaseFadeQuick(kLetterBoxLayer);
    append(kLetterBoxLayer, letterBox(leftCaption, rightCaption, kLetterBoxFrames, kHeldUntilReleased));
}

void ScreenFadeManger::pushTimedLetterBox(uint32_t leftCaption, uint32_t rightCaption)
{
    releaseFadeQuick(kLetterBoxLayer);
    append(kLetterBoxLayer, letterBox(leftCaption, rightCaption, kLetterBoxFrames, frames(kTimedLetterBoxHoldFrames)));
}

void ScreenFadeManger::updateLayer(int layer, int32_t elapsedMicros)
{
    Layer* target = layerAt(layer);
    if (!target)
        return;
    const int64_t dt = elapsedMicros;
    for (auto it = target->begin(); it != target->end();) {
        BaseFade& fade = **it;
        switch (fade.state) {
        case FadingIn:
            fade.elapsed += dt;
            if (fade.elapsed >= fade.fadeIn) {
                // The surplus is carried into the next state so that uneven frame times do not
                // stretch the fade: 90 plus 30 against a length of 100 starts the hold at 20. A
                // fade changes state at most once per call.
                fade.elapsed -= fade.fadeIn;
                fade.state = Holding;
            }
            break;
        case Holding:
            // A negative hold does not run out, so such a fade stays until a release changes its
            // state.
            if (fade.hold >= 0) {
                fade.elapsed += dt;
                if (fade.elapsed >= fade.hold) {
                    fade.elapsed -= fade.hold;
                    fade.state = FadingOut;
                }
            }
            break;
        default:
            fade.elapsed += dt;
            if (fade.elapsed >= fade.fadeOut) {
                // Erasing yields the iterator to the next fade, so the increment at the loop's end
                // has to be skipped.
                it = target->erase(it);
                continue;
            }
            break;
        }
        ++it;
    }
}

void ScreenFadeManger::drawLayer(int layer, int32_t elapsedMicros)
{
    Layer* target = layerAt(layer);
    if (!target || target->empty())
        return;
    // Updating first removes ended fades before they could be drawn. Each call adds the elapsed
    // time, so a layer drawn twice in a frame would run at double speed.
    updateLayer(layer, elapsedMicros);
    BasicCamera* camera = gameRenderer().getCamera();
    int32_t mode = 0, factor = 1, x = 0, y = 0;
    if (camera) {
        mode = camera->zoomMode();
        factor = camera->zoomFactor();
        x = camera->centreX();
        y = camera->centreY();
        // With the centre at half the view size, the overlays' coordinates count from the view's
        // top left corner wherever the stage camera stands.
        camera->setCentre(kViewWidth / 2, kViewHeight / 2);
    }
    // A fade's draw may not push onto its layer, so the queue stays as it is while drawn.
    for (const auto& fade : *target)
        fade->draw();
    if (camera) {
        // Zoom and centre go back to the saved values, so whatever is drawn next finds the camera
        // as it was.
        camera->setZoom(mode, factor);
        camera->setCentre(x, y);
    }
}

// Drops the fades at once, held ones included, without any fade-out.
void ScreenFadeManger::clear()
{
    for (auto& layer : layers)
        layer.clear();
}
