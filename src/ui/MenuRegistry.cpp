/*
 * Keeps one factory per mode in a map and runs it again for each menu that is asked for.
 */
#include "ui/MenuRegistry.h"

MenuRegistry& MenuRegistry::instance()
{
    static MenuRegistry registry;
    return registry;
}

void MenuRegistry::registerMenu(GameMode mode, Factory factory) { factories[mode] = std::move(factory); }

std::unique_ptr<GameTask> MenuRegistry::create(GameMode mode) const
{
    const auto it = factories.find(mode);
    return it != factories.end() ? it->second() : nullptr;
}
