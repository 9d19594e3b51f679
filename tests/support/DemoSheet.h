#pragma once
// Loads a sprite sheet and its animation set from the build's demo data folder (KESTRUNE_DATA_DIR)
// into the process's sprite registry, where it stays for the rest of the test run. For tests that
// draw or animate with the demo pictures; call it from SetUpTestSuite.

#include "render/SpriteRegistry.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

inline void loadDemoSheet(const char* name)
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    ASSERT_NE(data, nullptr) << "KESTRUNE_DATA_DIR names the demo data folder";
    WorkingFolder here {data};
    getSpriteRegistry().load(name);
}
