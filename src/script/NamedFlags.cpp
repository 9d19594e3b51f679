#include "script/NamedFlags.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

namespace {

// The world whose stage-local flags a "%" name reaches; null (with a warning) when no world is
// shown, in which case reads give 0 and writes are dropped.
World* flagWorld(const std::string& name)
{
    World* world = currentWorld();
    if (!world)
        logWarning("stage flag \"" + name + "\" used while no stage is running");
    return world;
}

// Runs `story` on the name of a saved story flag, or `stage` on the current world with the hash of
// a stage-local flag (0 when no world is shown).
template <typename Story, typename Stage> int32_t routeFlag(const std::string& name, Story story, Stage stage)
{
    std::string stripped = name;
    if (stripFlagScopePrefix(stripped))
        return story(stripped);
    World* world = flagWorld(name);
    return world ? stage(*world, NameHash(stripped).value) : 0;
}

} // namespace

bool stripFlagScopePrefix(std::string& name)
{
    if (!name.empty() && name.front() == '$') {
        name.erase(0, 1);
        return true;
    }
    if (!name.empty() && name.front() == '%') {
        name.erase(0, 1);
        return false;
    }
    return true;
}

int32_t getNamedFlag(const std::string& name)
{
    return routeFlag(
        name, [](const std::string& flag) { return gSaveGame.getFlag(flag); },
        [](World& world, uint32_t hash) { return world.localFlag(hash); });
}

void setNamedFlag(int32_t value, const std::string& name)
{
    routeFlag(
        name,
        [value](const std::string& flag) {
            gSaveGame.setFlag(flag, value);
            return value;
        },
        [value](World& world, uint32_t hash) {
            world.setLocalFlag(hash, value);
            return value;
        });
}

int32_t incrementNamedFlag(const std::string& name)
{
    return routeFlag(
        name, [](const std::string& flag) { return gSaveGame.incrementFlag(flag); },
        [](World& world, uint32_t hash) { return world.incrementLocalFlag(hash); });
}

int32_t decrementNamedFlag(const std::string& name)
{
    return routeFlag(
        name, [](const std::string& flag) { return gSaveGame.decrementFlag(flag); },
        [](World& world, uint32_t hash) { return world.decrementLocalFlag(hash); });
}

bool hasAutomapRelic() { return gSaveGame.getFlag("relic_automap") > 0; }
