/*
 * Writes a small stage, loads it by name into a world and advances that world by forcing one frame
 * before each tick.
 */
#include "support/GroundStageTest.h"

#include "input/InputManager.h"
#include "world/LevelHeader.h"
#include "world/World.h"

void GroundStageTest::TearDown() { (void)gameplayInput().stopRecording(); }

void GroundStageTest::loadGroundStage(
    World& world, const std::vector<ObjectRecord>& objects, uint32_t startCol, std::string_view picture)
{
    LevelHeader header;
    header.startCol = startCol;
    // Counting from 0, row 3 is the last row of air, directly above the ground in row 4.
    header.startRow = 3;
    header.music = LevelHeader::kMusicKeep;
    stages.writeLevel("w1.dat", levelBytes(header, picture, objects));
    world.loadLevel(nullptr, "w1", nullptr);
}

void GroundStageTest::tickOnce(World& world)
{
    world.forceFrame(true, 16'666);
    world.tick();
}
