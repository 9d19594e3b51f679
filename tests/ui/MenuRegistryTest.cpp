// The menu registry: a menu per mode, made fresh on each request, replaced by a later
// registration, and the process registry holding the menus linked into the program.
#include "ui/MenuRegistry.h"

#include "ui/menus/EscMenu.h"
#include "ui/menus/LoadoutMenu.h"

#include <gtest/gtest.h>

namespace {

// FirstMenu and SecondMenu add nothing to GameTask. They differ only in type, so a dynamic_cast
// shows which registration made a menu.
struct FirstMenu : GameTask
{
};
struct SecondMenu : GameTask
{
};

} // namespace

TEST(MenuRegistryTest, EachModeMakesAFreshMenuOfItsLatestRegistration)
{
    MenuRegistry registry;
    EXPECT_EQ(registry.create(GameMode::EscMenu), nullptr);
    registerMenu<FirstMenu>(GameMode::EscMenu, registry);
    // Both menus are held at once, so unequal addresses prove two objects; a menu already freed
    // could have its address reused.
    const auto a = registry.create(GameMode::EscMenu);
    const auto b = registry.create(GameMode::EscMenu);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(dynamic_cast<FirstMenu*>(a.get()), nullptr);
    EXPECT_EQ(registry.create(GameMode::Loadout), nullptr) << "another mode has no menu";

    // The mode is the key: registering EscMenu again swaps the maker, so the count checked below
    // stays 1 rather than growing to 2.
    registerMenu<SecondMenu>(GameMode::EscMenu, registry);
    EXPECT_NE(dynamic_cast<SecondMenu*>(registry.create(GameMode::EscMenu).get()), nullptr);
    EXPECT_EQ(registry.menuCount(), 1u);
}

TEST(MenuRegistryTest, TheProcessRegistryHoldsThePauseAndLoadoutMenus)
{
    const MenuRegistry& registry = MenuRegistry::instance();
    EXPECT_NE(dynamic_cast<EscMenu*>(registry.create(GameMode::EscMenu).get()), nullptr);
    EXPECT_NE(dynamic_cast<LoadoutMenu*>(registry.create(GameMode::Loadout).get()), nullptr);
    // These modes must have no menu, and the count of two below also rules out a registration
    // under a mode left off this list.
    for (GameMode mode : {GameMode::Loading, GameMode::Play, GameMode::WorldMapView, GameMode::MapEditor,
             GameMode::WorldMapEditor, GameMode::Title})
        EXPECT_FALSE(registry.hasMenu(mode)) << int(mode);
    EXPECT_EQ(registry.menuCount(), 2u);
}
