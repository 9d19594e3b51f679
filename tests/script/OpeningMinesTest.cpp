// The landmine strip of the opening scene takes its width from a stage marker, which a level file
// can make as wide as it likes: the strip is held to the map before its mines are made, so a strip
// far wider than the stage covers the map's columns from its start and no more.
#include "objects/ScriptedSequenceMarker.h"
#include "script/ScriptedSequenceRegistry.h"
#include "support/ObjectStage.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

int coversDrawn(const RecordingSpriteRender& sprites)
{
    const auto drawn = sprites.sprites();
    return int(std::count_if(drawn.begin(), drawn.end(),
        [](const RecordedSprite& s) { return s.call == RecordedSprite::Call::TileIndexed; }));
}

} // namespace

TEST(OpeningMines, StripWiderThanTheMapIsClampedToItsColumns)
{
    struct Case
    {
        int32_t col;
        int32_t width;
        int expected;
    };
    // The map is 12 columns wide.
    for (const Case& c : {Case {4, 3, 3}, Case {4, 100'000, 8}, Case {0, 1 << 30, 12}, Case {11, 1, 1}}) {
        RecordingGameControl control;
        RecordingRenderer renderer;
        ObjectStage stage(R"(
            ............
            ............
            ............
            ############
        )");
        stage.placePlayer(1, 2);
        auto strip = std::make_shared<ScriptedSequenceMarker>(c.col, 3);
        strip->name = "landmines";
        strip->areaWidth = c.width;
        stage.insert(kObjectScriptMarker, strip);
        std::shared_ptr<ScriptedSequence> opening;
        ASSERT_TRUE(createScriptedSequence("opening_01", stage.world, opening));
        stage.world.addSequence(opening);
        stage.tick(2);
        renderer.sprites.reset();
        opening->drawFront(0.0f, 16'666);
        EXPECT_EQ(coversDrawn(renderer.sprites), c.expected) << "strip at " << c.col << ", " << c.width << " wide";
    }
}
