#pragma once
// A fixture for tests of objects on a loaded stage: a user folder and a stage folder of the
// test's own, the sound, game-control and renderer doubles a loaded world reaches, and the stage
// "w1": four rows of air over two of ground, twenty cells wide, the player starting on the ground
// at (startCol, 3), the music kept. The recording a load starts is stopped when the test ends.

#include "objects/ObjectRecord.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

class World;

class GroundStageTest : public ::testing::Test
{
protected:
    static constexpr std::string_view kGroundMap = R"(
    ....................
    ....................
    ....................
    ....................
    ####################
    ####################
)";

    TempUserFolder user;
    StageFolder stages;
    RecordingSoundPlayer sound;
    RecordingGameControl control;
    RecordingRenderer renderer;

    void TearDown() override;

    // Writes "w1" with these objects (and another map of the same size, if given) and loads it into
    // the world.
    void loadGroundStage(World& world, const std::vector<ObjectRecord>& objects, uint32_t startCol = 2,
        std::string_view picture = kGroundMap);
    // One drawn frame of 16,666 µs with its logic tick.
    static void tickOnce(World& world);
};
