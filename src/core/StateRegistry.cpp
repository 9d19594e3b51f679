/*
 * Keeps state kinds in one map shared by registration and creation, which looks an id up and calls
 * the function stored under it.
 */
#include "core/StateRegistry.h"

#include "core/Log.h"

#include <string>

std::map<uint32_t, StateFactory>& stateFactoryMap()
{
    static std::map<uint32_t, StateFactory> map;
    return map;
}

bool registerState(uint32_t id, StateFactory factory)
{
    stateFactoryMap()[id] = factory;
    return true;
}

std::unique_ptr<State> createState(uint32_t id)
{
    const auto& map = stateFactoryMap();
    const auto found = map.find(id);
    // An id can be registered with a null factory, which must not be called.
    if (found == map.end() || found->second == nullptr) {
        logWarning("createState: no state kind is registered under id " + std::to_string(id));
        return nullptr;
    }
    return found->second();
}
