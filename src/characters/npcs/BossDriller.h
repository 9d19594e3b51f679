#pragma once
// The boss drill: a machine three columns wide hanging in a shaft that, while the stage flag
// "%drill_move" is set, drills away the row under it and descends one row a tick, harder the
// farther the player is below. It carries the player and its rider standing on top, crushes the
// player in its drill row (a return to the checkpoint), blocks its body cells, and draws a body of
// parts wobbling on springs, four treads that grip the shaft walls and throw rock chunks, a
// spinning head, a light ("%drill_light"), hum and servo sounds and jolts of the screen. Scripts
// drive it only through those flags and "%drill_turbo". Held by its world's object list; GUI
// thread only.

#include "core/Vec2f.h"
#include "objects/GameObject.h"
#include "render/SpriteFrame.h"

#include <array>
#include <cstdint>
#include <memory>

class BossDriller : public Objects::GameObject
{
public:
    static constexpr const char* kSheet = "boss";
    static constexpr int32_t kWidth = 3;
    static constexpr int32_t kStartHeight = 9;
    // The extent the world's index files the drill under once it plays: the whole shaft below.
    static constexpr int32_t kPlayHeight = 200;
    // The body covers rows row .. row + 6, drills row + 7 and taps row + 8.
    static constexpr int32_t kBodyRows = 9;
    static constexpr float kJitter = 0.4f;
    static constexpr float kPartDamping = 0.42f;
    static constexpr float kPartStiffness = 0.15f;
    // Drilling strength on the drill row and on the cells beside it, by the player's distance.
    static constexpr int32_t kDrillNear = 6;
    static constexpr int32_t kSideNear = 2;
    static constexpr int32_t kDrillFar = 30;
    static constexpr int32_t kSideFar = 10;
    static constexpr int32_t kFarRows = 25;
    static constexpr int32_t kDoubleRows = 20;
    static constexpr int32_t kTurboStrength = 64;
    // A run longer than this that ends blocked is remembered as kBlockedDescent rows.
    static constexpr int32_t kLongRun = 5;
    static constexpr int32_t kBlockedDescent = 4;
    // The jolt of a stop: its spring and the range of its sideways kick.
    static constexpr float kJoltStiffness = 0.09f;
    static constexpr float kJoltDamping = 0.85f;
    static constexpr float kJoltX = 0.8f;
    // Animation steps of the head and the treads, microseconds.
    static constexpr int32_t kStepMicros = 49998;
    static constexpr float kFrameMicros = 16666.0f;

    // One panel of the body: a picture hung on a damped spring.
    struct DrillerPart
    {
        SpriteFrame frame;
        float vx = 0.0f;
        float vy = 0.0f;
        float ox = 0.0f;
        float oy = 0.0f;
        float damping = kPartDamping;
        float stiffness = kPartStiffness;
    };

    // One tread gripping a shaft wall.
    struct DrillerTread
    {
        static constexpr int32_t kRightWall = 1;
        static constexpr int32_t kLeftWall = 2;
        int32_t side = kRightWall;
        std::array<SpriteFrame, 2> frames {};
        float x = 0.0f; // anchor, pixels
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        float ox = 0.0f;
        float oy = 0.0f;
        float angularVelocity = 0.0f;
        float angle = 0.0f; // radians
        int32_t phase = 0;
        int32_t timer = 0; // microseconds
        uint8_t active = 0; // the body moved this tick
    };

    // What a tread's wall test found: the offset and angle it leans to, and whether it touches the
    // wall, with the wall cell.
    struct WallGrip
    {
        float offset = 0.0f;
        float angle = 0.0f;
        bool contact = false;
        int32_t col = 0;
        int32_t row = 0;
    };

    BossDriller(int32_t col, int32_t row);

    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return extentWidth; }
    int32_t height() override { return extentHeight; }
    // The body rows block tiles and characters (occupancy flags 2 and 4).
    bool blocksCell(int32_t atCol, int32_t atRow, int32_t flags) override;
    // The full extent, and the rider: the first wotan of the stage.
    void reset() override;
    void buildVisuals() override;
    void update() override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;

    // The strengths on the drill row and on the cells beside it for the player `rowsBelow` rows
    // below the drill's top row.
    static void strengths(int32_t rowsBelow, int32_t& drill, int32_t& side);
    // How loud the drill is `distance` rows from the camera's cell.
    static float volumeForRows(int32_t distance);
    // The same for `distance` pixels from the camera's position.
    static float volumeForPixels(float distance);
    // The wall beside a tread whose anchor is (x, y).
    WallGrip wallTest(int32_t side, float x, float y);

    uint8_t humWas = 0;
    uint8_t hum = 0;
    uint8_t moving = 0;
    uint8_t lit = 0;
    int32_t extentWidth = kWidth;
    int32_t extentHeight = kStartHeight;
    int32_t bodyRows = kBodyRows;
    int32_t descent = 0;
    SpriteFrame bgFrame;
    SpriteFrame bgFrameMirror;
    DrillerPart topCap;
    DrillerPart bottomCap;
    DrillerPart topPanel;
    DrillerPart midPanel;
    DrillerPart bottomPanel;
    std::array<SpriteFrame, 4> headFrames {};
    // Right upper, right lower, left upper, left lower.
    std::array<DrillerTread, 4> treads {};
    int32_t headFrame = 0;
    int32_t headTimer = 0;
    float jitterX = kJitter;
    float jitterY = kJitter;
    float lastDrawnX = 0.0f;
    float lastDrawnY = 0.0f;
    std::shared_ptr<Objects::GameObject> rider;

private:
    // The body's anchor between the previous and the current cell.
    Vec2f anchor(float alpha) const;
    // The servo stops: its sound, the loop released and a jolt scaled by the run's descent.
    void stop(float volume);
    void drawPart(DrillerPart& part, float elapsed, Vec2f at, Vec2f target);
    void stepTread(DrillerTread& tread, float elapsed, Vec2f motion);
    void throwChunks(const DrillerTread& tread, const WallGrip& grip);
};
