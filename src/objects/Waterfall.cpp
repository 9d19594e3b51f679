/*
 * Simulates bright fronts sliding down a tiled water curtain, and draws both. buildTables has to
 * run before buildVisuals, which copies the shared template into the object's own ring of fronts.
 * From then on the draw call matching the object's pass runs step, which moves the ring and throws
 * froth, and then submit, which only reads the state step left. The ring runs from frontHead, the
 * oldest front, up to but not including frontTail, the next free slot; equal indices mean no
 * fronts.
 */
#include "objects/Waterfall.h"

#include "core/GameRandom.h"
#include "core/IntPoint.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "input/sound/SoundPlayer.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const uint32_t kObjectsSheet = NameHash("objects").value;
constexpr SheetSize kObjectsSize {1024.0f, 1024.0f};
constexpr float kCell = 32.0f;

// A frame of the "objects" sheet at the pixel rectangle, its top-left corner on the position.
SpriteFrame sheetFrame(float x, float y, float w, float h) { return kObjectsSize.makeFrame(x, y, 0, 0, w, h); }

// The frame with `cut` pixels taken off its bottom, texels and drawn size alike (nothing left for
// a cut of its whole height or more).
SpriteFrame cutBottom(SpriteFrame frame, float keep)
{
    const float height = std::max(keep, 0.0f);
    // `keep` is the height that remains. The texel height is scaled first because the ratio needs
    // the old frame.height: keeping 20 of 32 pixels multiplies vSize by 0.625.
    frame.vSize *= height / frame.height;
    frame.height = height;
    return frame;
}

Waterfall::Tables makeFrames()
{
    Waterfall::Tables t;
    for (int n = 0; n < Waterfall::kCurtainFrames; ++n)
        t.curtain[size_t(n)] = sheetFrame(32.0f * float(n), 544, 32, 32);
    t.lip = sheetFrame(256, 544, 32, 32);
    for (int n = 0; n < Waterfall::kFrontFrames; ++n) {
        const float y = 128.0f + 16.0f * float(n);
        t.frontMiddle[size_t(n)] = sheetFrame(256, y, 32, 16);
        t.frontLeft[size_t(n)] = sheetFrame(288, y, 32, 16);
        t.frontRight[size_t(n)] = sheetFrame(320, y, 32, 16);
    }
    return t;
}

// The frames are plain values, there from the static initialisers on; the template comes with the
// resources.
Waterfall::Tables& sharedTables()
{
    static Waterfall::Tables tables = makeFrames();
    return tables;
}

// The cells of the view, when the object's world has drawn a frame.
const IntRect* viewOf(const Objects::GameObject& object, IntRect& out)
{
    const World* stage = object.world();
    if (!stage)
        return nullptr;
    // `out` is written only when the result is not null.
    out = stage->camera().drawRect();
    return &out;
}

// The indices first..last of a strip starting at cell `start`, `count` cells long, that lie in
// [low, high]; false when none does.
bool visibleSpan(int64_t start, int32_t count, int64_t low, int64_t high, int32_t& first, int32_t& last)
{
    // Strip 10..14 (start 10, count 5) against 12..20 gives indices 2..4. When nothing overlaps,
    // `first` and `last` are left untouched.
    const int64_t from = std::max<int64_t>(0, low - start);
    const int64_t to = std::min<int64_t>(int64_t(count) - 1, high - start);
    if (from > to)
        return false;
    first = int32_t(from);
    last = int32_t(to);
    return true;
}

} // namespace

Waterfall::Waterfall(int32_t col, int32_t row, Pass pass)
    : AreaObject(col, row, 1, 1)
    , pass(pass)
{
}

const Waterfall::Tables& Waterfall::tables() { return sharedTables(); }

void Waterfall::buildTables()
{
    Tables& t = sharedTables();
    // This local object has no world, so fronts that reach its bottom throw no froth.
    Waterfall run(0, 0, Pass::Back);
    run.areaWidth = 1;
    run.areaHeight = 32;
    // Ends because every eighth curtain step writes a front. The tail starts at 0 and never wraps
    // here, so slot 0 holds the oldest front and slot 14 the newest, the order buildVisuals relies
    // on.
    while (run.frontTail != kTemplateFronts)
        run.step(int32_t(kFrameMicros));
    for (int i = 0; i < kTemplateFronts; ++i) {
        t.templatePos[size_t(i)] = run.frontPos[size_t(i)];
        t.templateSpeed[size_t(i)] = run.frontSpeed[size_t(i)];
    }
    t.templateAnimFrame = run.animFrame;
    t.built = true;
}

SerialFieldList Waterfall::fields()
{
    SerialFieldList list = AreaObject::fields();
    list.push_back(makeInt32Field(shortenBy));
    list.push_back(makeInt32Field(yOffset));
    return list;
}

std::vector<PropertyDescriptor> Waterfall::editorProperties()
{
    return {widthProperty(kMaxCells), heightProperty(kMaxCells),
        numberProperty(PropInt32, "Shorten By", 0, 31, &shortenBy, 0),
        numberProperty(PropInt32, "Y Offset", -31, 31, &yOffset, 0)};
}

bool Waterfall::isValidOnLoad() { return sizeWithin("A waterfall", kMaxCells); }

void Waterfall::buildVisuals()
{
    const Tables& t = tables();
    for (int i = 0; i < kTemplateFronts; ++i) {
        frontPos[size_t(i)] = t.templatePos[size_t(i)];
        frontSpeed[size_t(i)] = t.templateSpeed[size_t(i)];
    }
    // The one slot the template does not fill; frontTail points at it as the next to be written.
    frontPos[kTemplateFronts] = 0;
    frontSpeed[kTemplateFronts] = 0;
    animFrame = t.templateAnimFrame;
    animMicros = 0;
    frontTail = kTemplateFronts;
    // The oldest front still above the bottom heads the ring; the ones before it would already
    // have reached the bottom and are cleared (the head itself keeps its place and speed).
    const float bottom = float(areaHeight - 1) * kCell + 16.0f;
    // Walks from the newest slot towards the oldest, as position grows with age. With 3 rows the
    // bottom is 2 * 32 + 16 = 80: if slots 10 to 14 are above it and slot 9 is not, the head
    // becomes 10 and slots 0 to 9 are cleared.
    int k = kRingSlots - 1;
    while (k > 0 && frontPos[size_t(k - 1)] < bottom)
        --k;
    frontHead = k;
    for (int i = 0; i < frontHead; ++i) {
        frontPos[size_t(i)] = 0;
        frontSpeed[size_t(i)] = 0;
    }
}

GameRandomStream& waterfallRandom()
{
    static GameRandomStream stream;
    return stream;
}

void Waterfall::step(int32_t elapsedMicros)
{
    // A negative elapsed time counts as zero, so the simulation never runs backwards.
    const uint32_t elapsed = uint32_t(std::max(elapsedMicros, 0));
    bool newFront = false;
    animMicros += elapsed;
    // At most one curtain step per call, however long the frame was. The remainder stays within
    // 1..kStepMicros: 49998 does not step yet, while 66664 steps and leaves 16666.
    if (animMicros > kStepMicros) {
        // Tested before animFrame advances, so a front starts on the change from 1 to 2, once per
        // cycle of eight.
        newFront = animFrame == 1;
        animFrame = (animFrame + 1) % kCurtainFrames;
        animMicros = (animMicros - 1) % kStepMicros + 1;
    }
    // Time in units of a 60th of a second; speeds are pixels per such unit.
    const float dt = float(elapsed) / kFrameMicros;
    if (newFront) {
        // A full ring retires its oldest front to make room: the ring never reads as empty.
        if ((frontTail + 1) % kRingSlots == frontHead)
            frontHead = (frontHead + 1) % kRingSlots;
        // The random part is 0 to 0.00396. The new front is also moved by the loop below in this
        // same call.
        const float speed = float(waterfallRandom().next() % 100) / 25000.0f + dt * 0.001f;
        frontSpeed[size_t(frontTail)] = speed;
        frontPos[size_t(frontTail)] = speed;
        frontTail = (frontTail + 1) % kRingSlots;
    }
    // Half a cell into the last row, less the shortening: 4 rows shortened by 10 give 96 + 16 - 10
    // = 102.
    const float bottom = float(areaHeight - 1) * kCell + 16.0f - float(shortenBy);
    for (int u = frontHead; u != frontTail; u = (u + 1) % kRingSlots) {
        float& speed = frontSpeed[size_t(u)];
        // At speed 0.1 a unit of time adds 0.1 * 0.0283 + 0.0005, about 0.0033; from 0.3 on it
        // adds a flat 0.03.
        if (speed < kCreepSpeed)
            speed += dt * (speed * kCreepGrowth + kCreepBoost);
        else
            speed += dt * kFallGain;
        speed = std::min(speed, kTopSpeed);
        frontPos[size_t(u)] += dt * speed;
        if (frontPos[size_t(u)] > bottom) {
            spawnFroth();
            // Retiring moves the head on instead of removing slot u, so it depends on fronts
            // reaching the bottom in order of age.
            frontHead = (frontHead + 1) % kRingSlots;
        }
    }
}

void Waterfall::spawnFroth() const
{
    // Only a waterfall in a world throws froth (the template run has none); off-view columns throw
    // none either, as nobody would see it.
    World* stage = world();
    IntRect view;
    if (!stage || !viewOf(*this, view))
        return;
    int32_t first = 0;
    int32_t last = 0;
    if (!visibleSpan(col, areaWidth, view.x0, view.x1, first, last))
        return;
    // The lower edge of the shortened curtain: row 10, 4 rows, no offset and shortened by 10 give
    // 32 * 14 - 10 = 438.
    const float y = float(int64_t(32) * (int64_t(row) + areaHeight) + yOffset - shortenBy);
    for (int32_t i = first; i <= last; ++i)
        stage->emitters().spawnFroth(float(int64_t(32) * (int64_t(col) + i)), y);
}

void Waterfall::submit(SpriteRender& sprites, bool backest, uint32_t tint, const IntRect* view) const
{
    const Tables& t = tables();
    // The tint's own alpha is dropped, since curtain and fronts each put their alpha in the top
    // byte.
    const uint32_t rgb = backest ? (tint & 0xffffffu) : 0xffffffu;
    const uint32_t curtainColour = (kCurtainAlpha << 24) | rgb;
    const auto curtainCall = [&](float x, float y, const SpriteFrame& frame) {
        if (backest)
            sprites.addComplexBG(x, y, 0, kObjectsSheet, &frame, curtainColour);
        else
            sprites.addComplex(x, y, 0, kObjectsSheet, &frame, curtainColour);
    };
    // 64-bit, so that cells far from the origin do not overflow when turned into pixels.
    const int64_t y0 = int64_t(row) * 32 + yOffset;
    int32_t firstCol = 0;
    int32_t lastCol = areaWidth - 1;
    // Rows are culled with a row to spare: the y offset moves the curtain up to 31 pixels.
    int32_t firstRow = 0;
    int32_t lastRow = areaHeight - 1;
    if (view
        && (!visibleSpan(col, areaWidth, view->x0, view->x1, firstCol, lastCol)
            || !visibleSpan(row, areaHeight, int64_t(view->y0) - 1, int64_t(view->y1) + 1, firstRow, lastRow)))
        return;
    const float shortened = kCell - float(shortenBy);
    for (int32_t i = firstCol; i <= lastCol; ++i) {
        const float x = float((int64_t(col) + i) * 32);
        if (firstRow == 0) {
            curtainCall(x, float(y0), t.curtain[size_t((i + animFrame) % kCurtainFrames)]);
            sprites.addComplex(x, float(y0), 0, kObjectsSheet, &t.lip, curtainColour);
        }
        // Only the rows between the top and the bottom one, which are drawn separately; two rows
        // or fewer leave none. The product of column and row puts neighbours out of step: column
        // 3, row 5 at animFrame 2 shows frame (2 + 15) % 8 = 1.
        for (int32_t j = std::max(firstRow, 1); j <= std::min(lastRow, areaHeight - 2); ++j)
            curtainCall(x, float(y0 + 32 * int64_t(j)),
                t.curtain[size_t((int64_t(animFrame) + int64_t(i) * j) % kCurtainFrames)]);
        if (lastRow == areaHeight - 1) {
            const int32_t j = areaHeight - 1;
            // The bottom row keeps 32 - shortenBy pixels, so a shortening of 10 leaves 22.
            const SpriteFrame bottom
                = cutBottom(t.curtain[size_t((int64_t(i) * j + animFrame) % kCurtainFrames)], shortened);
            curtainCall(x, float(y0 + 32 * int64_t(j)), bottom);
        }
    }

    // The fronts: the frame steps with the curtain's cycle, each front a frame apart.
    const float p = float(animFrame * int32_t(kStepMicros) + int32_t(animMicros)) / float(kCycleMicros);
    // p reaches exactly 1 at animFrame 7 with animMicros at kStepMicros, which makes n 6; the
    // modulo at the frame lookup brings that back in range.
    const int n = int(p * float(kFrontFrames));
    const float bottomRow = float(areaHeight - 1) * kCell;
    // One spare row either way, as y1 is inclusive: view rows 10..20 keep fronts from 288 to 704.
    // Without a view the limits exclude nothing.
    const int64_t viewTop = view ? (int64_t(view->y0) - 1) * 32 : INT64_MIN;
    const int64_t viewBottom = view ? (int64_t(view->y1) + 2) * 32 : INT64_MAX;
    for (int32_t i = firstCol; i <= lastCol; ++i) {
        // A single column is both the left and the right edge, so it takes the middle frames.
        const auto& set = areaWidth == 1 ? t.frontMiddle
            : i == 0                     ? t.frontLeft
            : i == areaWidth - 1         ? t.frontRight
                                         : t.frontMiddle;
        const float x = float((int64_t(col) + i) * 32);
        // Outer columns trail the middle one, more so at higher speed: in a width of 5, column 0
        // has lag -0.5 and at speed 8 is drawn 4 pixels higher.
        const float lag = -float(std::abs(i - areaWidth / 2)) * 0.25f;
        for (int u = frontHead; u != frontTail; u = (u + 1) % kRingSlots) {
            const float s = frontSpeed[size_t(u)];
            const float position = frontPos[size_t(u)];
            const float y = float(y0) + position + lag * s;
            if (y < float(viewTop) || y > float(viewBottom))
                continue;
            // 8 modulo 6 is 2, so slots with adjacent indices are two frames apart.
            SpriteFrame frame = set[size_t((n + 8 * u) % kFrontFrames)];
            uint32_t alpha = kFrontAlpha;
            // A creeping front grows and brightens with its speed: at 0.15, q is 0.5, giving 9
            // pixels of height and alpha 63. Near 0.3 the alpha approaches 127, so there is no
            // visible jump to kFrontAlpha.
            if (s < kCreepSpeed) {
                const float q = s / kCreepSpeed;
                frame = cutBottom(frame, std::trunc(q * 13.0f + 3.0f));
                alpha = uint32_t(std::trunc(127.5f * q));
            } else if (position > bottomRow) {
                // Fades out over 16 pixels of the bottom row: 8 pixels in, f is 0.5 and alpha 63;
                // at 16 it is 0.
                const float f = (position - bottomRow) * 0.0625f;
                alpha = uint32_t(std::clamp(std::trunc(255.0f * (0.5f - 0.5f * f)), 0.0f, 255.0f));
            }
            const uint32_t colour = (alpha << 24) | rgb;
            if (backest)
                sprites.addComplexBG(x, y, 0, kObjectsSheet, &frame, colour);
            else
                sprites.addComplex(x, y, 0, kObjectsSheet, &frame, colour);
        }
    }
}

void Waterfall::soundLevels(int32_t cameraX, int32_t cameraY, bool backest, float* volume, float* pan) const
{
    // The sound comes from the middle column at the top row, whatever the height.
    const int64_t sourceX = (int64_t(col) + areaWidth / 2) * 32;
    const int64_t sourceY = int64_t(row) * 32;
    const int64_t dx = sourceX - cameraX;
    const int64_t dy = sourceY - cameraY;
    // Far beyond the fade, the distance only needs to stay past it.
    const int64_t squared
        = std::min<int64_t>(std::min<int64_t>(dx * dx, INT32_MAX) + std::min<int64_t>(dy * dy, INT32_MAX), INT32_MAX);
    // The cap keeps the sum within integerSqrt's int32 argument; its root, about 46340, is still
    // far past the 800 pixels where the fade ends.
    const int32_t d = integerSqrt(int32_t(squared));
    // The volume left at any distance. At 480 pixels the fade is half done: 0.5 * 0.95 + 0.05 =
    // 0.525, or 0.6 for the backest kind.
    const float floor = backest ? 0.2f : 0.05f;
    *volume = d <= kNearPixels
        ? 1.0f
        : (1.0f - float(std::min(d - kNearPixels, kFadePixels)) / float(kFadePixels)) * (1.0f - floor) + floor;
    const float panLimit = backest ? 0.8f : 0.9f;
    // Subtracting kNearPixels makes the pan start from 0 at the edge of the near zone: dx 480
    // gives 0.5, and the 0.9 limit is reached at 736.
    float panValue = 0;
    if (dx > kNearPixels)
        panValue = float(dx - kNearPixels) / float(kFadePixels);
    else if (dx < -kNearPixels)
        panValue = float(dx + kNearPixels) / float(kFadePixels);
    *pan = std::clamp(panValue, -panLimit, panLimit);
}

void Waterfall::sound(bool backest) const
{
    const World* stage = world();
    if (!stage)
        return;
    float volume = 0;
    float pan = 0;
    soundLevels(int32_t(stage->camera().pixelX()), int32_t(stage->camera().pixelY()), backest, &volume, &pan);
    soundPlayer().sustainSound("waterfall", kSoundHoldFrames, volume, pan);
}

void Waterfall::reset()
{
    if (!world())
        return;
    soundPlayer().sustainSound("waterfall", kSoundHoldFrames, 1.0f, 0.0f);
    sound(false);
}

void Waterfall::drawPass(Pass asked, int32_t elapsed)
{
    // Only the matching pass goes on; otherwise one drawn frame could step the simulation more
    // than once.
    if (asked != pass)
        return;
    const bool backest = pass == Pass::Backest;
    if (backest)
        sound(true);
    // Before the renderer check, so the water keeps moving even when there is nothing to draw
    // with.
    step(elapsed);
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    IntRect view;
    const ObjectHost* stage = host();
    const uint32_t tint = stage ? stage->tiles().backTint() : 0xffffffffu;
    submit(*sprites, backest, tint, viewOf(*this, view));
}

void Waterfall::drawBackest(float, int32_t elapsed) { drawPass(Pass::Backest, elapsed); }

void Waterfall::drawBack(float, int32_t elapsed) { drawPass(Pass::Back, elapsed); }

void Waterfall::drawFront(float, int32_t elapsed) { drawPass(Pass::Front, elapsed); }
