#include "effects/GenericChunkEmitter.h"

#include <algorithm>

namespace {

// A fresh random fraction 0..1 of the particle stream.
float unit() { return float(particleRandom().next()) / 32767.0f; }

float between(float low, float high) { return low + unit() * (high - low); }

} // namespace

GenericChunkEmitter::GenericChunkEmitter(uint32_t sheetHash, const ChunkEmitterSettings& chosen, int32_t chosenPool)
    : SSEParticleEmitter(sheetHash, int32_t(std::clamp<uint32_t>(chosen.count, 1u, uint32_t(INT32_MAX / 2))))
    , settings(chosen)
    , pool(chosenPool)
{
    // A count of 0 would divide by zero and size empty pools: one chip is the least there is.
    settings.count = std::max<uint32_t>(settings.count, 1u);
}

void GenericChunkEmitter::update(float frames, const ParticleScene& scene)
{
    if (lastEmit < float(settings.duration)) {
        elapsed += frames;
        const uint32_t interval = settings.duration / settings.count;
        if (elapsed - lastEmit > float(interval)) {
            emit();
            lastEmit = elapsed;
        }
    }
    stepPools(frames, scene);
}

bool GenericChunkEmitter::isFinished() const
{
    // Throwing stops once a chip was thrown at or after the duration, with `elapsed` equal to it;
    // a strict comparison would never end an emitter whose last chip fell exactly on the duration.
    return elapsed >= float(settings.duration) && SSEParticleEmitter::isFinished();
}

void GenericChunkEmitter::emit()
{
    ParticleSpawn chip;
    if (settings.frameMode == 0) {
        const float dy = unit() * 24.0f;
        const float dx = unit() * 24.0f;
        chip.frame = kParticleSheet.makeFrame(
            settings.frameX + dx, settings.frameY + dy, kPieceSize / 2, kPieceSize / 2, kPieceSize, kPieceSize);
        chip.overlayU = (float(particleRand(4)) * 8.0f + settings.overlayX) / kParticleSheet.width;
        chip.overlayV = (float(particleRand(4)) * 8.0f + settings.overlayY) / kParticleSheet.height;
    } else {
        const int i = particleRand(4);
        const int j = particleRand(4);
        chip.frame = kParticleSheet.makeFrame(settings.frameX + kPieceSize * float(j),
            settings.frameY + kPieceSize * float(i), kPieceSize / 2, kPieceSize / 2, kPieceSize, kPieceSize);
    }
    chip.x = between(settings.xMin, settings.xMax);
    chip.y = between(settings.yMin, settings.yMax);
    chip.vx = between(settings.vxMin, settings.vxMax);
    chip.vy = between(settings.vyMin, settings.vyMax);
    chip.rotation = 0.0f;
    chip.spin = between(settings.vzMin, settings.vzMax);
    chip.ax = 0.0f;
    chip.ay = kGravity;
    chip.life = between(settings.lifeMin, settings.lifeMax);
    chip.colour = 0xFFFFFFFFu;
    chip.tag = 0;
    // A pool marks itself finished whenever a step finds nothing alive, which happens before the
    // first chip of a slow emitter is thrown; a pool that gains a chip is alive again.
    if (pool == kLowPool) {
        addLowParticle(chip);
        lowPool.finished = 0;
    } else {
        addHighParticle(chip);
        highPool.finished = 0;
    }
}
