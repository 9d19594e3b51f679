#pragma once
// Animated coins thrown from a cell, optionally flying to the player at the end.
// Registered as "cash_fling"; reached through EmitterRegistry. GUI thread only.

#include "effects/ParticleEmitter.h"
#include "render/SpriteFrame.h"

#include <cstdint>

class CashFlingEmitter : public SSEParticleEmitter
{
public:
    CashFlingEmitter(uint32_t sheetHash, int32_t tileX, int32_t tileY, int32_t direction, int32_t coinKind, bool homing,
        int32_t count);
    void update(float frames, const ParticleScene& scene) override;
    bool isFinished() const override;
    void emitCoin(int32_t kind);
    void animateCoins();
    // The eight animation frames of coin kind k (0-5).
    static const SpriteFrame& coinFrame(int32_t kind, int32_t number);
    static constexpr int32_t kKinds = 6;

    float x = 0.0f;
    float y = 0.0f;
    float baseVx = 0.0f;
    float baseVy = 0.0f;
    uint8_t homing = 0;
    int32_t direction = 0;
    int32_t coinsLeft = 0;
    int32_t homingTimer = 80;
    int32_t coinKind = 0;
};
