#pragma once
// The world's screen shake: damped springs keyed by (stiffness, damping), kicked by the logic tick
// (the player's stomp, the boss, scripts) and summed into an offset that the camera adds. Owned by
// its World; GUI thread only.
// Minimal form: the springs take their kicks and keep them; stepping them per frame and the offset
// come with the world's camera and drawing passes.

#include <map>
#include <utility>

struct ShakeKey
{
    float stiffness = 0.0f;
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
    // The spring of that key; a missing one is made at rest.
    ShakeSpring& spring(float stiffness, float damping);
    // Adds (dx, dy) to the velocity of the spring of that key.
    void impulse(float dx, float dy, float stiffness, float damping);
    // A kick drawn from the game's random generator, y first: y in [minY, maxY], then x in
    // [minX, maxX].
    void randomImpulse(float minX, float maxX, float minY, float maxY, float stiffness, float damping);
    // Removes every spring.
    void reset() { springs.clear(); }
    const std::map<ShakeKey, ShakeSpring>& allSprings() const { return springs; }

private:
    std::map<ShakeKey, ShakeSpring> springs;
};
