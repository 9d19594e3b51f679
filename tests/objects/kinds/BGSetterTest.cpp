// Background setters: entering one sets the stage's background set and offset; a set outside the
// table is ignored with a warning.
#include "objects/kinds/BGSetter.h"

#include "objects/ObjectTypeRegistry.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/StageEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr ObjectType kBGSetter = 60;
} // namespace

TEST(BGSetter, EnteringSetsTheBackgroundAndItsOffsetOnce)
{
    // Eleven rows of air over the ground: the setters stand in row 10.
    std::string map;
    for (int row = 0; row < 11; ++row)
        map += std::string(12, '.') + "\n";
    ObjectStage stage(map + std::string(12, '#'));
    auto setter = stage.make<BGSetter>(kBGSetter, 3, 10);
    ASSERT_TRUE(setter);
    setter->style = 2;
    setter->yOffset = -60;
    stage.placePlayer(3, 10);
    stage.tick();
    EXPECT_EQ(stage.world.stageSettings().background, 2);
    EXPECT_EQ(stage.world.stageSettings().backgroundOffsetY, -60 - 10 * 8);
    EXPECT_EQ(stage.world.stageSettings().backgroundOffsetX, 0);
    // Staying inside does not set it again.
    editStage(stage.world, [&](StageSettings& s) { s.background = 5; });
    stage.tick();
    EXPECT_EQ(stage.world.stageSettings().background, 5);

    // A set the table lacks leaves the background as it is.
    auto odd = stage.make<BGSetter>(kBGSetter, 8, 10);
    odd->style = 12;
    LogCapture log;
    stage.placePlayer(8, 10);
    stage.tick();
    EXPECT_EQ(stage.world.stageSettings().background, 5);
    EXPECT_TRUE(log.contains("background setter at (8, 10) names set 12")) << log.joined();

    const auto rows = setter->editorProperties();
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0].choices.size(), 10u);
    EXPECT_EQ(rows[0].choices[9].label, "Undeground Ocean");
    EXPECT_EQ(rows[3].defaultValue, -60);
}
