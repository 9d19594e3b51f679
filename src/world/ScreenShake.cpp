/*
 * Shakes the screen with a set of damped springs, one for each pair of stiffness and damping.
 * Impulses only add velocity; step then moves the springs and sums their positions into the offset
 * that getOffset returns. An impulse therefore shows from the next step on.
 */
#include "world/ScreenShake.h"

#include "core/GameRandom.h"

#include <algorithm>
#include <cmath>

// An unknown pair creates its spring here. Equal pairs share one spring, so their impulses add up.
ShakeSpring& ScreenShake::spring(float stiffness, float damping) { return springs[ShakeKey {stiffness, damping}]; }

void ScreenShake::impulse(float dx, float dy, float stiffness, float damping)
{
    ShakeSpring& kicked = spring(stiffness, damping);
    kicked.velocityX += dx;
    kicked.velocityY += dy;
}

void ScreenShake::randomImpulse(float minX, float maxX, float minY, float maxY, float stiffness, float damping)
{
    constexpr float kRandMax = float(kGameRandMax);
    ShakeSpring& kicked = spring(stiffness, damping);
    // A draw of 0 gives the minimum and kGameRandMax the maximum. Y is drawn before X; swapping
    // them would change the result for the same random sequence.
    kicked.velocityY += minY + float(gameRand()) / kRandMax * (maxY - minY);
    kicked.velocityX += minX + float(gameRand()) / kRandMax * (maxX - minX);
}

namespace {

// NaN is replaced first because std::clamp would pass it through, and it would then stay in the
// spring's velocity.
float within(float value, float low, float high) { return std::clamp(std::isnan(value) ? 0.0f : value, low, high); }

} // namespace

void ScreenShake::settlingRandomImpulse(float minX, float maxX, float minY, float maxY, float stiffness, float damping)
{
    const auto kick = [](float value) { return within(value, -kMaxKick, kMaxKick); };
    randomImpulse(kick(minX), kick(maxX), kick(minY), kick(maxY), within(stiffness, kMinStiffness, kMaxStiffness),
        within(damping, 0.0f, kMaxDamping));
}

// Magnitudes: the clamp needs a range whose low end is not above its high end.
void ScreenShake::setLimit(float x, float y) { limit = {std::fabs(x), std::fabs(y)}; }

void ScreenShake::reset()
{
    // The limit set by setLimit is kept.
    offset = {0.0f, 0.0f};
    rest = {0.0f, 0.0f};
    springs.clear();
}

void ScreenShake::step(unsigned elapsedMicros)
{
    offset = {0.0f, 0.0f};
    const float t = float(elapsedMicros) / kFrameMicros;
    for (auto& [key, s] : springs) {
        s.velocityX += (s.positionX - rest.first) * -key.stiffness;
        s.velocityY += (s.positionY - rest.second) * -key.stiffness;
        // Damping is per frame of kFrameMicros: 0.9 over two frames gives 0.81.
        const float damp = std::pow(key.damping, t);
        s.velocityX *= damp;
        s.velocityY *= damp;
        s.positionX += s.velocityX * t;
        s.positionY += s.velocityY * t;
        if (std::hypot(s.velocityX, s.velocityY) < kStopSpeed) {
            s.velocityX = 0.0f;
            s.velocityY = 0.0f;
        }
        // Snapping leaves the velocity alone, so a fast spring crossing the rest point keeps
        // moving.
        if (std::hypot(s.positionX - rest.first, s.positionY - rest.second) < kSnapDistance) {
            s.positionX = rest.first;
            s.positionY = rest.second;
        }
        // The limit holds for each spring, not for their sum.
        s.positionX = std::clamp(s.positionX, -limit.first, limit.first);
        s.positionY = std::clamp(s.positionY, -limit.second, limit.second);
        offset.first += s.positionX;
        offset.second += s.positionY;
    }
}

void ScreenShake::getOffset(float* x, float* y) const
{
    if (x)
        *x = offset.first;
    if (y)
        *y = offset.second;
}
