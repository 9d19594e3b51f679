#pragma once
// The world's screen shake: damped springs keyed by (stiffness, damping), kicked by the logic tick
// (the player's stomp, the boss, scripts) and stepped once per drawn frame; the sum of their
// displacements is the offset the camera adds before the frame is drawn. Kicks with the same
// parameters add up on one spring, different kinds of shake overlap. Owned by its World; GUI thread
// only.

#include <map>
#include <utility>

struct ShakeKey
{
    float stiffness = 0.0f;
    // Per-frame velocity factor at 60 Hz (below 1 for a decaying shake).
    float damping = 0.0f;
    bool operator<(const ShakeKey& other) const
    {
        return std::pair(stiffness, damping) < std::pair(other.stiffness, other.damping);
    }
};

struct ShakeSpring
{
    float positionX = 0.0f;
    float positionY = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
};

class ScreenShake
{
public:
    // Largest displacement of one spring per axis, in pixels.
    static constexpr float kDefaultLimitX = 1280.0f;
    static constexpr float kDefaultLimitY = 720.0f;
    // A step's time unit: one 60 Hz frame.
    static constexpr float kFrameMicros = 16'666.0f;
    // Below this speed a spring stops; within this distance of rest it snaps there.
    static constexpr float kStopSpeed = 0.1f;
    static constexpr float kSnapDistance = 0.5f;
    // What a kick from data may ask for, so that every spring settles back: a stiffness in
    // [kMinStiffness, kMaxStiffness] (below, the spring pulls too weakly to bring the screen back
    // before it stops, and a negative one pushes it away ever faster; above, it overshoots further
    // each frame of a long step), a damping in [0, kMaxDamping] (from 1 up a spring never loses
    // speed) and kicks of at most kMaxKick pixels a frame either way. A value that is no number
    // counts as 0 before it is brought into its range.
    static constexpr float kMinStiffness = 0.05f;
    static constexpr float kMaxStiffness = 1.0f;
    static constexpr float kMaxDamping = 0.99f;
    static constexpr float kMaxKick = 100.0f;

    // The spring of that key; a missing one is made at rest.
    ShakeSpring& spring(float stiffness, float damping);
    // Adds (dx, dy) to the velocity of the spring of that key.
    void impulse(float dx, float dy, float stiffness, float damping);
    // A kick drawn from the game's 15-bit generator, y first: y in [minY, maxY], then x in
    // [minX, maxX].
    void randomImpulse(float minX, float maxX, float minY, float maxY, float stiffness, float damping);
    // The same with values from data, each first brought into the ranges above.
    void settlingRandomImpulse(float minX, float maxX, float minY, float maxY, float stiffness, float damping);
    void setLimit(float x, float y);
    // Offset and rest position back to 0 and every spring removed (a return to a checkpoint).
    void reset();
    // One frame: every spring, in key order, is pulled toward rest (a per-frame term that does not
    // scale), damped by damping^t and moved by velocity x t, where t is the frame's length in 60 Hz
    // frames; then stopped, snapped and clamped; the offset is the sum of the positions. Springs at
    // rest stay in the map.
    void step(unsigned elapsedMicros);
    void getOffset(float* x, float* y) const;
    float offsetX() const { return offset.first; }
    float offsetY() const { return offset.second; }
    const std::map<ShakeKey, ShakeSpring>& allSprings() const { return springs; }

private:
    std::map<ShakeKey, ShakeSpring> springs;
    std::pair<float, float> offset {0.0f, 0.0f};
    std::pair<float, float> rest {0.0f, 0.0f};
    std::pair<float, float> limit {kDefaultLimitX, kDefaultLimitY};
};
