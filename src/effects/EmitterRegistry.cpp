/*
 * Keeps one factory per particle kind in an array that runs parallel to the table of names, so a
 * name's index in the table is also its factory's slot. Registration objects fill the slots
 * through registerKind, and create later finds the slot by name and calls what it holds. A bad
 * registration is fatal, while asking for a kind without a factory only logs a warning and gives
 * null.
 */
#include "effects/EmitterRegistry.h"

#include "core/FatalError.h"
#include "core/Log.h"

#include <string>

const std::array<const char*, kEmitterKindCount> emitterKindNames {"block_crumble", "object_crumble", "object_shatter",
    "object_mist", "flame", "froth", "spray", "floaty", "cash_fling", "chunk_fling", "spark_fling", "effect"};

namespace {

// The kind's index in the table; kEmitterKindCount for a name it does not hold.
size_t indexOf(std::string_view name)
{
    for (size_t i = 0; i < kEmitterKindCount; ++i)
        if (name == emitterKindNames[i])
            return i;
    return kEmitterKindCount;
}

} // namespace

EmitterRegistry& EmitterRegistry::instance()
{
    // Built on the first call, so a registration object in another file finds it ready whichever
    // static initialiser runs first.
    static EmitterRegistry registry;
    return registry;
}

void EmitterRegistry::registerKind(const char* name, EmitterFactory factory)
{
    const std::string label = name ? name : "";
    const size_t index = indexOf(label);
    if (index == kEmitterKindCount)
        fatalError("particle kind \"" + label + "\" is not in the kinds table");
    if (factories[index])
        fatalError("particle kind \"" + label + "\" is registered twice");
    factories[index] = factory;
}

bool EmitterRegistry::has(std::string_view name) const
{
    const size_t index = indexOf(name);
    // The bound is tested first because a miss gives an index one past the array.
    return index < kEmitterKindCount && factories[index];
}

size_t EmitterRegistry::registeredCount() const
{
    size_t count = 0;
    for (const EmitterFactory factory : factories)
        count += factory ? 1 : 0;
    return count;
}

std::shared_ptr<SSEParticleEmitter> EmitterRegistry::create(std::string_view name, const EmitterSpawn& spawn) const
{
    const size_t index = indexOf(name);
    if (index == kEmitterKindCount || !factories[index]) {
        logWarning("particles: kind \"" + std::string(name) + "\" has no factory; nothing was spawned");
        return nullptr;
    }
    return factories[index](spawn);
}

EmitterKindRegistration::EmitterKindRegistration(const char* name, EmitterFactory factory, EmitterRegistry& registry)
{
    registry.registerKind(name, factory);
}
