/*
 * Checks how the world's camera picks a target cell from the player's step, holds that cell inside
 * the stage and glides its pixel position towards it. A small stage fakes one tick of movement by
 * placing the player on one cell and then setting another, after which the target is asked for.
 * The camera keeps the last target column, the idle look and the ease between calls, so several
 * tests make a first step just to set that state. The smoothing tests force a frame length, so no
 * real time is involved.
 */
#include "characters/Miner.h"
#include "support/StageEdit.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 100 x 50 stage whose camera may go down to row 44, with the player moved from one cell to
// another within the tick.
struct CameraStage
{
    World world;

    CameraStage()
    {
        world.tiles().resize(100, 50);
        world.camera().setMaxRow(44);
    }

    // `placeAt` makes the player's last and current cell agree; the setters after it change the
    // current one alone, and that difference is the step the camera reads. With equal cells the
    // player counts as idle.
    void step(int fromCol, int fromRow, int toCol, int toRow, int facing = 1)
    {
        Miner& p = world.player();
        p.placeAt(fromCol, fromRow);
        p.setCol(toCol);
        p.setRow(toRow);
        p.setFacing(facing);
    }

    // Asking is not a plain read: it switches the idle look on or off, may start the ease and
    // replaces the remembered column, so call it once per step.
    IntPoint target() { return world.camera().targetFromMiner(world.player(), world.stageSettings().cameraYOffset); }
};

TEST(WorldCamera, TargetFollowsTheStepAndLooksAhead)
{
    struct Row
    {
        const char* what;
        int fromCol, fromRow, toCol, toRow, facing;
        int yOffset;
        int expectCol, expectRow;
    };
    // A walk right from (49, 50) to (50, 50) chose the previous target (54, 50): a move without a
    // horizontal step keeps that column.
    const Row rows[] = {
        {"one cell right: four ahead", 20, 10, 21, 10, 1, 0, 25, 10},
        {"one cell left: three ahead", 20, 10, 19, 10, 2, 0, 16, 10},
        {"two cells right", 20, 10, 22, 10, 1, 0, 29, 10},
        {"camera offset added to the row", 20, 10, 21, 10, 1, -2, 25, 8},
        {"one row down keeps the column", 20, 10, 20, 11, 1, 0, 54, 11},
        {"a fall of two rows looks down as far again", 20, 10, 20, 12, 1, 0, 54, 14},
        {"a rise of two rows looks up as far again", 20, 10, 20, 8, 1, 0, 54, 6},
        {"diagonal keeps the column", 20, 10, 21, 11, 1, 0, 54, 11},
        {"idle facing right: two ahead", 20, 10, 20, 10, 1, 0, 22, 10},
        {"idle facing left: one ahead", 20, 10, 20, 10, 2, 0, 19, 10},
    };
    for (const Row& row : rows) {
        CameraStage stage;
        // The offset must be in the stage settings before `target()` is called, which passes it
        // on.
        editStage(stage.world, [&](StageSettings& settings) { settings.cameraYOffset = row.yOffset; });
        stage.step(49, 50, 50, 50);
        // The rows that expect column 54 rest on this value, 50 + 4, so the test stops here if it
        // is wrong.
        ASSERT_EQ(stage.target().x, 54);
        stage.step(row.fromCol, row.fromRow, row.toCol, row.toRow, row.facing);
        // The expected columns fit three per column stepped, plus one to the right: 22 + 3 * 2 + 1
        // = 29, but 19 - 3 = 16.
        const IntPoint t = stage.target();
        EXPECT_EQ(t.x, row.expectCol) << row.what;
        EXPECT_EQ(t.y, row.expectRow) << row.what;
    }
}

TEST(WorldCamera, IdleLookAheadStaysUntilThePlayerMovesMoreThanAColumnAway)
{
    CameraStage stage;
    // Idle and facing right looks two columns ahead, 30 + 2 = 32, and the steps below are measured
    // from this idle cell.
    stage.step(30, 10, 30, 10, 1);
    EXPECT_EQ(stage.target().x, 32);
    EXPECT_TRUE(stage.world.camera().isIdleLookOn());
    // Still idle, now facing left: the look began facing right and stays.
    stage.step(30, 10, 30, 10, 2);
    EXPECT_EQ(stage.target().x, 32);
    // One cell right: within a column of the idle cell, the look holds the column.
    stage.step(30, 10, 31, 10, 1);
    EXPECT_EQ(stage.target().x, 32);
    EXPECT_TRUE(stage.world.camera().isIdleLookOn());
    // A second cell right: two columns away, the look ends and the walk looks ahead.
    stage.step(31, 10, 32, 10, 1);
    EXPECT_EQ(stage.target().x, 36);
    EXPECT_FALSE(stage.world.camera().isIdleLookOn());
    // A queued step is not idle.
    stage.step(32, 10, 32, 10, 1);
    // The player stands still, but the queued step rules out the idle look. The column therefore
    // stays at the last 36 instead of becoming 32 + 2 = 34.
    stage.world.player().queueStep(MinerStep {});
    EXPECT_EQ(stage.target().x, 36);
    EXPECT_FALSE(stage.world.camera().isIdleLookOn());
}

TEST(WorldCamera, ATargetMoreThanThreeColumnsAwayEasesTheHorizontalStart)
{
    CameraStage stage;
    stage.step(30, 10, 31, 10);
    EXPECT_EQ(stage.target().x, 35);
    EXPECT_EQ(stage.world.camera().easeX(), 10.0f) << "from the first target (0, 0)";
    // Smoothing spends the ease, one per 60 Hz frame.
    stage.world.camera().setCellUnclamped(35, 10);
    stage.world.forceFrame(false, 16'666);
    // Ten frames use up an ease of 10; the two more leave a margin before the check for exactly
    // zero.
    for (int frame = 0; frame < 12; ++frame)
        stage.world.camera().smooth(stage.world.frameMicros());
    ASSERT_EQ(stage.world.camera().easeX(), 0.0f);
    stage.step(31, 10, 32, 10);
    EXPECT_EQ(stage.target().x, 36);
    EXPECT_EQ(stage.world.camera().easeX(), 0.0f) << "one column further is no long turn";
    // From target 36 the turn leads to 31 - 3 = 28, which is 8 columns and so more than the three
    // that go without an ease.
    stage.step(32, 10, 31, 10);
    EXPECT_EQ(stage.target().x, 28);
    EXPECT_EQ(stage.world.camera().easeX(), 10.0f) << "turning round moves the target by 8";
}

TEST(WorldCamera, SetCameraCellClampsIntoTheMarginsAndSnaps)
{
    struct Row
    {
        int col, row;
        int expectCol, expectRow;
    };
    // On this 100 x 50 stage the column is held in 10..90 and the row in 6..44, so (95, 60)
    // becomes (90, 44). The last row shows that cells near the lower end of the int range are
    // clamped without wrapping round.
    const Row rows[] = {
        {3, 2, 10, 6},
        {50, 20, 50, 20},
        {89, 44, 89, 44},
        {90, 45, 90, 44},
        {95, 60, 90, 44},
        {-2000000000, -2000000000, 10, 6},
    };
    for (const Row& row : rows) {
        CameraStage stage;
        stage.world.camera().setCell(row.col, row.row);
        const std::string what = std::to_string(row.col) + "," + std::to_string(row.row);
        EXPECT_EQ(stage.world.camera().targetCell().x, row.expectCol) << what;
        EXPECT_EQ(stage.world.camera().targetCell().y, row.expectRow) << what;
        // The previous cell follows at once, and so do the pixels below, 32 to a cell: column 50
        // stands at 1600. Nothing is left to glide over.
        EXPECT_EQ(stage.world.camera().previousCell().x, row.expectCol) << what;
        int x = 0;
        int y = 0;
        stage.world.camera().pixelPosition(&x, &y);
        EXPECT_EQ(x, row.expectCol * 32) << what;
        EXPECT_EQ(y, row.expectRow * 32) << what;
    }
}

TEST(WorldCamera, ActiveAreaIsTheLookedAtCellWithItsMargins)
{
    CameraStage stage;
    stage.world.camera().setCell(30, 20);
    // The offset shifts the looked-at row, not the column: 20 + 3 = 23 with 6 rows either way
    // gives 17..29, while column 30 with 10 either way gives 20..40.
    stage.world.camera().setLookOffset(3);
    const IntRect area = stage.world.camera().activeArea();
    EXPECT_EQ(area.x0, 20);
    EXPECT_EQ(area.x1, 40);
    EXPECT_EQ(area.y0, 17);
    EXPECT_EQ(area.y1, 29);
}

TEST(WorldCamera, SmoothingDividesTheDistanceByTiers)
{
    struct Row
    {
        const char* what;
        float dx, dy; // camera minus target, pixels
        uint64_t micros;
        float expectDx, expectDy; // afterwards
        bool stillMoving;
    };
    constexpr float kEaseX = 0.9f; // 1 - 10 / 100 on the first frame
    constexpr float kEaseY = 0.96f; // 1 - 4 / 100
    const float f2 = 33'332.0f / 16'666.0f;
    // What is left is the distance less frames * distance / divisor * ease: 100 - 100 / 32 * 0.9 =
    // 97.19. In the overshoot rows 55,555 us count as 3.33 frames, a move of about 3 pixels. From
    // 2 that passes the target and snaps, from -2 it ends just over a pixel beyond and keeps
    // moving.
    const Row rows[] = {
        {"500 px: divisor 22", 500.0f, 0.0f, 16'666, 500.0f - 500.0f / 22.0f * kEaseX, 0.0f, true},
        {"20 px: about a pixel a frame", -20.0f, 0.0f, 16'666, -20.0f + kEaseX, 0.0f, true},
        {"100 px: divisor 32", 100.0f, -100.0f, 16'666, 100.0f - 100.0f / 32.0f * kEaseX,
            -100.0f + 100.0f / 32.0f * kEaseY, true},
        {"beyond 1024 px the divisor is 2", 3000.0f, 0.0f, 16'666, 3000.0f - 3000.0f / 2.0f * kEaseX, 0.0f, true},
        {"vertical divisor at least 4", 0.0f, 2000.0f, 16'666, 0.0f, 2000.0f - 2000.0f / 4.0f * kEaseY, true},
        {"a double frame goes twice as far", 100.0f, 0.0f, 33'332, 100.0f - f2 * 100.0f / 32.0f * kEaseX, 0.0f, true},
        {"within a pixel snaps", 0.6f, -0.6f, 16'666, 0.0f, 0.0f, false},
        {"overshoot from the right snaps", 2.0f, 0.0f, 55'555, 0.0f, 0.0f, false},
        {"overshoot from the left does not", -2.0f, 0.0f, 55'555, -2.0f + 55'555.0f / 16'666.0f * kEaseX, 0.0f, true},
    };
    for (const Row& row : rows) {
        CameraStage stage;
        stage.world.camera().setCell(30, 20);
        stage.world.camera().setCellUnclamped(31, 21); // a new target: smoothing starts
        const float tx = 31 * 32.0f;
        const float ty = 21 * 32.0f;
        // The pixels are set after both cells, because `setCell` snaps them to its own cell.
        stage.world.camera().setPixelPosition(tx + row.dx, ty + row.dy);
        stage.world.forceFrame(false, row.micros);
        stage.world.camera().smooth(stage.world.frameMicros());
        EXPECT_NEAR(stage.world.camera().pixelX() - tx, row.expectDx, 1e-3f) << row.what;
        EXPECT_NEAR(stage.world.camera().pixelY() - ty, row.expectDy, 1e-3f) << row.what;
        EXPECT_EQ(stage.world.camera().isMoving(), row.stillMoving) << row.what;
    }
}

TEST(WorldCamera, SmoothingRunsFromANewTargetUntilItArrives)
{
    CameraStage stage;
    stage.world.camera().setCell(30, 20);
    stage.world.forceFrame(false, 16'666);
    stage.world.camera().smooth(stage.world.frameMicros());
    EXPECT_FALSE(stage.world.camera().isMoving()) << "no new target, no smoothing";
    stage.world.camera().setCellUnclamped(40, 20);
    int frames = 0;
    // The bound turns a camera that does not arrive into a failed check instead of an endless
    // loop.
    while (frames < 500) {
        stage.world.camera().smooth(stage.world.frameMicros());
        ++frames;
        if (!stage.world.camera().isMoving())
            break;
    }
    ASSERT_LT(frames, 500);
    // Exact equality holds because the last pixel is snapped, not approached.
    EXPECT_EQ(stage.world.camera().pixelX(), 40 * 32.0f);
    EXPECT_EQ(stage.world.camera().easeX(), 0.0f);
}

} // namespace
