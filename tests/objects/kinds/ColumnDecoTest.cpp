// Prefab columns: the layout against placements worked out by hand, the old bottom-anchored
// records, seeds, receding columns, and the lengths refused at load.
#include "objects/kinds/ColumnDeco.h"

#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"
#include "world/PrefabDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr ObjectType kColumnFront = 66;
constexpr ObjectType kColumnBack = 67;

class ColumnDecoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A sheet of its own (other tests load the demo one, with its padding).
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet("prefab");
        sheet = SpriteSheet();
        sheet.setSize(256, 256);
        // Pieces told apart by their texture's left edge.
        const char* names[] = {"c_cap", "c_shaft", "c_foot", "c_solo", "c_shaft2", "c_shaft3"};
        for (uint32_t i = 0; i < 6; ++i)
            sheet.addEntry(NameHash(names[i]).value, {i * 32, 0, 32, 32});
        loadPrefabDefsFrom("/nonexistent");
        addPrefabDefsFromText(PrefabKind::Column,
            R"({"pillar": {"top": "c_cap", "middle": "c_shaft", "bottom": "c_foot", "solo": "c_solo"},
                "mixed": {"top": "c_cap", "middle": ["c_shaft", "c_shaft2", "c_shaft3"], "bottom": "c_foot"},
                "hollow": {"top": "c_cap", "bottom": "c_foot"}})",
            "test");
    }
    void TearDown() override { loadPrefabDefsFrom("/nonexistent"); }

    std::shared_ptr<ColumnDeco> column(ObjectType kind, int col, int row, const char* style, int length)
    {
        std::shared_ptr<Objects::GameObject> object;
        EXPECT_TRUE(ObjectTypeRegistry::instance().create(scratchStage(), kind, col, row, object));
        auto made = std::dynamic_pointer_cast<ColumnDeco>(object);
        made->style = NameHash(style).value;
        made->length = int8_t(length);
        if (length >= 1)
            stage.insert(kind, made);
        return made;
    }

    // The picture of a piece as drawn: its index in the sheet by the texture's left edge.
    static int pieceOf(const RecordedSprite& s) { return int(std::lround(s.frame.u * 256.0f / 32.0f)); }

    ObjectStage stage {"........\n........\n........"};
    RecordingRenderer renderer;
};

} // namespace

TEST_F(ColumnDecoTest, ColumnOfThreeIsLaidOutAndDrawnWhereWorkedOutByHand)
{
    auto pillar = column(kColumnFront, 2, 4, "pillar", 3);
    pillar->lessLength = 5;
    pillar->lessLengthTop = 2;
    pillar->xOffset = -3;
    pillar->buildVisuals();
    ASSERT_EQ(pillar->pieces.size(), 3u);
    pillar->drawFront(0, 0);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 3u);
    // Middle at (row + 1) * 32, bottom at (row + 2) * 32 - lessLength, top at
    // (row + 1) * 32 + lessLength / 2 + lessLengthTop.
    const struct
    {
        int piece;
        float y;
    } expected[] = {{1, 5 * 32}, {2, 6 * 32 - 5}, {0, 5 * 32 + 2 + 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pieceOf(drawn[i]), expected[i].piece) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(drawn[i].x, 2 * 32 - 3 + 16);
        EXPECT_EQ(drawn[i].texture, NameHash("prefab").value);
    }
    // The other passes draw nothing; the area is one cell wide and three high.
    renderer.sprites.reset();
    pillar->drawBack(0, 0);
    pillar->drawBackest(0, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    EXPECT_TRUE(pillar->occupies(2, 6));
    EXPECT_FALSE(pillar->occupies(2, 7));

    // A column of one is its solo piece at its own row.
    auto stub = column(kColumnFront, 5, 1, "pillar", 1);
    stub->buildVisuals();
    renderer.sprites.reset();
    stub->drawFront(0, 0);
    ASSERT_EQ(renderer.sprites.sprites().size(), 1u);
    EXPECT_EQ(pieceOf(renderer.sprites.sprites()[0]), 3);
    EXPECT_FLOAT_EQ(renderer.sprites.sprites()[0].y, 32);
}

TEST_F(ColumnDecoTest, OldBottomAnchoredRecordBecomesTopAnchored)
{
    auto old = column(kColumnBack, 1, 10, "pillar", 4);
    old->anchoredTop = 0;
    old->buildVisuals();
    EXPECT_EQ(old->row, 7);
    EXPECT_EQ(old->anchoredTop, 1);
    EXPECT_TRUE(old->occupies(1, 7) && old->occupies(1, 10));
    // Built again it stays where it is.
    old->buildVisuals();
    EXPECT_EQ(old->row, 7);
}

TEST_F(ColumnDecoTest, SameSeedSameColumnAndSeedOnlyMovesChoicesAmongSeveral)
{
    auto a = column(kColumnBack, 1, 0, "mixed", 8);
    auto b = column(kColumnBack, 2, 0, "mixed", 8);
    a->seed = b->seed = 77;
    a->buildVisuals();
    b->buildVisuals();
    EXPECT_EQ(a->pieces, b->pieces);
    bool middlesDiffer = false;
    for (int seed = 1; seed < 20 && !middlesDiffer; ++seed) {
        b->seed = seed;
        b->buildVisuals();
        EXPECT_EQ(b->pieces.front(), a->pieces.front());
        EXPECT_EQ(b->pieces.back(), a->pieces.back());
        middlesDiffer = b->pieces != a->pieces;
    }
    EXPECT_TRUE(middlesDiffer);
}

TEST_F(ColumnDecoTest, RecedingColumnSplitsBetweenItsPassAndTheBackest)
{
    for (ObjectType kind : {kColumnFront, kColumnBack}) {
        SCOPED_TRACE(kind);
        auto tall = column(kind, 3, 0, "pillar", 5);
        tall->recede = true;
        tall->buildVisuals();
        renderer.sprites.reset();
        if (kind == kColumnFront)
            tall->drawFront(0, 0);
        else
            tall->drawBack(0, 0);
        ASSERT_EQ(renderer.sprites.sprites().size(), 1u);
        EXPECT_EQ(pieceOf(renderer.sprites.sprites()[0]), 2); // the bottom
        renderer.sprites.reset();
        tall->drawBackest(0, 0);
        const auto upper = renderer.sprites.sprites();
        ASSERT_EQ(upper.size(), 4u); // three middles and the top
        EXPECT_EQ(pieceOf(upper.back()), 0);
        EXPECT_EQ(upper.back().call, RecordedSprite::Call::Complex);
    }
    // The backest kind draws everything there, in the back layer's tint.
    auto far = column(68, 6, 0, "pillar", 2);
    far->buildVisuals();
    renderer.sprites.reset();
    far->drawBackest(0, 0);
    ASSERT_EQ(renderer.sprites.sprites().size(), 2u);
    EXPECT_EQ(renderer.sprites.sprites()[0].call, RecordedSprite::Call::ComplexBG);
}

TEST_F(ColumnDecoTest, LengthsOutsideTheStoredByteAndEmptyListsDrawNothing)
{
    for (int length : {0, -1, -128}) {
        auto bad = column(kColumnFront, 1, 1, "pillar", length);
        EXPECT_FALSE(bad->isValidOnLoad()) << length;
        bad->buildVisuals();
        EXPECT_TRUE(bad->pieces.empty());
    }
    auto good = column(kColumnFront, 1, 1, "pillar", 127);
    EXPECT_TRUE(good->isValidOnLoad());
    // The dialog stops at what the stored byte holds.
    const auto rows = good->editorProperties();
    EXPECT_STREQ(rows[1].label, "Length in Blocks");
    EXPECT_EQ(rows[1].min, 1);
    EXPECT_EQ(rows[1].max, 127);
    // Every column prefab read is a choice (names stay through reloads), sorted by name.
    const auto& choices = rows[0].choices;
    EXPECT_TRUE(
        std::is_sorted(choices.begin(), choices.end(), [](const auto& a, const auto& b) { return a.label < b.label; }));
    const auto labelled = [&](const char* name) {
        return std::any_of(choices.begin(), choices.end(), [&](const auto& c) { return c.label == name; });
    };
    EXPECT_TRUE(labelled("hollow") && labelled("mixed") && labelled("pillar"));

    // No middle pieces, or a style never loaded: nothing drawn, no piece read from an empty list.
    for (const char* style : {"hollow", "never_loaded"}) {
        auto empty = column(kColumnFront, 4, 0, style, 3);
        empty->buildVisuals();
        EXPECT_TRUE(empty->pieces.empty()) << style;
        renderer.sprites.reset();
        empty->drawFront(0, 0);
        EXPECT_TRUE(renderer.sprites.sprites().empty()) << style;
    }
}
