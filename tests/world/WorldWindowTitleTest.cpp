/*
 * Loads two stages and compares the recorded title calls, in order.
 */
#include "support/RecordingGameControl.h"
#include "world/World.h"

#include <gtest/gtest.h>

TEST(WorldWindowTitle, LoadingAStageNamesItsFileThroughTheGameControl)
{
    RecordingGameControl control;
    World world;
    world.loadLevel(nullptr, "mine02", "");
    // The title drops the folder and keeps an extension already given.
    world.loadLevel(nullptr, "levels/cave.gzip", "");
    EXPECT_EQ(control.calls, (std::vector<std::string> {"title mine02.dat", "title cave.gzip"}));
}
