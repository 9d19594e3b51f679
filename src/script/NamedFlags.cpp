#include "core/NamedFlags.h"

#include "core/GameCore.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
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
    std::string stripped = name;
    if (stripFlagScopePrefix(stripped))
        return gSaveGame.getFlag(stripped.c_str());
    World* world = flagWorld(name);
    return world ? world->localFlag(NameHash(stripped).value) : 0;
}

void setNamedFlag(int32_t value, const std::string& name)
{
    std::string stripped = name;
    if (stripFlagScopePrefix(stripped)) {
        gSaveGame.setFlag(stripped.c_str(), value);
        return;
    }
    if (World* world = flagWorld(name))
        world->setLocalFlag(NameHash(stripped).value, value);
}

int32_t incrementNamedFlag(const std::string& name)
{
    std::string stripped = name;
    if (stripFlagScopePrefix(stripped))
        return gSaveGame.incrementFlag(stripped.c_str());
    World* world = flagWorld(name);
    return world ? world->incrementLocalFlag(NameHash(stripped).value) : 0;
}

int32_t decrementNamedFlag(const std::string& name)
{
    std::string stripped = name;
    if (stripFlagScopePrefix(stripped))
        return gSaveGame.decrementFlag(stripped.c_str());
    World* world = flagWorld(name);
    return world ? world->decrementLocalFlag(NameHash(stripped).value) : 0;
}

bool hasAutomapRelic() { return gSaveGame.getFlag("relic_automap") > 0; }
