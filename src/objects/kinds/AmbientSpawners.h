#pragma once
// The ambient spawners (kinds "fx_motes", "fx_sparks", "fx_drips"): invisible areas that release
// one small "fx" sprite after a random number of logic ticks and animate and draw their live
// sprites themselves on the front pass. Spawning runs in the logic tick; motion, fading and
// erasing per drawn frame, so nothing the tick decides may depend on the live sprites: a spawn
// draws its numbers whether or not the sprite is kept. Owned by the world's object list; GUI
// thread only.

#include "objects/GameObject.h"
#include "render/AnimatedSprite.h"

#include <cstdint>
#include <memory>
#include <vector>

class AmbientSpawner : public Objects::GameObject
{
public:
    static constexpr int32_t kMaxSize = 100;
    static constexpr int32_t kMaxInterval = 6000;
    static constexpr int32_t kDefaultMinInterval = 30;
    static constexpr int32_t kDefaultMaxInterval = 60;
    static constexpr float kFrameMicros = 16666.0f;
    // No spawner keeps more live sprites than this: a sprite whose animation the sheet lacks never
    // finishes, and must not make the list grow for as long as the stage runs.
    static constexpr size_t kMaxLive = 256;

    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return areaWidth; }
    int32_t height() override { return areaHeight; }
    // Equal intervals become 1 and 2 (stored back), then the first countdown is drawn.
    void reset() override;
    // One spawn whenever the countdown runs out, then a new countdown. The spawn is made (its
    // numbers drawn from the game's stream) even when kMaxLive sprites live, and then let go.
    void update() override;
    // Stored sizes and intervals outside the editor's ranges are pulled into them with a warning,
    // so no spawn position or interval draw ever takes a modulo by zero or less.
    void afterLoad() override;
    void buildVisuals() override { }

    // Ticks until the next spawn: minInterval + rand() % (maxInterval - minInterval); the minimum
    // itself when the span is not positive (drips take the modulo of any span but 0).
    int32_t drawInterval() const;
    virtual size_t liveCount() const = 0;

    int32_t areaHeight = 1;
    int32_t areaWidth = 1;
    int32_t minInterval = 1;
    int32_t maxInterval = 1;
    int32_t countdown = 0;

protected:
    AmbientSpawner(int32_t col, int32_t row, bool moduloOfAnySpan);
    virtual void spawn() = 0;
    // Lets the newest live sprite go.
    virtual void dropNewest() = 0;
    // Pulls `value` into [low, high], warning with the kind's tag and the member's name.
    void clampStored(int32_t& value, int32_t low, int32_t high, const char* member);
    virtual const char* tag() const = 0;

private:
    bool moduloOfAnySpan;
};

// Motes and sparks: an area with a margin kept free inside its edges and a pixel shift.
class AreaSpawner : public AmbientSpawner
{
public:
    static constexpr int32_t kMaxMargin = 15;
    static constexpr int32_t kMaxOffset = 16;
    static constexpr uint32_t kLabelColour = 0x60808020u;

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void afterLoad() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    // The next spawn position in pixels (two draws of the game's generator, x first).
    void spawnPosition(float& x, float& y) const;

    int32_t margin = 2;
    int32_t xOffset = 0;
    int32_t yOffset = 0;

protected:
    AreaSpawner(int32_t col, int32_t row);
};

class Motes : public AreaSpawner
{
public:
    static constexpr float kLife = 100.0f;

    struct Mote
    {
        float x = 0;
        float y = 0;
        float vx = 0; // pixels per frame
        float vy = 0;
        float life = 0; // frames
        std::shared_ptr<AnimatedSprite> sprite;
    };

    Motes(int32_t col, int32_t row);
    void drawFront(float alpha, int32_t elapsed) override;
    size_t liveCount() const override { return motes.size(); }
    // 0 at birth, 250 at half its life, 0 again at the end.
    static uint32_t alphaAt(float life);

    std::vector<Mote> motes;

protected:
    void spawn() override;
    void dropNewest() override { motes.pop_back(); }
    const char* tag() const override { return "Motes"; }
};

class Sparks : public AreaSpawner
{
public:
    static constexpr uint32_t kColour = 0xd08090ffu;
    static constexpr float kLitAbove = 100.0f;

    struct Spark
    {
        float x = 0;
        float y = 0;
        float intensity = 0;
        std::shared_ptr<AnimatedSprite> sprite;
    };

    Sparks(int32_t col, int32_t row);
    void drawFront(float alpha, int32_t elapsed) override;
    size_t liveCount() const override { return sparks.size(); }

    std::vector<Spark> sparks;

protected:
    void spawn() override;
    void dropNewest() override { sparks.pop_back(); }
    const char* tag() const override { return "Sparks"; }
};

// Drops form in a row of columns two rows below the object, fall and splash on what they meet.
class WaterDrop : public AmbientSpawner
{
public:
    static constexpr int32_t kMinOffset = -32;
    static constexpr uint32_t kColour = 0xd08090ffu;
    static constexpr uint32_t kLabelColour = 0x602040ffu;
    // Pixels per frame gained per microsecond: 8/15 pixel per frame per frame.
    static constexpr float kFallPerMicro = 3.200128048774786e-05f;

    enum State : int32_t
    {
        Forming = 0,
        Falling = 1,
        Splashing = 2,
    };

    struct Drop
    {
        float x = 0;
        float y = 0;
        float speed = 0; // pixels per frame
        int32_t state = Forming;
        std::shared_ptr<AnimatedSprite> sprite;
    };

    WaterDrop(int32_t col, int32_t row);
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void afterLoad() override;
    void drawFront(float alpha, int32_t elapsed) override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;
    size_t liveCount() const override { return drops.size(); }

    int32_t yOffset = 0;
    std::vector<Drop> drops;

protected:
    void spawn() override;
    void dropNewest() override { drops.pop_back(); }
    const char* tag() const override { return "Drips"; }
};
