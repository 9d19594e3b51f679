#pragma once
// The table of every behaviour name a tile definition may use: whether it is an action or a
// reaction, the class it makes, the family that class belongs to and the fixed parameters its
// registration gives. Registrations take their parameters from here (BlockRegistry.h), so a name
// and its parameters are written once. Constant data; any thread.

#include <cstdint>
#include <span>
#include <string_view>

enum class BlockKind : uint8_t
{
    Action,
    Reaction,
};

// The families that register their behaviours together.
enum class BlockFamily : uint8_t
{
    Core,
    Falling,
    Crumbling,
    Phase,
    Laser,
    Piston,
    HoverSlidePop,
    Lava,
    Gas,
    Roots,
};

// Up to two constant parameters of a registration; unused ones are 0.
struct BlockParams
{
    int32_t first = 0;
    int32_t second = 0;
};

struct BlockBehaviourRow
{
    const char* name;
    BlockKind kind;
    const char* className;
    BlockFamily family;
    BlockParams params;
};

// Every row, "default" excluded (the registry enters it itself).
std::span<const BlockBehaviourRow> blockBehaviourTable();
// The row of a name (exact, case-sensitive), or null.
const BlockBehaviourRow* findBlockBehaviour(std::string_view name);
