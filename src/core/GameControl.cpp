/*
 * Holds the one shared null controller, built when first asked for.
 */
#include "core/GameControl.h"

template <> GameControl& Current<GameControl>::standIn()
{
    static NullGameControl none;
    return none;
}
