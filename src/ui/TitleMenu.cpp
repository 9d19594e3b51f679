#include "ui/TitleMenu.h"

TitleMenu::TitleMenu() { hudShown = 0; }

void TitleMenu::handleMenuButtons() { }
