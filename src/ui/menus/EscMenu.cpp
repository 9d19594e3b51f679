#include "ui/menus/EscMenu.h"

#include "ui/MenuRegistry.h"

namespace {
const bool kRegistered = registerMenu<EscMenu>(GameMode::EscMenu);
}
