#pragma once
// A waterfall: an animated curtain of falling water over a rectangle of cells, with bright fronts
// that slide down it, speed up and throw froth where they reach the bottom, and the "waterfall"
// sound, louder and panned toward the camera. Its simulation advances only while it is drawn; the
// kinds "waterfall_backest", "waterfall_back" and "waterfall_front" draw it on one pass each. The
// shared tables (frames and the pre-warm template) are built once at resource load. Owned by the
// world's object list; GUI thread only.

#include "core/GameRandom.h"
#include "core/IntRect.h"
#include "objects/AreaObject.h"
#include "render/SpriteFrame.h"

#include <array>
#include <cstdint>

class SpriteRender;

class Waterfall : public AreaObject
{
public:
    // The pass a kind draws on.
    enum class Pass
    {
        Backest,
        Back,
        Front,
    };
    static constexpr int kRingSlots = 16;
    static constexpr int kTemplateFronts = 15;
    static constexpr uint32_t kStepMicros = 49998;
    static constexpr uint32_t kCycleMicros = 8 * kStepMicros;
    static constexpr float kFrameMicros = 16666.0f;
    static constexpr int kCurtainFrames = 8;
    static constexpr int kFrontFrames = 6;
    static constexpr uint32_t kCurtainColour = 0xb0ffffff;
    static constexpr uint32_t kCurtainAlpha = 0xb0;
    static constexpr uint32_t kFrontAlpha = 0x80;
    // Fronts below this speed creep and grow by a share of their speed; above it they gain a fixed
    // amount a frame, up to the cap.
    static constexpr float kCreepSpeed = 0.3f;
    static constexpr float kCreepGrowth = 0.028333332649846044f;
    static constexpr float kCreepBoost = 0.0005f;
    static constexpr float kFallGain = 0.03f;
    static constexpr float kTopSpeed = 8.0f;
    // The sound: full volume within kNearPixels, fading over kFadePixels; the pan starts past
    // kNearPixels.
    static constexpr float kSoundHoldFrames = 2.0f;
    static constexpr int32_t kNearPixels = 160;
    static constexpr int32_t kFadePixels = 640;
    static constexpr int32_t kMaxCells = 512;

    // The frames of the "objects" sheet every waterfall shares, and the pre-warm template.
    struct Tables
    {
        std::array<SpriteFrame, kCurtainFrames> curtain {};
        SpriteFrame lip {};
        std::array<SpriteFrame, kFrontFrames> frontMiddle {};
        std::array<SpriteFrame, kFrontFrames> frontLeft {};
        std::array<SpriteFrame, kFrontFrames> frontRight {};
        std::array<float, kTemplateFronts> templatePos {};
        std::array<float, kTemplateFronts> templateSpeed {};
        int32_t templateAnimFrame = 0;
        bool built = false;
    };

    Waterfall(int32_t col, int32_t row, Pass pass);

    // Fills the shared tables: the frames, then a template run (a waterfall one column wide and 32
    // rows high stepped a 60th of a second at a time until fifteen fronts were written). Once at
    // resource load; it reseeds nothing, but draws on the game's rand() for the template's fronts.
    static void buildTables();
    static const Tables& tables();

    // width, height, shortenBy, yOffset.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // The stored size must lie within the dialog's 1..512 cells either way.
    bool isValidOnLoad() override;
    // The sound at the camera's distance, once (level start and checkpoint restore).
    void reset() override;
    // Starts as if it had been running: the template's fronts, without those already past the
    // bottom.
    void buildVisuals() override;
    void drawBackest(float alpha, int32_t elapsed) override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawFront(float alpha, int32_t elapsed) override;

    // One drawn frame of the simulation: the curtain's step, a new front every eighth step, the
    // fronts' motion and the froth of those that reach the bottom.
    void step(int32_t elapsedMicros);
    // The curtain and the fronts of this frame (after step) in the cells of `view` (inclusive; the
    // whole waterfall when null). The backest kind draws in the back tint's colour.
    void submit(SpriteRender& sprites, bool backest, uint32_t tint, const IntRect* view) const;
    // How many fronts are live.
    int liveFronts() const { return (frontTail - frontHead + kRingSlots) % kRingSlots; }
    // Volume and pan of the sound for a camera at (cameraX, cameraY); `backest` picks the louder
    // floor and the narrower pan of the backest kind.
    void soundLevels(int32_t cameraX, int32_t cameraY, bool backest, float* volume, float* pan) const;

    int32_t animFrame = 0;
    int32_t yOffset = 0;
    int32_t shortenBy = 0;
    uint32_t animMicros = 0;
    std::array<float, kRingSlots> frontPos {};
    std::array<float, kRingSlots> frontSpeed {};
    int32_t frontHead = 0;
    int32_t frontTail = 0;

private:
    // Sustains the sound at the holding world's camera (nothing outside a world).
    void sound(bool backest) const;
    void drawPass(Pass asked, int32_t elapsed);
    // Froth under every column the view shows, as a front reaches the bottom.
    void spawnFroth() const;

    Pass pass;
};

// The stream the fronts' speeds are drawn from: a front starts in a drawn frame (by the frame's
// time), so drawing from the game's own stream there would make the logic a replay repeats depend
// on the frame rate.
GameRandomStream& waterfallRandom();
