#pragma once
// A fixture for tile behaviours played out in TileScenario worlds: the test's tile definitions
// loaded while it runs, the sounds and the tile effects the behaviours make recorded, and
// scenarios built with the test's legend whose effects go to the recorder.
//
//     class SandTest : public TileScenarioTest
//     {
//     protected:
//         SandTest() : TileScenarioTest(R"({"sand": {"BlockGUID": 2, ...}})", TileLegend().add('s', "sand")) { }
//     };
//     TEST_F(SandTest, Falls) { auto s = scenario(".s.\n...\n###"); s->run(9); ... }

#include "support/RecordingSoundPlayer.h"
#include "support/RecordingTileEffects.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

class TileScenarioTest : public ::testing::Test
{
protected:
    TileScenarioTest(std::string_view definitions, const TileLegend& legend)
        : defs(definitions)
        , symbols(legend)
    {
    }

    // A scenario of the picture (see TileScenario) whose tile effects `effects` records.
    std::unique_ptr<TileScenario> scenario(std::string_view picture)
    {
        auto made = std::make_unique<TileScenario>(picture, symbols);
        made->map().setEffects(&effects);
        return made;
    }

    ScopedTileDefs defs;
    RecordingSoundPlayer sounds;
    RecordingTileEffects effects;
    TileLegend symbols;
};
