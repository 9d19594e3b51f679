#pragma once
// Loads the demo data folder's player sheets ("boar", "sboar", "hildi") with their frame events
// into the process's sprite registry, as the game does at start-up. The miners' animation clocks
// time idle animations and waiting requests by these sets, so a test of the miner's rules loads
// them itself rather than depend on which earlier test of the process did.

#include "characters/Miner.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

inline void loadPlayerSheets()
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    ASSERT_NE(data, nullptr) << "KESTRUNE_DATA_DIR names the built data folder";
    WorkingFolder here {data};
    Miner::registerFrameEvents();
}
