// Decorations in a played world: the support test by attach side, falling a row a tick and
// landing, following a pushed tile, breaking, the player's touch, and the damage cell laid over
// a tile; and the pictures painted behind the tiles.
#include "objects/DecoObject.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "support/ObjectStage.h"
#include "support/RecordingObject.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr ObjectType kDecoTop = 1; // the tile below holds it
constexpr ObjectType kDecoBottom = 2; // hangs from the tile above
constexpr ObjectType kDecoLeft = 3; // the tile to its right holds it
constexpr ObjectType kDecoOver = 5; // laid over its own tile
constexpr ObjectType kDecoUnder = 30;
constexpr ObjectType kDecoUnderDark = 42;

// An object that does something to the stage during the object pass, before the decorations
// after it in the list: what the player's push or a tile behaviour would have done this tick.
class StageHand : public Objects::GameObject
{
public:
    explicit StageHand(std::function<void(World&)> act)
        : GameObject(0, 0)
        , act(std::move(act))
    {
    }
    void update() override
    {
        if (act && world())
            act(*world());
        act = nullptr;
    }
    std::function<void(World&)> act;
};

class TouchCounter : public DecoObject
{
public:
    using DecoObject::DecoObject;
    void onTouch() override { ++touches; }
    int touches = 0;
};

} // namespace

TEST(DecoObjectKinds, FactoriesGiveTheAttachSideAndTheMembersTheirDefaults)
{
    ObjectStage stage(R"(
        ...
        .#.
        ...
    )");
    // Around the rock at (1, 1): each kind placed on the side where the rock holds it.
    const struct
    {
        ObjectType kind;
        int col, row;
        int32_t side;
    } cases[] = {{kDecoTop, 1, 0, DecoObject::AttachBelow}, {kDecoBottom, 1, 2, DecoObject::AttachAbove},
        {kDecoLeft, 0, 1, DecoObject::AttachRight}, {4, 2, 1, DecoObject::AttachLeft},
        {kDecoOver, 1, 1, DecoObject::AttachNone}};
    for (const auto& c : cases) {
        auto deco = stage.make<DecoObject>(c.kind, c.col, c.row);
        ASSERT_NE(deco, nullptr) << objectTypeNames[c.kind];
        EXPECT_EQ(deco->attachSide, c.side);
        EXPECT_EQ(deco->imageId, 44);
        EXPECT_TRUE(deco->willStick && deco->canTouch && deco->breakWhenDug);
        EXPECT_FALSE(deco->willFall || deco->drawInBG || deco->falling || deco->landed);
        EXPECT_EQ(deco->colour, 0xFFFFFFFFu);
    }
    // The stored members, in order: five bools, the picture, the two offsets.
    DecoObject deco(0, 0, DecoObject::AttachBelow);
    deco.willFall = true;
    deco.imageId = 0x1234;
    deco.xOffset = -3;
    deco.yOffset = 5;
    Bytes blob;
    serializeFields(blob, deco);
    EXPECT_EQ(blob, (Bytes {1, 1, 1, 0, 1, 0x34, 0x12, 0xFD, 5}));
    // The dialog's defaults for a new object differ from the constructor's, and its picture range
    // ends at the sheet's last cell.
    const auto rows = deco.editorProperties();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_STREQ(rows[1].label, "Will Stick");
    EXPECT_EQ(rows[1].defaultValue, 0);
    EXPECT_STREQ(rows[5].label, "Render ID");
    EXPECT_EQ(rows[5].defaultValue, 43);
    EXPECT_EQ(rows[5].max, 1023);
}

TEST(DecoObjectKinds, SupportTestBySide)
{
    ObjectStage stage(R"(
        .....
        ..#..
        ..#..
        .....
    )");
    const struct
    {
        ObjectType kind;
        int col, row;
        bool valid;
    } cases[] = {
        {kDecoTop, 2, 0, true}, // on the rock
        {kDecoTop, 0, 0, false}, // nothing below
        {kDecoBottom, 2, 3, true}, {kDecoLeft, 1, 1, true},
        {kDecoLeft, 2, 1, false}, // its own cell holds a tile: refused at load
        {kDecoLeft, 4, 1, false}, // the support cell lies outside the map
        {kDecoOver, 2, 2, true}, // over a tile
        {kDecoOver, 0, 3, false}, // over nothing
        {kDecoTop, -1, 0, false}, // outside the map
    };
    for (const auto& c : cases) {
        std::shared_ptr<Objects::GameObject> made;
        EXPECT_EQ(ObjectTypeRegistry::instance().create(stage.world, c.kind, c.col, c.row, made), c.valid)
            << objectTypeNames[c.kind] << " at " << c.col << "," << c.row;
    }
    // The questions are asked as a tile pile asks them: a miner holds no decoration up.
    stage.placePlayer(0, 3);
    std::shared_ptr<Objects::GameObject> made;
    EXPECT_FALSE(ObjectTypeRegistry::instance().create(stage.world, kDecoTop, 0, 2, made));
}

// A decoration on a rock that is dug away: it breaks at once, or with "Will Fall" drops a row each
// tick through empty cells, lands for one tick on the next tile, and breaks where it would leave
// the map at the bottom.
TEST(DecoObjectKinds, FallingDecorationLandsOrBreaksTickByTick)
{
    const char* const kMap = R"(
        ......
        .#..#.
        ......
        ......
        .#....
        .....#
    )";
    struct Row
    {
        const char* name;
        int col;
        bool willFall;
        const char* ticks; // per tick: the row, then f (falling) or l (landed); x: broken
    };
    const Row rows[] = {
        {"no fall: breaks", 1, false, "x"},
        {"falls and lands", 1, true, "1f 2f 3f 3l 3"},
        {"falls out of the map", 4, true, "1f 2f 3f 4f 5f x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ObjectStage stage(kMap);
        stage.placePlayer(5, 4);
        auto deco = stage.make<DecoObject>(kDecoTop, r.col, 0);
        ASSERT_NE(deco, nullptr);
        deco->willFall = r.willFall;
        stage.world.tiles().clearTile(1, 1);
        stage.world.tiles().clearTile(4, 1);
        std::string seen;
        while (seen.size() < std::string(r.ticks).size() && seen.find('x') == std::string::npos) {
            stage.tick();
            seen += seen.empty() ? "" : " ";
            seen += deco->isRemoved()
                ? std::string("x")
                : std::to_string(deco->row) + (deco->falling ? "f" : "") + (deco->landed ? "l" : "");
        }
        EXPECT_EQ(seen, r.ticks);
    }
}

// A decoration hanging from a rock that is pushed one cell right goes with it when sticky and
// breaks otherwise; a tile carried into its own cell crushes it.
TEST(DecoObjectKinds, StickyDecorationFollowsItsPushedTile)
{
    const char* const kMap = R"(
        ......
        .#....
        ......
        ######
    )";
    for (const bool sticky : {true, false}) {
        SCOPED_TRACE(sticky ? "sticky" : "not sticky");
        ObjectStage stage(kMap);
        stage.placePlayer(5, 2);
        stage.insert(0, std::make_shared<StageHand>([](World& world) { world.tiles().moveTile(1, 1, 2, 1); }));
        auto deco = stage.make<DecoObject>(kDecoBottom, 1, 2);
        ASSERT_NE(deco, nullptr);
        deco->willStick = sticky;
        stage.tick();
        if (sticky) {
            EXPECT_FALSE(deco->isRemoved());
            EXPECT_EQ(deco->col, 2);
            EXPECT_EQ(deco->prevCol, 1);
            stage.tick(); // the tile has arrived; it hangs there
            EXPECT_FALSE(deco->isRemoved());
            EXPECT_EQ(deco->col, 2);
        } else {
            EXPECT_TRUE(deco->isRemoved());
        }
    }

    // A tile pushed up carries its decoration up; a tile pushed into a decoration crushes it.
    ObjectStage stage(R"(
        ......
        ..#...
        .#.#..
        ######
    )");
    stage.placePlayer(5, 2);
    stage.insert(0, std::make_shared<StageHand>([](World& world) {
        world.tiles().moveTile(1, 2, 1, 1);
        world.tiles().moveTile(2, 1, 3, 1);
    }));
    auto carried = stage.make<DecoObject>(kDecoTop, 1, 1);
    auto crushed = stage.make<DecoObject>(kDecoTop, 3, 1);
    ASSERT_TRUE(carried && crushed);
    stage.tick();
    EXPECT_FALSE(carried->isRemoved());
    EXPECT_EQ(carried->row, 0);
    EXPECT_TRUE(crushed->isRemoved());
}

TEST(DecoObjectKinds, PlayerTouchesOrBreaksIt)
{
    for (const bool touchable : {true, false}) {
        ObjectStage stage(R"(
            ....
            ####
        )");
        stage.placePlayer(1, 0);
        auto deco = std::make_shared<TouchCounter>(1, 0, DecoObject::AttachBelow);
        deco->canTouch = touchable;
        stage.insert(kDecoTop, deco);
        stage.tick(3);
        EXPECT_EQ(deco->touches, touchable ? 3 : 0);
        EXPECT_EQ(deco->isRemoved(), !touchable);
    }
}

TEST(DecoObjectKinds, PictureOverATileShowsItsDamage)
{
    ObjectStage stage(R"(
        ...
        .#.
    )");
    RecordingRenderer renderer;
    auto deco = stage.make<DecoObject>(kDecoOver, 1, 1);
    ASSERT_NE(deco, nullptr);
    TileCell& tile = stage.world.tiles().tileDataAt(1, 1);
    TileActivity& activity = stage.world.tiles().activityAt(1, 1);
    const struct
    {
        uint16_t health;
        uint8_t flash;
        uint16_t before;
        float alpha;
        int32_t cell;
    } cases[] = {
        {0xFFFF, 0, 0, 0.0f, 0},
        {0, 0, 0, 0.0f, 489},
        {65534, 0, 0, 0.0f, 481},
        {32768, 0, 0, 0.0f, 485},
        {0, 1, 0xFFFE, 0.5f, 485}, // hit this tick: from 481 before the hit toward 489
        {0, 1, 0xFFFE, 0.0f, 481},
    };
    for (const auto& c : cases) {
        tile.health = c.health;
        activity.damageFlash = c.flash;
        activity.healthBeforeHit = c.before;
        EXPECT_EQ(deco->damageCell(c.alpha), c.cell) << c.health << " " << c.alpha;
    }
    // A tile moving into an empty cell shows the damage it carries.
    auto empty = std::make_shared<DecoObject>(0, 0, DecoObject::AttachNone);
    stage.insert(kDecoOver, empty);
    TileActivity& arriving = stage.world.tiles().activityAt(0, 0);
    arriving.arrival = 1;
    arriving.carried.type = 1;
    arriving.carried.health = 0;
    EXPECT_EQ(empty->damageCell(0.0f), 489);

    // Drawn at its cell with the damage cell's texture origin as the overlay.
    tile.health = 0;
    activity.damageFlash = 0;
    deco->xOffset = 3;
    renderer.sprites.reset();
    deco->drawFront(0.0f, 0);
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].call, RecordedSprite::Call::ComplexOvr);
    EXPECT_EQ(sprites[0].x, 35.0f);
    EXPECT_EQ(sprites[0].y, 32.0f);
    EXPECT_EQ(sprites[0].texture, NameHash("objects").value);
    EXPECT_FLOAT_EQ(sprites[0].values[0], 9.0f / 32.0f); // cell 489: column 9, row 15
    EXPECT_FLOAT_EQ(sprites[0].values[1], 15.0f / 32.0f);
    // The back pass draws it only with "Draw in BG"; a number past the sheet draws nothing.
    renderer.sprites.reset();
    deco->drawBack(0.0f, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    deco->imageId = 1024;
    deco->drawFront(0.0f, 0);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
}

TEST(DecoObjectKinds, PicturesBehindTheTilesNeedNoSupport)
{
    ObjectStage stage(R"(
        ..
        ..
    )");
    RecordingRenderer renderer;
    for (const ObjectType kind : {kDecoUnder, kDecoUnderDark}) {
        std::shared_ptr<Objects::GameObject> made;
        ASSERT_TRUE(ObjectTypeRegistry::instance().create(stage.world, kind, 1, 1, made));
        stage.insert(kind, made);
        renderer.sprites.reset();
        made->drawBackest(0.0f, 0);
        const auto sprites = renderer.sprites.sprites();
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(
            sprites[0].call, kind == kDecoUnder ? RecordedSprite::Call::Complex : RecordedSprite::Call::ComplexBG);
        EXPECT_EQ(sprites[0].colour, kind == kDecoUnder ? 0xFFFFFFFFu : stage.world.tiles().backTint());
        EXPECT_EQ(sprites[0].x, 32.0f);
        Bytes blob;
        serializeFields(blob, *made);
        EXPECT_EQ(blob, (Bytes {44, 0, 0, 0}));
    }
}
