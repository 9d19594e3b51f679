#pragma once
// A stage that is not played, for tests that make objects only to read or write their fields, as
// the editor's map holds what it opens: one for the process, and nothing ever joins its list.

#include "world/BaseWorld.h"

inline BaseWorld& scratchStage()
{
    static BaseWorld stage;
    return stage;
}
