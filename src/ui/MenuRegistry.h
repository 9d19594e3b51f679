#pragma once
// Makes the menu tasks by the game mode they run. Every menu registers its factory from a static
// initialiser in its own file in ui/menus/ (registerMenu below), which nothing else includes; the
// game controller asks for the menu of each mode when it builds its tasks. A mode without a menu
// gives none, and the controller then has no task for it. The process's registry is built on
// first use, so registration order does not matter; it lives until exit. Registration runs before
// main, everything else on the GUI thread.

#include "core/GameMode.h"
#include "core/GameTask.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

class MenuRegistry
{
public:
    using Factory = std::function<std::unique_ptr<GameTask>()>;

    // An empty registry. Tests make their own; the game uses instance().
    MenuRegistry() = default;

    static MenuRegistry& instance();

    // Stores the factory of the mode's menu, replacing one registered before.
    void registerMenu(GameMode mode, Factory factory);
    // A new menu task for the mode, or null when no menu is registered for it.
    std::unique_ptr<GameTask> create(GameMode mode) const;

    bool hasMenu(GameMode mode) const { return factories.contains(mode); }
    std::size_t menuCount() const { return factories.size(); }

private:
    std::map<GameMode, Factory> factories;
};

// Registers T, made with T(), as the menu of `mode`. For a static initialiser in the menu's file:
//     const bool kRegistered = registerMenu<EscMenu>(GameMode::EscMenu);
template <class T> bool registerMenu(GameMode mode, MenuRegistry& registry = MenuRegistry::instance())
{
    registry.registerMenu(mode, [] { return std::unique_ptr<GameTask>(std::make_unique<T>()); });
    return true;
}
