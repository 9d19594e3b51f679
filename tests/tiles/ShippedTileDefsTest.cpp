// The tile definitions the game ships (data/tiledefs), played for real: what the player's dig,
// stomp and push and a laser's beam do to every one of them, with every tile showing a picture
// meanwhile, and the three families whose shipped bindings once could not work: the explodium a
// dig sets off, the piston a stomp starts, the lasers that relay each other's beam.
#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "support/LogCapture.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenarioTest.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The definition files the game ships.
ScopedTileDefs::Files shippedFiles()
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    return source ? ScopedTileDefs::filesIn(std::string(source) + "/data/tiledefs") : ScopedTileDefs::Files {};
}

// The image a tile is placed with where it picks the tile's kind or facing: a phase block placed
// with 2 is solid while its colour's flag is 0, as every flag starts; slide tiles and poppers face
// right with 6.
uint8_t placedImage(const std::string& name)
{
    if (name.rfind("phase_", 0) == 0)
        return 2;
    return name == "slide_tile" || name == "popper" ? 6 : 0;
}

TileLegend shippedLegend()
{
    return TileLegend()
        .add('#', "bedrock")
        .add('G', "generator")
        .add('L', "laser_right")
        .add('<', "piston")
        .add('o', "piston_block")
        .add('x', "explodium")
        .add('d', "dirt");
}

class ShippedTileDefsTest : public ::testing::Test
{
protected:
    ShippedTileDefsTest()
        : defs(shippedFiles())
    {
    }

    void SetUp() override { ASSERT_GT(tileDefCount(), 1u) << "no shipped tile definitions were found"; }

    // A scenario of the picture with 'X' standing for the definition `name`; every tile is placed
    // as the editor places it (its init and postInit run), from the same random seed each time.
    std::unique_ptr<TileScenario> placed(const char* picture, const std::string& name)
    {
        TileLegend legend = shippedLegend();
        legend.add('X', name);
        auto s = std::make_unique<TileScenario>(picture, legend);
        s->map().setEffects(&effects);
        gameSrand(7);
        TileMap& map = s->map();
        for (int row = 0; row < map.height(); ++row)
            for (int col = 0; col < map.width(); ++col) {
                const uint16_t type = map.tileAt(col, row).type;
                if (type == 0)
                    continue;
                const uint8_t image = placedImage(tileName(type));
                map.tileDataAt(col, row).image = image;
                (void)map.placeTile(col, row, type);
                map.tileDataAt(col, row).image = image;
            }
        return s;
    }

    ScopedTileDefs defs;
    RecordingSoundPlayer sounds;
    RecordingTileEffects effects;
};

// The tile of a cell as the next tick sees it: one arriving this tick is there already.
const TileCell& cellAt(const TileMap& map, int col, int row)
{
    const TileActivity& record = map.activityAt(col, row);
    return record.arrival == 1 ? record.carried : map.tileAt(col, row);
}

// The tiles of a type in the columns from `fromCol` on.
int countOf(const TileMap& map, uint16_t type, int fromCol = 0)
{
    int n = 0;
    for (int r = 0; r < map.height(); ++r)
        for (int c = fromCol; c < map.width(); ++c)
            n += cellAt(map, c, r).type == type ? 1 : 0;
    return n;
}

// How the tile that stood at (col, row) differs between a run with the stimulus and the same run
// without it: "gone" (fewer tiles of its type from its column on), "moved" (its cell lost it,
// none was lost), "damaged" (less health), "changed" (other state bytes) or "stays".
std::string fate(TileScenario& with, TileScenario& without, uint16_t type, int col, int row)
{
    const auto count = [type, col](const TileMap& map) { return countOf(map, type, col); };
    const TileMap& a = with.map();
    const TileMap& b = without.map();
    if (count(a) < count(b))
        return "gone";
    const TileCell& mine = cellAt(a, col, row);
    const TileCell& theirs = cellAt(b, col, row);
    if (mine.type != theirs.type)
        return "moved";
    if (mine.health < theirs.health)
        return "damaged";
    const bool same = mine.flags == theirs.flags && mine.state == theirs.state && mine.state2 == theirs.state2
        && mine.image == theirs.image && mine.fallCounter == theirs.fallCounter;
    return same ? "stays" : "changed";
}

// Every tile of the map shows a picture: the image index its behaviours gave it is one its
// definition has (a generator showing its wear as image 2 needs three images).
void expectEveryTileShown(const TileMap& map)
{
    for (int r = 0; r < map.height(); ++r)
        for (int c = 0; c < map.width(); ++c) {
            const TileCell& cell = map.tileAt(c, r);
            if (cell.type == 0)
                continue;
            EXPECT_NE(tileImageId(cell.type, cell.image), kNoTileImage)
                << tileName(cell.type) << " at " << c << "," << r << " shows image " << int(cell.image);
        }
}

// Runs both scenarios `ticks` ticks side by side and answers the strongest fate seen after any of
// them (gone, then moved, damaged, changed, stays): a piston that starts and stops again, or a
// tile that slides a tick after it is stomped, shows.
std::string strongestFate(TileScenario& with, TileScenario& without, uint16_t type, int col, int row, int ticks)
{
    static const std::vector<std::string> kRank = {"stays", "changed", "damaged", "moved", "gone"};
    std::size_t strongest = 0;
    for (int i = 0; i < ticks; ++i) {
        with.run(1);
        without.run(1);
        expectEveryTileShown(with.map());
        const auto at = std::find(kRank.begin(), kRank.end(), fate(with, without, type, col, row));
        strongest = std::max(strongest, std::size_t(at - kRank.begin()));
    }
    return kRank[strongest];
}

struct Expected
{
    const char* name;
    const char* dig; // the impact's answer and the tile's fate
    const char* stomp;
    const char* push;
    const char* beam; // the fate under a charged laser's beam
};

// Dig: an impact of power 8 from the left, as the player's first blow. Stomp: the player's stomp.
// Push: a push that has lasted 3 ticks, to the right. Each answer is the trigger's, each fate the
// strongest in the 4 ticks after it. Beam: the fate while a generator keeps a laser firing at the
// tile for 4 ticks. Each fate compares with the same stage left alone.
const Expected kExpected[] = {
    {"dirt", "2 damaged", "0 stays", "0 stays", "gone"},
    {"rock", "2 damaged", "0 stays", "0 stays", "gone"},
    {"truss", "4 stays", "0 stays", "0 stays", "gone"},
    {"crate", "2 damaged", "0 stays", "2 moved", "gone"},
    {"bedrock", "0 stays", "0 stays", "0 stays", "stays"},
    {"sand", "2 damaged", "0 changed", "0 stays", "gone"},
    {"bridge", "2 damaged", "1 changed", "0 stays", "gone"},
    {"crumble_rock", "2 damaged", "0 gone", "0 stays", "gone"},
    {"explodium", "0 gone", "0 gone", "0 stays", "stays"},
    {"phase_red", "2 damaged", "0 stays", "0 stays", "damaged"},
    {"phase_blue", "2 damaged", "0 stays", "0 stays", "damaged"},
    {"phase_green", "2 damaged", "0 stays", "0 stays", "damaged"},
    {"laser_right", "0 stays", "0 changed", "2 moved", "changed"},
    {"generator", "2 damaged", "0 stays", "0 stays", "gone"},
    {"piston", "0 stays", "0 changed", "0 stays", "changed"},
    {"piston_block", "2 damaged", "0 stays", "0 stays", "gone"},
    {"hover_crate", "2 damaged", "0 stays", "3 moved", "gone"},
    {"slide_tile", "0 stays", "0 moved", "0 stays", "changed"},
    {"popper", "2 damaged", "0 stays", "0 stays", "gone"},
    {"over_block", "2 damaged", "0 stays", "0 stays", "gone"},
    {"lava", "0 stays", "0 stays", "0 stays", "stays"},
    {"gas", "0 stays", "0 stays", "0 stays", "stays"},
    {"roots", "2 changed", "0 stays", "0 stays", "stays"},
    {"mushboom", "2 damaged", "0 stays", "0 stays", "gone"},
};

} // namespace

TEST_F(ShippedTileDefsTest, EveryShippedDefinitionMeetsDigStompPushAndBeamAsItsFamilyDoes)
{
    std::vector<std::string> shipped;
    for (std::size_t type = 1; type < tileDefCount(); ++type)
        if (!tileName(uint16_t(type)).empty())
            shipped.push_back(tileName(uint16_t(type)));
    std::vector<std::string> listed;
    for (const Expected& e : kExpected)
        listed.push_back(e.name);
    std::sort(shipped.begin(), shipped.end());
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(shipped, listed) << "every shipped definition has a row here, and every row a definition";

    constexpr const char* kStage = ".....\n..X..\n#####";
    constexpr const char* kBeamStage = "GL.X.\n#####";
    constexpr int kTicks = 4;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const uint16_t type = tileTypeByName(e.name);
        const auto tried = [&](const TileStimulus& stimulus) {
            auto with = placed(kStage, e.name);
            auto without = placed(kStage, e.name);
            with->run(1);
            without->run(1);
            with->at(1, stimulus);
            const std::string seen = strongestFate(*with, *without, type, 2, 1, kTicks);
            return std::to_string(with->results().at(0)) + " " + seen;
        };
        EXPECT_EQ(tried(impact(2, 1, 8, TileDir::Right)), e.dig);
        EXPECT_EQ(tried(stomp(2, 1)), e.stomp);
        EXPECT_EQ(tried(push(2, 1, 3, TileDir::Right)), e.push);

        auto beam = placed(kBeamStage, e.name);
        auto dark = placed(kBeamStage, e.name);
        dark->map().clearTile(0, 0); // no generator: the laser never fires
        EXPECT_EQ(strongestFate(*beam, *dark, type, 3, 0, kTicks), e.beam);
    }
}

TEST_F(ShippedTileDefsTest, APlayersDigSetsExplodiumOffAndTheBlastClearsTheDirtAroundIt)
{
    LogCapture log;
    auto s = placed(R"(
        .......
        @x.....
        dxd....
        ddd....
        #######
    )",
        "dirt");
    const uint16_t dirt = tileTypeByName("dirt");
    const uint16_t explodium = tileTypeByName("explodium");
    ASSERT_EQ(countOf(s->map(), dirt), 5);
    // The player digs right into the explodium beside it.
    s->play("R - - - - - -");
    EXPECT_TRUE(log.lines().empty()) << "no behaviour loops: " << log.joined();
    EXPECT_EQ(countOf(s->map(), explodium), 0) << s->picture();
    // The blast of the lower block clears the dirt on its three sides.
    EXPECT_EQ(countOf(s->map(), dirt), 2) << s->picture();
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string>({"landmine", "landmine"}));
}

TEST_F(ShippedTileDefsTest, AStompStartsThePistonWhichShovesItsBlock)
{
    // The piston faces left (image 2); the player stands beside it and stomps.
    auto s = placed(R"(
        ........
        .o<@....
        ########
    )",
        "dirt");
    TileCell& piston = s->map().tileDataAt(2, 1);
    piston.image = 2;
    s->run(4);
    EXPECT_EQ(s->frontPicture(), asciiPicture("........\n.o<.....\n########")) << "nothing starts an idle piston";
    s->play("S - - - - - - - -");
    EXPECT_EQ(s->frontPicture(), asciiPicture("........\no.<.....\n########"));
}

TEST_F(ShippedTileDefsTest, LasersRelayABeamAndTheRelayOutlastsItsThirdHit)
{
    auto s = placed(R"(
        GL..L..d.
        #########
    )",
        "dirt");
    s->run(12);
    // The relaying laser has been hit every tick and still stands, firing: the dirt at the end of
    // its beam is gone.
    EXPECT_EQ(s->frontPicture(), asciiPicture("GL..L....\n#########"));
    EXPECT_GT(s->map().tileAt(4, 0).state2, 0) << "the relay is charged";
}
