// Prefab rows: the layout against placements worked out by hand, the passes, the seed a new row
// starts with, and the lengths refused at load.
#include "objects/kinds/RowDeco.h"

#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"
#include "world/PrefabDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr ObjectType kRowFront = 82;
constexpr ObjectType kRowBack = 83;
constexpr ObjectType kRowBackest = 84;

class RowDecoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A sheet of its own (other tests load the demo one, with its padding).
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet("prefab");
        sheet = SpriteSheet();
        sheet.setSize(256, 256);
        // Pieces told apart by their texture's left edge.
        const char* names[] = {"r_right", "r_mid", "r_left", "r_solo", "r_mid2", "r_mid3"};
        for (uint32_t i = 0; i < 6; ++i)
            sheet.addEntry(NameHash(names[i]).value, {i * 32, 0, 32, 32});
        loadPrefabDefsFrom("/nonexistent");
        addPrefabDefsFromText(PrefabKind::Row,
            R"({"fence": {"top": "r_right", "middle": "r_mid", "bottom": "r_left", "solo": "r_solo"},
                "mixed": {"top": "r_right", "middle": ["r_mid", "r_mid2", "r_mid3"], "bottom": "r_left"},
                "no_solo": {"top": "r_right", "middle": "r_mid", "bottom": "r_left"}})",
            "test");
    }
    void TearDown() override { loadPrefabDefsFrom("/nonexistent"); }

    std::shared_ptr<RowDeco> row(ObjectType kind, int col, int atRow, const char* style, int length)
    {
        auto made = stage.make<RowDeco>(kind, col, atRow);
        EXPECT_TRUE(made);
        made->style = NameHash(style).value;
        made->length = length;
        return made;
    }

    static int pieceOf(const RecordedSprite& s) { return int(std::lround(s.frame.u * 256.0f / 32.0f)); }

    ObjectStage stage {"........\n........\n........"};
    RecordingRenderer renderer;
};

} // namespace

TEST_F(RowDecoTest, RowOfFourIsLaidOutAndDrawnWhereWorkedOutByHand)
{
    auto fence = row(kRowFront, 2, 3, "fence", 4);
    fence->lessLeft = 3;
    fence->lessRight = 5;
    fence->xOffset = -2;
    fence->yOffset = 4;
    fence->buildVisuals();
    ASSERT_EQ(fence->pieces.size(), 4u);
    fence->drawFront(0, 0);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 4u);
    // Middles at (col + i) * 32 + xOffset; the "bottom" piece at the left end moved in by
    // lessLeft, the "top" piece at the right end moved in by lessRight; all on row * 32 + yOffset +
    // 16 (the pieces centre themselves on it).
    const struct
    {
        int piece;
        float x;
    } expected[] = {{1, 3 * 32 - 2}, {1, 4 * 32 - 2}, {2, 2 * 32 + 3 - 2}, {0, 5 * 32 - 2 - 5}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pieceOf(drawn[i]), expected[i].piece) << i;
        EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, 3 * 32 + 4 + 16) << i;
        EXPECT_EQ(drawn[i].call, RecordedSprite::Call::Complex);
        EXPECT_EQ(drawn[i].colour, 0xFFFFFFFFu);
        EXPECT_EQ(drawn[i].texture, NameHash("prefab").value);
        // Rows anchor their pieces at the left edge, centred up and down.
        EXPECT_FLOAT_EQ(drawn[i].frame.originX, 0.0f);
        EXPECT_FLOAT_EQ(drawn[i].frame.originY, -0.5f);
    }
    renderer.sprites.reset();
    fence->drawBack(0, 0);
    fence->drawBackest(0, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    // The area is the row's cells.
    EXPECT_TRUE(fence->occupies(2, 3) && fence->occupies(5, 3));
    EXPECT_FALSE(fence->occupies(6, 3) || fence->occupies(1, 3) || fence->occupies(3, 4));
    EXPECT_EQ(fence->width(), 4);
    EXPECT_EQ(fence->height(), 1);

    // One cell: the solo piece at the row's own column, without lessLeft.
    auto post = row(kRowFront, 6, 1, "fence", 1);
    post->lessLeft = 7;
    post->buildVisuals();
    renderer.sprites.reset();
    post->drawFront(0, 0);
    ASSERT_EQ(renderer.sprites.sprites().size(), 1u);
    EXPECT_EQ(pieceOf(renderer.sprites.sprites()[0]), 3);
    EXPECT_FLOAT_EQ(renderer.sprites.sprites()[0].x, 6 * 32);
}

TEST_F(RowDecoTest, EachKindDrawsOnItsOwnPassAndTheBackestInTheBackTint)
{
    auto back = row(kRowBack, 1, 1, "fence", 2);
    auto far = row(kRowBackest, 1, 2, "fence", 2);
    back->buildVisuals();
    far->buildVisuals();
    back->drawFront(0, 0);
    back->drawBackest(0, 0);
    far->drawFront(0, 0);
    far->drawBack(0, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    back->drawBack(0, 0);
    EXPECT_EQ(renderer.sprites.sprites().size(), 2u);
    renderer.sprites.reset();
    far->drawBackest(0, 0);
    ASSERT_EQ(renderer.sprites.sprites().size(), 2u);
    EXPECT_EQ(renderer.sprites.sprites()[0].call, RecordedSprite::Call::ComplexBG);
    EXPECT_EQ(renderer.sprites.sprites()[0].colour, stage.world.tiles().backTint());
}

TEST_F(RowDecoTest, NewRowsStartWithASeedOfTheirCellAndKeepTheirLayout)
{
    // The seed is set as the row is made: the same cell gives the same seed, other cells others.
    auto a = row(kRowBack, 1, 0, "mixed", 12);
    auto again = row(kRowBack, 1, 0, "mixed", 12);
    auto b = row(kRowBack, 2, 0, "mixed", 12);
    auto c = row(kRowBack, 1, 1, "mixed", 12);
    EXPECT_EQ(a->seed, again->seed);
    EXPECT_NE(a->seed, b->seed);
    EXPECT_NE(a->seed, c->seed);
    EXPECT_NE(b->seed, c->seed);
    // The same seed lays the same row out; a row moved with its seed keeps its pieces.
    a->buildVisuals();
    again->buildVisuals();
    EXPECT_EQ(a->pieces, again->pieces);
    b->buildVisuals();
    EXPECT_NE(a->pieces, b->pieces);
    b->seed = a->seed;
    b->buildVisuals();
    EXPECT_EQ(a->pieces, b->pieces);
}

TEST_F(RowDecoTest, LengthsOutsideOneToAThousandAreRefusedAndEmptyListsDrawNothing)
{
    for (int length : {0, -1, 1001, INT_MAX, INT_MIN}) {
        LogCapture log;
        auto bad = row(kRowFront, 1, 1, "fence", length);
        EXPECT_FALSE(bad->isValidOnLoad()) << length;
        EXPECT_TRUE(log.contains("row at (1, 1) of length " + std::to_string(length) + " is refused")) << log.joined();
        bad->buildVisuals();
        EXPECT_TRUE(bad->pieces.empty());
    }
    // The same length read from a level's record is refused as the object is made.
    for (int32_t length : {3, INT_MAX}) {
        Bytes blob;
        ByteWriter writer(blob);
        for (int32_t field : {length, 0, 0, 0})
            writer.write(field);
        writer.write(uint8_t(1));
        for (int32_t field : {0, 0, 5})
            writer.write(field);
        std::shared_ptr<Objects::GameObject> loaded;
        EXPECT_EQ(
            ObjectTypeRegistry::instance().createFromProperties(scratchStage(), kRowFront, 3, 4, blob, loaded, false),
            length == 3);
    }
    for (int length : {1, 1000})
        EXPECT_TRUE(row(kRowFront, 1, 1, "fence", length)->isValidOnLoad()) << length;
    const auto rows = row(kRowFront, 1, 1, "fence", 1)->editorProperties();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_STREQ(rows[1].label, "Length in Blocks");
    EXPECT_EQ(rows[1].min, 1);
    EXPECT_EQ(rows[1].max, 1000);
    EXPECT_STREQ(rows[5].label, "y offset");
    // Every row prefab read is a choice (names stay through reloads), sorted by name.
    const auto& choices = rows[0].choices;
    EXPECT_TRUE(
        std::is_sorted(choices.begin(), choices.end(), [](const auto& a, const auto& b) { return a.label < b.label; }));
    const auto fence = std::find_if(choices.begin(), choices.end(), [](const auto& c) { return c.label == "fence"; });
    ASSERT_NE(fence, choices.end());
    EXPECT_EQ(fence->value, int32_t(NameHash("fence").value));

    // A row of one without a solo piece, or a style never loaded: nothing laid out or drawn.
    for (auto [style, length] : {std::pair {"no_solo", 1}, std::pair {"never_loaded", 3}}) {
        auto empty = row(kRowFront, 4, 0, style, length);
        empty->buildVisuals();
        EXPECT_TRUE(empty->pieces.empty()) << style;
        renderer.sprites.reset();
        empty->drawFront(0, 0);
        EXPECT_TRUE(renderer.sprites.sprites().empty()) << style;
    }
}
