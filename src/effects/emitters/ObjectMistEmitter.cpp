/*
 * Cuts a tile image into a 3 x 3 grid of translucent pieces and sends each one to a pool chosen by
 * the pool mode. It takes over the cell, direction and image handling of the block crumble emitter
 * and replaces just its emit().
 */
#include "effects/emitters/ObjectMistEmitter.h"

#include "effects/EmitterRegistry.h"
#include "effects/emitters/EmitterCommon.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>

using namespace EmitterCommon;

namespace {
const EmitterKindRegistration kObjectMistEmitterRegistered(
    "object_mist", [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        // This kind is placed by cell, so it takes col and row from the spawn record, not the
        // pixel position.
        return std::make_shared<ObjectMistEmitter>(s.sheet, s.col, s.row, s.direction, s.image, s.poolMode);
    });
} // namespace

ObjectMistEmitter::ObjectMistEmitter(
    uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, int32_t poolMode)
    : BlockCrumbleEmitter(sheetHash, col, row, direction, imageId, false)
    , poolMode(poolMode)
{
}

void ObjectMistEmitter::addByMode(const ParticleSpawn& spawn)
{
    switch (poolMode) {
    case 0:
        addHighParticle(spawn);
        break;
    case 1:
        addLowParticle(spawn);
        break;
    case 2:
        // The draw is made afresh for each piece, so one tile can end up split between the two
        // pools.
        if (particleRand(2) == 0)
            addHighParticle(spawn);
        else
            addLowParticle(spawn);
        break;
    default:
        break;
    }
}

void ObjectMistEmitter::emit(const ParticleScene& /*scene*/)
{
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            ParticleSpawn s = defaultSpawn();
            // Cells are 32 pixels wide: column 3 starts at 96, and the table adds the offset of
            // the piece inside the cell.
            s.x = 32.0f * float(col) + kPlace[i];
            s.y = 32.0f * float(row) + kPlace[j];
            s.frame = piece(imageId, kSource[i], kSource[j], 16.0f);
            setOverlay(s, 32.0f + 16.0f * r(2), kOverlayRow + 16.0f * r(2));
            mistVelocity(s, direction, j);
            // The top byte is the alpha: 0x70 is 112 of 255, a little under half opaque.
            s.colour = 0x70FFFFFFu;
            s.life = r(30) + 50.0f;
            addByMode(s);
        }
    }
}
