#pragma once
// The target text every level-transition object carries: where a door, an exit or a shrine leads
// (a stage name, or a stage name, "?" and an entry name), or an entry portal's own name. A plain
// base beside the object's class; the stage loader finds arrival points through it.

#include <string>

namespace Objects {

struct BaseDoor
{
    std::string target;
};

} // namespace Objects
