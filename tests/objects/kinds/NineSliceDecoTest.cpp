// Nine-slice panels: the measures and placements worked out by hand for pieces of unequal sizes,
// the passes, the seed, and the sizes refused at load. (The pixels are checked in
// NineSliceDrawTest.)
#include "objects/kinds/NineSliceDeco.h"

#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"
#include "world/PrefabDefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr ObjectType kNineBackest = 95;
constexpr ObjectType kNineBack = 96;
constexpr ObjectType kNineFront = 97;

struct PieceSize
{
    const char* name;
    uint32_t w, h;
};

// Every piece a size of its own, so each measure picks the piece it names.
constexpr PieceSize kPieces[] = {
    {"n_tl", 10, 8},
    {"n_l", 12, 32},
    {"n_bl", 9, 6},
    {"n_t", 32, 10},
    {"n_c", 32, 32},
    {"n_b", 32, 7},
    {"n_tr", 11, 12},
    {"n_r", 10, 32},
    {"n_br", 11, 9},
    {"n_c2", 32, 32},
};

class NineSliceDecoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A sheet of its own (other tests load the demo one, with its padding).
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet("prefab");
        sheet = SpriteSheet();
        sheet.setSize(512, 64);
        uint32_t x = 0;
        for (const PieceSize& p : kPieces) {
            sheet.addEntry(NameHash(p.name).value, {x, 0, p.w, p.h});
            x += 40;
        }
        loadPrefabDefsFrom("/nonexistent");
        addPrefabDefsFromText(PrefabKind::NineSlice,
            R"({"panel": {"left": {"top": "n_tl", "middle": "n_l", "bottom": "n_bl"},
                          "middle": {"top": "n_t", "middle": "n_c", "bottom": "n_b"},
                          "right": {"top": "n_tr", "middle": "n_r", "bottom": "n_br"}},
                "mixed": {"left": {"top": "n_tl", "middle": "n_l", "bottom": "n_bl"},
                          "middle": {"top": "n_t", "middle": ["n_c", "n_c2"], "bottom": "n_b"},
                          "right": {"top": "n_tr", "middle": "n_r", "bottom": "n_br"}},
                "no_right": {"left": {"top": "n_tl", "middle": "n_l", "bottom": "n_bl"},
                             "middle": {"top": "n_t", "middle": "n_c", "bottom": "n_b"}}})",
            "test");
    }
    void TearDown() override { loadPrefabDefsFrom("/nonexistent"); }

    std::shared_ptr<NineSliceDeco> panel(ObjectType kind, int col, int row, const char* style, int w, int h)
    {
        auto made = stage.make<NineSliceDeco>(kind, col, row);
        EXPECT_TRUE(made);
        made->style = NameHash(style).value;
        made->areaWidth = w;
        made->areaHeight = h;
        return made;
    }

    // The piece's name by its texture's left edge.
    static std::string pieceOf(const SpriteFrame& f) { return kPieces[std::lround(f.u * 512.0f / 40.0f)].name; }

    ObjectStage stage {"........\n........\n........"};
    RecordingRenderer renderer;
};

} // namespace

TEST_F(NineSliceDecoTest, PanelIsMeasuredAndDrawnWhereWorkedOutByHand)
{
    auto sign = panel(kNineBack, 2, 1, "panel", 4, 3);
    sign->xOffset = 1;
    sign->yOffset = -2;
    sign->buildVisuals();
    // leftWidth: the widest of n_tl, n_l, n_bl. tallest: the right column, 12 + 32 + 9 = 53
    // (left 46, inner 49). alignment: 64 - 53 plus the tallest top of n_tl, n_t, n_tr (12).
    EXPECT_FLOAT_EQ(sign->leftWidth, 12);
    EXPECT_EQ(sign->tallest, 53);
    EXPECT_FLOAT_EQ(sign->alignment, 64 - 53 + 12);

    sign->drawBack(0, 0);
    const auto drawn = renderer.sprites.sprites();
    // y starts at row * 32 + yOffset + alignment = 53; rows 0 and 1 share it, then each row moves
    // down by the height of the right column's piece above. x starts each row at
    // col * 32 + xOffset + leftWidth = 77; the left piece ends there.
    const struct
    {
        const char* piece;
        float x, y;
    } expected[] = {
        {"n_tl", 77 - 10, 53},
        {"n_t", 77, 53},
        {"n_t", 109, 53},
        {"n_tr", 141, 53},
        {"n_l", 77 - 12, 53},
        {"n_c", 77, 53},
        {"n_c", 109, 53},
        {"n_r", 141, 53},
        {"n_bl", 77 - 9, 85},
        {"n_b", 77, 85},
        {"n_b", 109, 85},
        {"n_br", 141, 85},
    };
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(pieceOf(drawn[i].frame), expected[i].piece) << i;
        EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, expected[i].y) << i;
        EXPECT_EQ(drawn[i].call, RecordedSprite::Call::Complex);
        EXPECT_EQ(drawn[i].colour, 0xFFFFFFFFu);
        EXPECT_EQ(drawn[i].texture, NameHash("prefab").value);
    }
    // The top row hangs above y by its anchor; the others start at y.
    EXPECT_FLOAT_EQ(drawn[1].frame.originY, -1.0f);
    EXPECT_FLOAT_EQ(drawn[5].frame.originY, 0.0f);

    // The other passes draw nothing; the area is the panel's cells.
    renderer.sprites.reset();
    sign->drawFront(0, 0);
    sign->drawBackest(0, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    EXPECT_TRUE(sign->occupies(2, 1) && sign->occupies(5, 3));
    EXPECT_FALSE(sign->occupies(6, 3) || sign->occupies(2, 4) || sign->occupies(1, 1));
}

TEST_F(NineSliceDecoTest, SmallestPanelHasNoInnerColumnsAndRows)
{
    auto sign = panel(kNineBack, 0, 0, "panel", 2, 2);
    sign->buildVisuals();
    // Left 8 + 6, right 12 + 9 = 21; 32 - 21 + 12.
    EXPECT_EQ(sign->tallest, 21);
    EXPECT_FLOAT_EQ(sign->alignment, 23);
    EXPECT_FLOAT_EQ(sign->leftWidth, 10);
    sign->drawBack(0, 0);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(pieceOf(drawn[1].frame), "n_tr");
    EXPECT_FLOAT_EQ(drawn[1].x, 10);
    EXPECT_EQ(pieceOf(drawn[3].frame), "n_br");
    EXPECT_FLOAT_EQ(drawn[3].y, 23);
}

TEST_F(NineSliceDecoTest, BackestPanelIsInvisibleAndTheFrontKindIsNeverMade)
{
    auto hidden = panel(kNineBackest, 1, 1, "panel", 3, 3);
    hidden->buildVisuals();
    EXPECT_TRUE(hidden->laidOut());
    hidden->drawFront(0, 0);
    hidden->drawBack(0, 0);
    hidden->drawBackest(0, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    std::shared_ptr<Objects::GameObject> front;
    EXPECT_FALSE(ObjectTypeRegistry::instance().create(scratchStage(), kNineFront, 1, 1, front));
    EXPECT_EQ(ObjectTypeRegistry::instance().typeByName("nineslice_back"), kNineBack);
}

TEST_F(NineSliceDecoTest, SameSeedSamePanelAndTheSeedMovesTheInnerChoices)
{
    auto a = panel(kNineBack, 0, 0, "mixed", 6, 6);
    auto b = panel(kNineBack, 0, 0, "mixed", 6, 6);
    a->seed = b->seed = -12345;
    a->buildVisuals();
    b->buildVisuals();
    EXPECT_EQ(a->grid, b->grid);
    b->seed = 99;
    b->buildVisuals();
    EXPECT_NE(a->grid, b->grid);
    // Only the inner pieces have a choice.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(a->piece(0, r), b->piece(0, r));
        EXPECT_EQ(a->piece(5, r), b->piece(5, r));
    }
    const auto rows = a->editorProperties();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_STREQ(rows[5].label, "seed");
    EXPECT_EQ(rows[5].min, INT32_MIN);
    EXPECT_EQ(rows[5].max, INT32_MAX);
    EXPECT_STREQ(rows[1].label, "Width");
    EXPECT_EQ(rows[1].min, 2);
    EXPECT_EQ(rows[1].max, 32);
}

TEST_F(NineSliceDecoTest, SizesBelowTwoByTwoOrPastTheDialogAreRefusedAndEmptyListsDrawNothing)
{
    const struct
    {
        int w, h;
        bool accepted;
    } cases[] = {{2, 2, true}, {32, 32, true}, {1, 2, false}, {2, 1, false}, {0, 0, false}, {-3, 5, false},
        {33, 2, false}, {2, 1 << 30, false}};
    for (const auto& c : cases) {
        LogCapture log;
        auto sign = panel(kNineBack, 1, 2, "panel", c.w, c.h);
        EXPECT_EQ(sign->isValidOnLoad(), c.accepted) << c.w << "x" << c.h;
        EXPECT_EQ(
            log.contains("nine-slice at (1, 2) of " + std::to_string(c.w) + " x " + std::to_string(c.h)), !c.accepted)
            << log.joined();
        sign->buildVisuals();
        EXPECT_EQ(sign->laidOut(), c.accepted);
    }
    // A stored size read from a level is refused before any grid is made.
    for (int32_t w : {3, 1 << 30}) {
        Bytes blob;
        ByteWriter writer(blob);
        for (int32_t field : {w, 2, 0, 0, 0, 0})
            writer.write(field);
        std::shared_ptr<Objects::GameObject> loaded;
        EXPECT_EQ(
            ObjectTypeRegistry::instance().createFromProperties(scratchStage(), kNineBack, 3, 4, blob, loaded, false),
            w == 3);
    }

    // A strip the prefab lacks, or a style never loaded: nothing laid out or drawn.
    for (const char* style : {"no_right", "never_loaded"}) {
        auto empty = panel(kNineBack, 0, 0, style, 3, 3);
        empty->buildVisuals();
        EXPECT_FALSE(empty->laidOut()) << style;
        renderer.sprites.reset();
        empty->drawBack(0, 0);
        EXPECT_TRUE(renderer.sprites.sprites().empty()) << style;
    }
}
