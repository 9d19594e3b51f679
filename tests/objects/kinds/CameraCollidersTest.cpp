// The camera blocker and colliders: the push of every mode as a table of cases, colliders pushing
// one after another, the flagged collider's switch, a disabled collider, the stored field
// order and the values a short blob leaves, and a loaded stage whose camera a blocker holds.
#include "objects/kinds/CameraColliders.h"

#include "characters/Miner.h"
#include "core/ByteIO.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/GroundStageTest.h"
#include "support/ObjectStage.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ObjectType kBlockerKind = 17;

// 64 columns by 40 rows of air over a floor, so the camera's margins never get in the way.
std::string openMap()
{
    std::string picture;
    for (int row = 0; row < 40; ++row)
        picture += std::string(64, row == 39 ? '#' : '.') + "\n";
    return picture;
}

struct PushCase
{
    const char* what;
    int32_t mode;
    bool alwaysBlock;
    IntPoint player;
    IntPoint camera;
    IntPoint expected;
};

} // namespace

TEST(CameraColliders, EachModeMovesTheTargetOutOfTheRectangle)
{
    // A 4 x 4 collider at (40, 20); the camera at (33, 20) sees columns 23 to 43 and rows 14 to
    // 26, so it overlaps. Right lands the area's left edge on 44 (+21), left its right edge on 40
    // (-3), down its top on 24 (+10), up its bottom on 20 (-6).
    const PushCase cases[] = {
        {"right only, player right of the top-left", CameraCollider::PushRightOnly, false, {45, 22}, {33, 20},
            {54, 20}},
        {"right only, player left of it", CameraCollider::PushRightOnly, false, {38, 22}, {33, 20}, {33, 20}},
        {"right only, always", CameraCollider::PushRightOnly, true, {38, 22}, {33, 20}, {54, 20}},
        {"left only, player left", CameraCollider::PushLeftOnly, false, {39, 22}, {33, 20}, {30, 20}},
        {"left only, player on the column", CameraCollider::PushLeftOnly, false, {40, 22}, {33, 20}, {33, 20}},
        {"up only, player above", CameraCollider::PushUpOnly, false, {42, 19}, {33, 20}, {33, 14}},
        {"up only, player on the row", CameraCollider::PushUpOnly, false, {42, 20}, {33, 20}, {33, 20}},
        {"down only, player below", CameraCollider::PushDownOnly, false, {42, 21}, {33, 20}, {33, 30}},
        {"down only, always", CameraCollider::PushDownOnly, true, {42, 5}, {33, 20}, {33, 30}},
        {"horizontal, player on the left column", CameraCollider::BlockHorizontal, false, {40, 30}, {33, 20}, {54, 20}},
        {"horizontal, player left of it", CameraCollider::BlockHorizontal, false, {39, 30}, {33, 20}, {30, 20}},
        {"vertical, player on the top row", CameraCollider::BlockVertical, false, {60, 20}, {33, 20}, {33, 14}},
        {"vertical, player below the top row", CameraCollider::BlockVertical, false, {60, 21}, {33, 20}, {33, 30}},
        {"out, player at the centre", CameraCollider::PushOut, false, {42, 22}, {33, 20}, {33, 14}},
        {"out, player far left", CameraCollider::PushOut, false, {30, 23}, {33, 20}, {30, 20}},
        {"out, player far right", CameraCollider::PushOut, false, {50, 25}, {33, 20}, {54, 20}},
        {"out, player below", CameraCollider::PushOut, false, {43, 30}, {33, 20}, {33, 30}},
        {"unknown mode", 7, true, {45, 22}, {33, 20}, {33, 20}},
        {"no overlap: area ends at column 40", CameraCollider::PushRightOnly, true, {45, 22}, {30, 20}, {30, 20}},
        {"no overlap: area starts at column 44", CameraCollider::PushLeftOnly, true, {45, 22}, {54, 20}, {54, 20}},
    };
    ObjectStage stage(openMap());
    auto collider = std::make_shared<CameraCollider>(40, 20);
    collider->areaWidth = 4;
    collider->areaHeight = 4;
    stage.insert(kObjectCameraCollide, collider);
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.what);
        collider->pushMode = c.mode;
        collider->alwaysBlock = c.alwaysBlock;
        stage.placePlayer(c.player.x, c.player.y);
        stage.world.camera().setCellUnclamped(c.camera.x, c.camera.y);
        collider->pushCamera();
        EXPECT_EQ(stage.world.camera().targetCell(), c.expected);
    }
}

TEST(CameraColliders, PushOutRoundsTheCentreTowardZeroAndTheLookOffsetStays)
{
    ObjectStage stage(openMap());
    // Columns -5 to -1 (x0 = -5, x1 = 0), row 10: the centre is (-5 / 2, 21 / 2) = (-2, 10) with
    // divisions toward zero. A player at (-2, 10) is then no distance from it on either axis and
    // the area goes up; a centre rounded down (-3) would send it right.
    auto collider = std::make_shared<CameraCollider>(-5, 10);
    collider->areaWidth = 5;
    collider->areaHeight = 1;
    stage.insert(kObjectCameraCollide, collider);
    stage.placePlayer(-2, 10);
    stage.world.camera().setLookOffset(3);
    stage.world.camera().setCellUnclamped(5, 5);
    // The area is (5, 8) +- (10, 6): columns -5 to 15, rows 2 to 14; up lands its bottom on 10.
    collider->pushCamera();
    EXPECT_EQ(stage.world.camera().targetCell(), IntPoint(5, 1));
    EXPECT_EQ(stage.world.camera().activeArea().y0, -2); // the look offset still applies
}

TEST(CameraColliders, TheWorldPushesInListOrderThenClamps)
{
    ObjectStage stage(openMap());
    stage.placePlayer(30, 20);
    // The first pushes the area right off columns 10-11; the second, at the area's new right
    // edge, pushes it back left, from where the first left it.
    auto first = std::make_shared<CameraCollider>(10, 18);
    first->areaWidth = 2;
    first->areaHeight = 4;
    first->pushMode = CameraCollider::PushRightOnly;
    auto second = std::make_shared<CameraCollider>(40, 18);
    second->areaWidth = 2;
    second->areaHeight = 4;
    second->pushMode = CameraCollider::PushLeftOnly;
    second->alwaysBlock = true;
    for (const auto& collider : {first, second}) {
        stage.insert(kObjectCameraCollide, collider);
        stage.world.objects().addCameraCollider(collider);
    }
    stage.world.camera().setCellUnclamped(15, 20); // columns 5 to 25
    stage.world.objects().pushCamera();
    // First: +7 to column 22 (columns 12 to 32); the second does not reach the area. With the
    // second moved to column 30 it overlaps only where the first left the area: 2 to the left.
    EXPECT_EQ(stage.world.camera().targetCell(), IntPoint(22, 20));
    second->setCol(30);
    stage.world.camera().setCellUnclamped(15, 20);
    stage.world.objects().pushCamera();
    EXPECT_EQ(stage.world.camera().targetCell(), IntPoint(20, 20)); // 22 + (30 - 32)

    // A push past the map's side stops at the margin after the world's clamp.
    first->setCol(0);
    first->areaWidth = 62;
    stage.world.camera().setCellUnclamped(15, 20);
    stage.world.objects().pushCamera();
    stage.world.camera().clampTarget();
    EXPECT_EQ(stage.world.camera().targetCell().x, 64 - WorldCamera::kMarginColumns);
}

TEST(CameraColliders, TheFlaggedColliderFollowsItsFlagAndADisabledOneDoesNothing)
{
    ObjectStage stage(openMap());
    auto flagged = std::make_shared<CameraFlaggedCollider>(40, 20);
    stage.insert(kObjectCameraFlaggedCollide, flagged);
    EXPECT_FALSE(flagged->enabled); // a new one starts off
    flagged->flagName = "%cam";
    flagged->threshold = 1;
    flagged->lessThan = true;
    flagged->reset();
    EXPECT_TRUE(flagged->enabled); // 0 < 1
    setNamedFlag(&stage.world, "%cam", 1);
    flagged->update();
    EXPECT_FALSE(flagged->enabled);
    flagged->lessThan = false;
    flagged->update();
    EXPECT_TRUE(flagged->enabled); // 1 >= 1
    setNamedFlag(&stage.world, "%cam", -5);
    flagged->update();
    EXPECT_FALSE(flagged->enabled); // signed: -5 < 1
    // Without a flag name the stored value stays.
    flagged->flagName.clear();
    flagged->enabled = true;
    flagged->update();
    EXPECT_TRUE(flagged->enabled);

    // A plain collider that starts disabled does nothing until it is switched on (the script
    // command "ModifyCameraCollider" does that by its name).
    auto plain = std::make_shared<CameraCollider>(40, 20);
    plain->enabled = false;
    plain->areaWidth = 4;
    plain->pushMode = CameraCollider::PushRightOnly;
    plain->alwaysBlock = true;
    stage.insert(kObjectCameraCollide, plain);
    stage.world.camera().setCellUnclamped(33, 20);
    plain->pushCamera();
    EXPECT_EQ(stage.world.camera().targetCell().x, 33);
    plain->enabled = true;
    plain->pushCamera();
    EXPECT_EQ(stage.world.camera().targetCell().x, 54);
}

TEST(CameraColliders, BlobsFollowTheStoredOrderAndShortBlobsKeepDefinedValues)
{
    Bytes blob;
    ByteWriter w(blob);
    w.write(uint8_t(1)); // enabled
    w.write(int32_t(6));
    w.write(int32_t(3));
    w.writeCString("%f");
    w.write(int32_t(-2)); // threshold
    w.write(uint8_t(1)); // lessThan
    w.write(int32_t(4)); // push mode
    w.write(uint8_t(1)); // always block
    ObjectStage stage(openMap());
    auto& registry = ObjectTypeRegistry::instance();
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(registry.createFromProperties(stage.world, kObjectCameraFlaggedCollide, 1, 2, blob, made, false));
    const auto flagged = std::dynamic_pointer_cast<CameraFlaggedCollider>(made);
    ASSERT_NE(flagged, nullptr);
    EXPECT_TRUE(flagged->enabled);
    EXPECT_EQ(flagged->areaWidth, 6);
    EXPECT_EQ(flagged->areaHeight, 3);
    EXPECT_EQ(flagged->flagName, "%f");
    EXPECT_EQ(flagged->threshold, -2);
    EXPECT_TRUE(flagged->lessThan);
    EXPECT_EQ(flagged->pushMode, 4);
    EXPECT_TRUE(flagged->alwaysBlock);
    EXPECT_TRUE(flagged->occupies(6, 4));
    EXPECT_FALSE(flagged->occupies(7, 4));

    // The plain collider stores its name between the size and the push mode.
    CameraCollider plain(0, 0);
    plain.name = "gate";
    plain.pushMode = 5;
    Bytes stored = objectBlob(plain);
    ByteReader r(stored);
    uint8_t enabled = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string name;
    int32_t mode = 0;
    ASSERT_TRUE(r.read(enabled) && r.read(width) && r.read(height) && r.readCString(name) && r.read(mode));
    EXPECT_EQ(name, "gate");
    EXPECT_EQ(mode, 5);

    // Blobs that end at once leave the members no blob filled at their defined values.
    ASSERT_TRUE(registry.createFromProperties(stage.world, kObjectCameraFlaggedCollide, 0, 0, {}, made, false));
    EXPECT_EQ(dynamic_cast<CameraFlaggedCollider&>(*made).threshold, 1);
    ASSERT_TRUE(registry.createFromProperties(stage.world, kBlockerKind, 0, 0, {}, made, false));
    EXPECT_EQ(dynamic_cast<CameraBlocker&>(*made).reserved, 0);
    EXPECT_EQ(objectBlob(*made).size(), 4U);

    std::vector<std::string> labels;
    for (const PropertyDescriptor& row : flagged->editorProperties())
        labels.emplace_back(row.label);
    EXPECT_EQ(labels,
        (std::vector<std::string> {
            "Flag", "Threshold", "Check less than (rather than >=)", "Width", "Height", "Push Mode", "Always Block"}));
    const auto rows = plain.editorProperties();
    ASSERT_EQ(rows.size(), 6U);
    EXPECT_STREQ(rows[3].label, "Push Mode");
    ASSERT_EQ(rows[3].choices.size(), 7U);
    EXPECT_EQ(rows[3].choices[6].label, "Push Right Only");
    EXPECT_EQ(rows[3].choices[6].value, 6);
    EXPECT_TRUE(CameraBlocker(0, 0).editorProperties().empty());
}

class CameraBlockerStage : public GroundStageTest
{
protected:
    World world;
};

TEST_F(CameraBlockerStage, TheCameraNeverTargetsBelowTheBlockersRowThroughPlayAndReturns)
{
    // A blocker at row 12 and a collider over the whole stage that pushes the camera down whatever
    // the player does.
    CameraBlocker blocker(5, 12);
    CameraCollider downward(0, 0);
    downward.areaWidth = 64;
    downward.areaHeight = 40;
    downward.pushMode = CameraCollider::PushDownOnly;
    downward.alwaysBlock = true;
    loadGroundStage(world, {makeObjectRecord(kBlockerKind, blocker), makeObjectRecord(kObjectCameraCollide, downward)},
        2, openMap());
    EXPECT_EQ(world.camera().maxRow(), 12);
    EXPECT_LE(world.camera().targetCell().y, 12);
    // The player falls to the floor at row 38; the camera follows to the blocker's row only.
    world.player().placeAt(30, 38);
    for (int i = 0; i < 8; ++i)
        tickOnce(world);
    EXPECT_EQ(world.camera().targetCell().y, 12);
    // Without the blocker's limit the camera would follow the player down.
    world.camera().setMaxRow(40 - WorldCamera::kMarginRows);
    tickOnce(world);
    EXPECT_GT(world.camera().targetCell().y, 12);
    // A return to the checkpoint resets the blocker, which sets the limit again.
    world.requestCheckpointRestore();
    tickOnce(world);
    EXPECT_EQ(world.camera().maxRow(), 12);
    EXPECT_LE(world.camera().targetCell().y, 12);
}
