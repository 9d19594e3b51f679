#pragma once
// The particle kinds by name: each decides how many particles it emits, when, from which piece of
// which image, with which velocities, lives, colours and pool; the base (effects/ParticleEmitter.h)
// steps, collides and draws them. Image ids address 32-pixel cells of a 1024 x 1024 sheet (column
// id % 32, row (id / 32) % 32); overlays come from the overlay region at y = 320 of the same sheet.
// Directions are TileDir codes (tiles/Block.h) as the callers pass them; 0 is none.
//
// Each kind's file in effects/emitters/ registers its factory under a name of the kinds table
// from a static initialiser (EmitterKindRegistration); everything else makes kinds only through
// here, from an EmitterSpawn. A name outside the table, or a second registration of one name,
// stops the program at start-up. Never changed after start-up; GUI thread only.

#include "effects/ParticleEmitter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Everything a kind may be made from; each kind reads the fields its constructor takes and ignores
// the rest.
struct EmitterSpawn
{
    uint32_t sheet = 0; // the NameHash of the sheet the pieces are cut from
    int32_t col = 0; // a cell, for the kinds placed at one (the coins: their tile position)
    int32_t row = 0;
    float x = 0.0f; // pixels, for the kinds placed at a point
    float y = 0.0f;
    int32_t direction = 0;
    uint16_t image = 0;
    bool collide = false;
    int32_t poolMode = 0; // mist: 0 high, 1 low, 2 either
    uint32_t colour = 0; // sparks: ARGB
    int32_t frames = 0; // spray: updates that emit, and pieces on each
    int32_t perFrame = 0;
    int32_t rounds = 0; // bubbles: updates that emit, and the range of bubbles on each
    int32_t minimum = 0;
    int32_t maximum = 0;
    float spreadX = 0.0f; // effect: the speed spreads
    float spreadY = 0.0f;
    int32_t count = 0; // effect: particles in all; coins: coins in all
    int32_t coinKind = 0;
    bool homing = false; // coins fly to the player at the end
};

using EmitterFactory = std::shared_ptr<SSEParticleEmitter> (*)(const EmitterSpawn& spawn);

constexpr size_t kEmitterKindCount = 12;
// The kinds table: every name a kind registers under.
extern const std::array<const char*, kEmitterKindCount> emitterKindNames;

class EmitterRegistry
{
public:
    // An empty registry over the kinds table. Tests make their own; the game uses instance().
    EmitterRegistry() = default;

    static EmitterRegistry& instance();

    // Stores the factory of a kind; a name outside the table or registered twice stops the program.
    void registerKind(const char* name, EmitterFactory factory);
    bool has(std::string_view name) const;
    // How many kinds have a factory.
    size_t registeredCount() const;
    // A new emitter of the kind, or null (with a warning) for a name that has no factory.
    std::shared_ptr<SSEParticleEmitter> create(std::string_view name, const EmitterSpawn& spawn) const;

private:
    std::array<EmitterFactory, kEmitterKindCount> factories {};
};

// One kind's registration, as a static object in the kind's own file in effects/emitters/:
//     const EmitterKindRegistration kRegistered("flame", [](const EmitterSpawn& s) { ... });
struct EmitterKindRegistration
{
    EmitterKindRegistration(
        const char* name, EmitterFactory factory, EmitterRegistry& registry = EmitterRegistry::instance());
};
