#pragma once
// The hash the game files a name under, as the tests write it: hashOf("walk") where the code under
// test keys by NameHash("walk").value.

#include "core/NameHash.h"

#include <cstdint>
#include <string_view>

inline uint32_t hashOf(std::string_view name) { return NameHash(name).value; }
