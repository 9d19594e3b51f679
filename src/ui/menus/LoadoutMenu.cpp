#include "ui/menus/LoadoutMenu.h"

#include "ui/MenuRegistry.h"

namespace {
const bool kRegistered = registerMenu<LoadoutMenu>(GameMode::Loadout);
}
