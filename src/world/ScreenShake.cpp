#include "world/ScreenShake.h"

#include "core/GameRandom.h"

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
    kicked.velocityY += minY + float(gameRand()) / kRandMax * (maxY - minY);
    kicked.velocityX += minX + float(gameRand()) / kRandMax * (maxX - minX);
}
