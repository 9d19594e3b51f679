#include "core/GameControl.h"

namespace {

GameControl* installed = nullptr;

} // namespace

GameControl& gameControl()
{
    static NullGameControl none;
    return installed ? *installed : none;
}

GameControl* installGameControl(GameControl* control)
{
    GameControl* previous = installed;
    installed = control;
    return previous;
}
