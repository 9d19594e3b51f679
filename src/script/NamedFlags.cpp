/*
 * Sends reads, writes and steps of a flag to the save game or to a stage's world, as the first
 * character of its name decides. Each of the four accessors hands routeFlag two callables, one per
 * store, and it runs one of them, or neither when a stage flag comes without a world.
 */
#include "script/NamedFlags.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "world/World.h"

namespace {

// Runs `story` on the name of a saved story flag, or `stage` on the world with the hash of a
// stage-local flag; without a world a stage flag warns and answers 0.
template <typename Story, typename Stage>
int32_t routeFlag(World* world, const std::string& name, Story story, Stage stage)
{
    // Stripping edits the string in place, so it works on a copy and the warning below can still
    // show the name as written.
    std::string stripped = name;
    if (stripFlagScopePrefix(stripped))
        return story(stripped);
    if (!world) {
        logWarning("stage flag \"" + name + "\" used while no stage is running");
        return 0;
    }
    return stage(*world, NameHash(stripped).value);
}

} // namespace

bool stripFlagScopePrefix(std::string& name)
{
    // One character goes at most: "$$a" becomes "$a" and stays a story flag. An empty name falls
    // through to the end and counts as a story flag too.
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

int32_t getNamedFlag(World* stage, const std::string& name)
{
    return routeFlag(
        stage, name, [](const std::string& flag) { return saveGame().getFlag(flag); },
        [](World& world, uint32_t hash) { return world.localFlag(hash); });
}

void setNamedFlag(World* stage, const std::string& name, int32_t value)
{
    // The callables return the value only because routeFlag needs an int32_t; it is discarded
    // here.
    routeFlag(
        stage, name,
        [value](const std::string& flag) {
            saveGame().setFlag(flag, value);
            return value;
        },
        [value](World& world, uint32_t hash) {
            world.setLocalFlag(hash, value);
            return value;
        });
}

int32_t incrementNamedFlag(World* stage, const std::string& name)
{
    return routeFlag(
        stage, name, [](const std::string& flag) { return saveGame().incrementFlag(flag); },
        [](World& world, uint32_t hash) { return world.incrementLocalFlag(hash); });
}

int32_t decrementNamedFlag(World* stage, const std::string& name)
{
    return routeFlag(
        stage, name, [](const std::string& flag) { return saveGame().decrementFlag(flag); },
        [](World& world, uint32_t hash) { return world.decrementLocalFlag(hash); });
}

bool hasAutomapRelic() { return saveGame().getFlag("relic_automap") > 0; }
