// The miner's tick against tiles whose reactions answer as the test scripts them, so each rule of
// the movement (dig answers, push answers, occupancy) is checked on its own. Input reaches the
// miner through a fake device in the gameplay input manager's slot.

#include "characters/Miner.h"

#include "app/GameCore.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "input/ControlButton.h"
#include "support/AsciiTileMap.h"
#include "support/PlayerSheets.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScopedTileDefs.h"
#include "support/TileScenario.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every impact, push and stomp reaction the miner sends, as "impact 8" or "stomp 3,4".
std::vector<std::string>& reactionLog()
{
    // One log for the whole process, since the registry's factories make the reaction objects and
    // a test never holds them. It has to be cleared between the parts of a test that are judged
    // apart.
    static std::vector<std::string> log;
    return log;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

// One class stands behind all the reaction names in this file: kind selects the behaviour, what
// selects the word in the log, and answer is used by Answer alone. The tile definitions below
// attach these names to occupied, impact, push and stomp.
class ScriptedReaction : public Block::Reaction
{
public:
    enum Kind
    {
        Answer, // answers `answer`
        Break, // empties the cell and answers destroyed; without power it does not give
        Push, // answers handled while the amount is below 3, then moves the tile a cell and answers 2
    };
    ScriptedReaction(const char* what, Kind kind, int answer)
        : what(what)
        , kind(kind)
        , answer(answer)
    {
    }

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        // Logged before the answer is worked out, so refused blows are recorded too. Stomps are
        // logged by cell, because their tests check reach and order; the others by amount, which
        // is dig power for an impact and the ticks pushed so far for a push. A null what keeps a
        // reaction out of the log.
        if (what)
            reactionLog().push_back(std::string(what) + " "
                + (what == std::string("stomp") ? std::to_string(col) + "," + std::to_string(row)
                                                : std::to_string(args.amount)));
        switch (kind) {
        case Break:
            // A blow without power must leave the tile in place; the test with a miner on the head
            // relies on it.
            if (args.amount == 0)
                return Block::kNothing;
            map.setTileCell(col, row, TileCell {});
            return Block::kDestroyed;
        case Push: {
            // Amounts 0, 1 and 2 only answer handled; the fourth tick of a push arrives with 3 and
            // moves the tile.
            if (args.amount < 3)
                return Block::kHandled;
            // Direction 1 is right and 2 is left. With any other value toCol is the tile's own
            // column, whose cell is not empty, so the check below refuses the push.
            const int toCol = col + (args.direction == 1 ? 1 : args.direction == 2 ? -1 : 0);
            if (!map.contains(toCol, row) || map.tileAt(toCol, row).type != 0)
                return Block::kNothing;
            // Copied before the old cell is emptied; the other order would copy an empty cell.
            map.setTileCell(toCol, row, map.tileAt(col, row));
            map.setTileCell(col, row, TileCell {});
            return Block::kDamaged;
        }
        case Answer:
            break;
        }
        return answer;
    }

private:
    // Not owned: the registry is filled with string literals, which live as long as the program.
    const char* what;
    Kind kind;
    int answer;
};

BlockRegistry scriptedRegistry()
{
    BlockRegistry registry;
    // The factory captures its values by copy because the registry may call it after this function
    // has returned.
    const auto add = [&](const char* name, const char* what, ScriptedReaction::Kind kind, int answer) {
        registry.registerReaction(
            NameHash(name), [=] { return std::make_unique<ScriptedReaction>(what, kind, answer); });
    };
    add("t_solid", nullptr, ScriptedReaction::Answer, 1);
    add("t_refuse", "impact", ScriptedReaction::Answer, Block::kNothing);
    add("t_damage", "impact", ScriptedReaction::Answer, Block::kDamaged);
    add("t_break", "impact", ScriptedReaction::Break, 0);
    add("t_through", "impact", ScriptedReaction::Answer, Block::kEnterable);
    add("t_sit", "impact", ScriptedReaction::Answer, Block::kHandled);
    add("t_push", "push", ScriptedReaction::Push, 0);
    add("t_stuck", "push", ScriptedReaction::Answer, Block::kDestroyed);
    add("t_stomp", "stomp", ScriptedReaction::Answer, 0);
    return registry;
}

// Dirt and clay break alike but are different types, which the combo tests need. Every tile is
// solid to an occupancy question, yet truss lets the miner in when struck. Only rock has a stomp
// reaction, and jam has a push reaction but no impact.
constexpr const char* kTileDefs = R"({
    "rock":  {"BlockGUID": 1, "Material": "stone",
              "Reactions": {"occupied": "t_solid", "impact": "t_refuse", "stomp": "t_stomp"}},
    "dirt":  {"BlockGUID": 2, "Material": "dirt", "Reactions": {"occupied": "t_solid", "impact": "t_break"}},
    "clay":  {"BlockGUID": 3, "Material": "sand", "Reactions": {"occupied": "t_solid", "impact": "t_break"}},
    "tough": {"BlockGUID": 4, "Reactions": {"occupied": "t_solid", "impact": "t_damage"}},
    "crate": {"BlockGUID": 5, "Reactions": {"occupied": "t_solid", "impact": "t_refuse", "push": "t_push"}},
    "truss": {"BlockGUID": 6, "Reactions": {"occupied": "t_solid", "impact": "t_through"}},
    "gum":   {"BlockGUID": 7, "Reactions": {"occupied": "t_solid", "impact": "t_sit"}},
    "jam":   {"BlockGUID": 8, "Reactions": {"occupied": "t_solid", "push": "t_stuck"}}
})";

TileLegend minerUpdateLegend()
{
    TileLegend symbols;
    symbols.add('#', "rock").add('d', "dirt").add('c', "clay").add('t', "tough");
    symbols.add('x', "crate").add('h', "truss").add('g', "gum").add('j', "jam");
    return symbols;
}

// The tile scenario with its player driven by buttons: the map drawn as text with the player at
// 'P', one tick per mask.
class MinerField
{
public:
    // The legend is built anew for the scenario because the member symbols, declared last, does
    // not exist yet at this point. world refers into scenario, so scenario has to be declared
    // before it.
    explicit MinerField(std::string_view picture, int slot = 1)
        : scenario(withMinerMark(picture), minerUpdateLegend())
        , world(scenario.world())
    {
        scenario.press({}, slot);
        // Goes through beforeUpdate at the time of the call, so a test can set it after the field
        // is built; an empty std::function would throw if called. The lambda holds this, so a
        // field must stay where it was constructed.
        scenario.beforeMiners = [this](World& w) {
            if (beforeUpdate)
                beforeUpdate(w);
        };
        reactionLog().clear();
    }

    Miner& player() { return world.player(); }
    void tick(uint32_t mask) { scenario.step(mask); }
    // One tick per space-separated group of letters.
    void play(std::string_view masks) { scenario.play(masks); }

    // The map with 'P' over the player's cell, then the requested and the playing animation.
    std::string picture()
    {
        std::string text = tileMapToAscii(world.tiles(), symbols);
        const int width = world.tiles().width();
        // Each row takes width + 1 characters with its line break: on a map 3 wide, column 1 of
        // row 2 is at 2 * 4 + 1 = 9. A player outside the map is not drawn, as the index would hit
        // a wrong character or lie past the end.
        if (world.tiles().contains(player().col(), player().row()))
            text[size_t(player().row() * (width + 1) + player().col())] = 'P';
        return text + "\n" + minerAnimationName(player().requestedAnimation()) + "/"
            + minerAnimationName(player().currentAnimation());
    }

    std::function<void(World&)> beforeUpdate;
    TileScenario scenario;
    World& world;

private:
    static std::string withMinerMark(std::string_view picture)
    {
        // The scenario marks the player's start with '@', while this file's pictures use 'P'.
        std::string text(picture);
        std::replace(text.begin(), text.end(), 'P', '@');
        return text;
    }

    TileLegend symbols = minerUpdateLegend();
};

class MinerUpdateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadPlayerSheets(); }
    // Declared before defs, whose construction uses it.
    BlockRegistry registry = scriptedRegistry();
    ScopedTileDefs defs {kTileDefs, registry};
    RecordingSoundPlayer sounds;
};

std::string expectedPicture(std::string_view picture, const char* animations)
{
    return asciiPicture(picture) + "\n" + animations;
}

} // namespace

TEST_F(MinerUpdateTest, MovesDigsAndPushesByTheTileAnswers)
{
    struct Case
    {
        const char* name;
        const char* start;
        const char* input;
        const char* end;
        const char* animations; // requested/playing
        const char* reactions;
    };
    // The player starts facing right, so a first L only turns. An empty last column says that no
    // tile was struck or pushed. In "no climb under a ceiling" the cell above holds dirt, so UR
    // strikes it with power 8 and breaks it. In the last row the crate refuses at amount 3 because
    // rock is behind it, and the same tick then strikes the crate: "push 3 impact 8".
    const Case cases[] = {
        {"walk", "P..\n###", "R", ".P.\n###", "run/run", ""},
        {"a turn uses up the tick", ".P.\n###", "L", ".P.\n###", "turn/turn", ""},
        {"walk after the turn", ".P.\n###", "L L", "P..\n###", "run/run", ""},
        {"walking off the map idles", ".P\n##", "R", ".P\n##", "standing/standing", ""},
        {"up against open air looks up", "...\n.P.\n###", "U", "...\n.P.\n###", "look_up/look_up", ""},
        {"climb a ledge", "...\nP#.\n###", "UR - -", ".P.\n.#.\n###", "standing/standing", ""},
        {"the climb's first step", "...\nP#.\n###", "UR -", ".P.\n.#.\n###", "jump_up/jump_up", ""},
        {"no climb under a ceiling: dig it", "d..\nP#.\n##.", "UR", "...\nP#.\n##.", "up_dig/up_dig", "impact 8"},
        {"step down one cell", "P..\n#..\n##.", "R - -", "...\n#P.\n##.", "standing/standing", ""},
        {"peer over a deeper drop", "P..\n#..\n...\n###", "R R", "P..\n#..\n...\n###", "peer/peer", ""},
        {"jump on the third tick and fall", "P..\n#..\n...\n###", "R R R - -", "...\n#..\n.P.\n###",
            "fall_loop/fall_loop", ""},
        {"peering restarts after a tick without direction", "P..\n#..\n...\n###", "R R - R", "P..\n#..\n...\n###",
            "peer/peer", ""},
        {"a drop to the map's bottom edge peers", "P..\n#..", "R R R -", "...\n#P.", "peer_jump/peer_jump", ""},
        {"fall", "P\n.\n.\n#", "- -", ".\n.\nP\n#", "fall_start/fall_start", ""},
        {"land: standing waits for the landing to end", "P\n.\n.\n#", "- - -", ".\n.\nP\n#", "standing/land", ""},
        {"dig sideways", "Pd\n##", "R", "P.\n##", "side_dig/side_dig", "impact 8"},
        {"dig down", "P\nd\n#", "D", "P\n.\n#", "down_dig/down_dig", "impact 8"},
        {"pad: down and right walks", "P.\n##", "DR", ".P\n##", "run/run", ""},
        {"a tile that does not give", "P#\n##", "R", "P#\n##", "cant_dig_side/cant_dig_side", "impact 8"},
        {"a floor that does not give", "P\n#", "D", "P\n#", "cant_dig_down/cant_dig_down", "impact 8"},
        {"damaged", "Pt\n##", "R", "Pt\n##", "side_dig/side_dig", "impact 8"},
        {"a passable tile lets the miner in", "Ph\n##", "R", ".P\n##", "run/run", "impact 8"},
        {"an impact answer of 1 sits", "Pg\n##", "R", "Pg\n##", "sit/sit", "impact 8"},
        {"a push answer of 3 stands", "Pj\n##", "R", "Pj\n##", "standing/standing", "push 0"},
        {"three ticks of pushing", "Px.\n###", "R R R", "Px.\n###", "push/push", "push 0 push 1 push 2"},
        {"the crate moves on the fourth", "Px.\n###", "R R R R", ".Px\n###", "run/run", "push 0 push 1 push 2 push 3"},
        {"a tick without pushing restarts the count", "Px.\n###", "R R - R R", "Px.\n###", "push/push",
            "push 0 push 1 push 0 push 1"},
        {"a crate against a wall is dug at", "Px#\n###", "R R R R", "Px#\n###", "cant_dig_side/cant_dig_side",
            "push 0 push 1 push 2 push 3 impact 8"},
    };
    for (const Case& c : cases) {
        // The row's name chooses the device: names that start with "pad" use slot 2, where down
        // with right walks. Renaming such a row changes what it tests.
        const bool pad = std::string_view(c.name).starts_with("pad");
        MinerField field(c.start, pad ? 2 : 1);
        field.play(c.input);
        EXPECT_EQ(field.picture(), expectedPicture(c.end, c.animations)) << c.name;
        EXPECT_EQ(joined(reactionLog()), c.reactions) << c.name;
    }
}

TEST_F(MinerUpdateTest, SameTypeDigsGrowTheComboAndItsPowerUntilTheMinerDigsThroughAtARun)
{
    MinerField field("P......\nddddddd\n#######");
    // Copies the tile under the player's start into columns 2 to 6 of row 0, leaving column 1 open
    // for a first step.
    field.world.tiles().setTileCell(2, 0, field.world.tiles().tileAt(0, 1)); // a row of dirt to dig along
    for (int col = 3; col < 7; ++col)
        field.world.tiles().setTileCell(col, 0, field.world.tiles().tileAt(0, 1));
    std::vector<std::string> digs;
    for (int tick = 0; tick < 12; ++tick) {
        // Emptied each tick, so the front entry belongs to this tick's dig, and ticks that only
        // walk add nothing to digs.
        reactionLog().clear();
        field.tick(buttonMask("R"));
        if (!reactionLog().empty())
            digs.push_back(reactionLog().front() + " combo " + std::to_string(field.player().combo) + " at "
                + std::to_string(field.player().col()) + " " + minerAnimationName(field.player().requestedAnimation()));
    }
    // The first break only remembers the type; from then on each break of it adds one, and a break
    // at a combo above 2 carries the miner into the broken cell. Between digs the miner walks into
    // the emptied cell.
    const std::vector<std::string> expected = {
        "impact 8 combo 0 at 1 side_dig",
        "impact 8 combo 1 at 2 side_dig",
        "impact 12 combo 2 at 3 side_dig",
        "impact 16 combo 3 at 4 side_dig",
        "impact 20 combo 4 at 6 side_dig_run",
    };
    // Power is 8 + 4 * combo as it stood before the blow: the third dig finds combo 1 and strikes
    // with 12, the fifth finds 3 and strikes with 20. The fifth also starts above 2, so the miner
    // goes from column 5 into column 6, while the fourth started at 2 and left the miner in column
    // 4.
    EXPECT_EQ(digs, expected);
    EXPECT_EQ(field.player().lastDigType, tileTypeByName("dirt"));
}

TEST_F(MinerUpdateTest, ComboPowerTopsOutAndOtherTypesHalveItBeforeTheyAreRemembered)
{
    struct Case
    {
        uint16_t combo;
        const char* lastType;
        const char* target;
        const char* power;
        uint16_t comboAfter;
        const char* lastTypeAfter;
    };
    // The power stops at 8 + 4 * 16 = 72. Another type is struck with 8 and halves the combo,
    // rounding down: 6 becomes 3 and 1 becomes 0. The old type stays remembered through that blow,
    // even in the 1 to 0 case; clay is stored only by a blow that starts at combo 0.
    const Case cases[] = {
        {0, "dirt", "d", "impact 8", 1, "dirt"},
        {1, "dirt", "d", "impact 12", 2, "dirt"},
        {16, "dirt", "d", "impact 72", 16, "dirt"},
        {6, "dirt", "c", "impact 8", 3, "dirt"},
        {1, "dirt", "c", "impact 8", 0, "dirt"},
        {0, "dirt", "c", "impact 8", 0, "clay"},
    };
    for (const Case& c : cases) {
        MinerField field(std::string("P") + c.target + "\n##");
        Miner& miner = field.player();
        miner.combo = c.combo;
        miner.comboHold = 5; // no decay this tick
        miner.lastDigType = tileTypeByName(c.lastType);
        field.tick(buttonMask("R"));
        const std::string label = std::to_string(c.combo) + " " + c.lastType + " -> " + c.target;
        EXPECT_EQ(joined(reactionLog()), c.power) << label;
        EXPECT_EQ(miner.combo, c.comboAfter) << label;
        EXPECT_EQ(miner.lastDigType, tileTypeByName(c.lastTypeAfter)) << label;
    }
}

TEST_F(MinerUpdateTest, ComboHoldsThenDecaysAndFlashesWhenItDropsOutOfTheGlow)
{
    MinerField field(".P.\n###");
    Miner& miner = field.player();
    miner.combo = 10;
    miner.comboHold = 9;
    miner.lastDigType = 2;
    std::vector<int> combos;
    std::vector<int> flashes;
    // Nine held ticks keep 10. The tenth drops to 9, which lasts one more tick, and from there the
    // combo loses one per tick. The flash begins on the step from 9 to 8 and counts 2, 1, 0; -1
    // stands for no flash.
    for (int tick = 0; tick < 20; ++tick) {
        field.tick(0);
        combos.push_back(miner.combo);
        flashes.push_back(miner.comboFlash ? miner.comboFlashTicks : -1);
    }
    const std::vector<int> expectedCombos = {10, 10, 10, 10, 10, 10, 10, 10, 10, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(combos, expectedCombos);
    const std::vector<int> expectedFlashes
        = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1, 0, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(flashes, expectedFlashes);
    EXPECT_EQ(miner.lastDigType, 2) << "kept while the combo runs";
    // The twentieth tick brought the combo to 0 and still kept the type; the following one clears
    // it.
    field.tick(0);
    EXPECT_EQ(miner.lastDigType, 0) << "forgotten once the combo is 0 and nothing holds it";
}

TEST_F(MinerUpdateTest, TheComboFlashRunsWhileTheQueueIsWalked)
{
    MinerField field(".P.\n###");
    Miner& miner = field.player();
    miner.combo = 10;
    miner.comboHold = 1;
    // With comboStep at 2 the two drops come on consecutive ticks, without the pause at 9 seen in
    // the test above.
    miner.comboStep = 2;
    field.tick(buttonMask("S")); // the hold runs out; the stomp queues three steps
    field.tick(0); // 10 -> 9
    field.tick(0); // 9 -> 8 while a step is still queued
    // One of the three stomp steps is left here, so the decay and the flash do not wait for the
    // queue to empty.
    EXPECT_TRUE(miner.hasQueuedSteps());
    EXPECT_EQ(miner.combo, 8);
    EXPECT_EQ(miner.comboFlash, 1);
    EXPECT_EQ(miner.comboFlashTicks, Miner::kComboFlashTicks);
}

TEST_F(MinerUpdateTest, GroundStompStrikesOnTheSecondTickAndReactsAroundOnTheThird)
{
    MinerField field(".....\n.....\n..P..\n#####\n#####");
    Miner& miner = field.player();
    field.tick(buttonMask("S"));
    EXPECT_EQ(minerAnimationName(miner.requestedAnimation()), "stomp");
    EXPECT_EQ(miner.stepQueue().size(), 3u);
    EXPECT_TRUE(reactionLog().empty());

    // The queued steps keep the miner in its own cell, and the strike comes as they run out: the
    // second tick only reserves, the third shakes and sounds, the fourth reaches the tiles.
    field.tick(0);
    EXPECT_EQ(miner.stompHit, 0);
    EXPECT_TRUE(sounds.namesOf("playSound").empty());
    EXPECT_EQ(field.world.tiles().activityAt(2, 2).pushed, 1) << "the queued cells are reserved";

    field.tick(0);
    EXPECT_EQ(miner.stompHit, 1);
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"stomp_hit"});
    ASSERT_EQ(field.world.camera().shake().allSprings().size(), 1u);
    const auto& [key, spring] = *field.world.camera().shake().allSprings().begin();
    EXPECT_FLOAT_EQ(key.stiffness, 0.5f);
    EXPECT_FLOAT_EQ(key.damping, 0.65f);
    // The velocities are random and this test does not seed the generator, so only their ranges
    // can be checked.
    EXPECT_GE(spring.velocityX, -6.0f);
    EXPECT_LE(spring.velocityX, 6.0f);
    EXPECT_GE(spring.velocityY, 10.0f);
    EXPECT_LE(spring.velocityY, 18.0f);
    EXPECT_TRUE(reactionLog().empty());

    field.tick(0);
    // Rows 0..4 around row 2, columns 0..4: the stomp reaches the two rock rows, column by column.
    EXPECT_EQ(joined(reactionLog()),
        "stomp 0,3 stomp 0,4 stomp 1,3 stomp 1,4 stomp 2,3 stomp 2,4 stomp 3,3 "
        "stomp 3,4 stomp 4,3 stomp 4,4");
    EXPECT_EQ(miner.stompPending + miner.stompHit + miner.diving, 0);
    EXPECT_FALSE(miner.hasQueuedSteps());
}

TEST_F(MinerUpdateTest, DiveCoversTwoRowsPerTickAndLandsWithAStomp)
{
    MinerField field(".P.\n...\n...\n...\n...\n###");
    Miner& miner = field.player();
    field.tick(buttonMask("S"));
    EXPECT_EQ(miner.diving, 1);
    EXPECT_EQ(miner.row(), 2);
    EXPECT_EQ(minerAnimationName(miner.requestedAnimation()), "fast_fall");
    field.tick(0);
    EXPECT_EQ(miner.row(), 4) << "lands on the rock";
    EXPECT_EQ(miner.stompPending, 1);
    EXPECT_EQ(miner.stepQueue().size(), 2u);
    field.tick(0);
    EXPECT_EQ(miner.stompHit, 1);
    EXPECT_TRUE(reactionLog().empty());
    field.tick(0);
    // The reach is two cells around column 1 and row 4, cut to the map: columns 0 to 2, and of the
    // rows only row 5 holds rock.
    EXPECT_EQ(joined(reactionLog()), "stomp 0,5 stomp 1,5 stomp 2,5");
    EXPECT_EQ(minerAnimationName(miner.requestedAnimation()), "land");
    EXPECT_EQ(miner.diving, 0);
}

TEST_F(MinerUpdateTest, DisabledStompStartsNeitherAStompNorADive)
{
    saveGame().setFlag("disable_stomp", 1);
    MinerField ground(".P.\n###");
    ground.tick(buttonMask("S"));
    EXPECT_EQ(ground.player().stompPending, 0);
    EXPECT_FALSE(ground.player().hasQueuedSteps());
    EXPECT_EQ(ground.player().stompAllowed, 0);

    MinerField air(".P.\n...\n...\n###");
    air.tick(buttonMask("S"));
    EXPECT_EQ(air.player().diving, 0);
    // A dive would have reached row 2 in this tick.
    EXPECT_EQ(air.player().row(), 1) << "an ordinary fall";
}

TEST_F(MinerUpdateTest, FreezeHoldsOverAGapAndTheScriptLockStillFallsAndWalksTheQueue)
{
    MinerField frozen(".P.\n...\n###");
    // The freeze record takes the tick whole: neither the pressed R nor gravity moves the miner.
    // The script lock below removes only the input.
    frozen.player().forceButton(1);
    frozen.tick(buttonMask("R"));
    EXPECT_EQ(frozen.player().row(), 0);
    EXPECT_EQ(frozen.player().col(), 1);

    MinerField locked(".P.\n...\n###");
    locked.player().adjustScriptLock(false);
    locked.tick(buttonMask("R"));
    EXPECT_EQ(locked.player().row(), 1) << "no input, but gravity";
    EXPECT_EQ(locked.player().col(), 1);

    MinerField queued("P..\n#..\n##.");
    queued.tick(buttonMask("R")); // a step down is queued
    // Locked after the step down was queued, so the two ticks below finish it without any button.
    queued.player().adjustScriptLock(false);
    queued.tick(0);
    queued.tick(0);
    EXPECT_EQ(queued.player().col(), 1);
    EXPECT_EQ(queued.player().row(), 1);
    for (int tick = 0; tick < 8; ++tick)
        queued.tick(0);
    EXPECT_EQ(minerAnimationName(queued.player().requestedAnimation()), "sit") << "and idles";
}

TEST_F(MinerUpdateTest, AMinerOnTheHeadTakesAllDigPower)
{
    MinerField field("...\n.Pd\n.dd\n###");
    auto rider = std::make_unique<Miner>(1, 0);
    field.world.miners().add(std::move(rider));
    field.tick(buttonMask("D"));
    // Power 0 still sends the impact, but a breakable tile refuses it, so the dirt stays and the
    // player shows the holding pose instead of a dig.
    EXPECT_EQ(joined(reactionLog()), "impact 0");
    EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "holdupboar_start");
    field.tick(0);
    EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "holdupboar_start") << "idle under a miner";
    reactionLog().clear();
    field.tick(buttonMask("R"));
    EXPECT_EQ(joined(reactionLog()), "impact 0") << "sideways too";
    EXPECT_EQ(field.world.tiles().tileAt(2, 1).type, tileTypeByName("dirt"));
}

TEST_F(MinerUpdateTest, HeldRecallAsksTheWorldForItsCheckpointAfterSixTicks)
{
    MinerField field(".P.\n###");
    (void)field.world.checkpoints().recordSave();
    // The checkpoint recorded first is needed for the recall to latch at all. The request comes on
    // the sixth held tick, at index 5, not earlier.
    for (int tick = 0; tick < 6; ++tick) {
        field.tick(buttonMask("C"));
        EXPECT_EQ(field.world.checkpoints().isRestoreRequested(), tick == 5) << tick;
        EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "shock");
    }
    EXPECT_EQ(field.player().recallTicks, 6);
    EXPECT_TRUE(field.world.checkpoints().isRestoreRequested());
    // The request also starts one screen blink; its hold is given in microseconds, as frames times
    // the length of a frame.
    ASSERT_EQ(screenFades().fades(3).size(), 1u);
    EXPECT_EQ(screenFades().fades(3)[0]->colour, ScreenFadeManger::kBlinkColour);
    EXPECT_EQ(screenFades().fades(3)[0]->hold, ScreenFadeManger::kBlinkHeldFrames * ScreenFadeManger::kFrameMicros);

    MinerField released(".P.\n###");
    (void)released.world.checkpoints().recordSave();
    // Six held ticks in all, but the release in between sets the count back, so it ends at 3.
    released.play("C C C - C C C");
    EXPECT_FALSE(released.world.checkpoints().isRestoreRequested()) << "a release starts the count again";
    EXPECT_EQ(released.player().recallTicks, 3);
    released.tick(0);
    EXPECT_EQ(minerAnimationName(released.player().requestedAnimation()), "charred");
}

TEST_F(MinerUpdateTest, IdleMinerBracesUnderFallingTilesWithinFourRows)
{
    struct Case
    {
        int rowsAbove; // the falling tile's distance; 0 for a resting one
        const char* animation;
    };
    for (const Case c :
        {Case {1, "holding_up_block"}, Case {2, "oh_shit_start"}, Case {4, "oh_shit_start"}, Case {0, "standing"}}) {
        MinerField field("#\n.\n.\n.\n.\nP\n#");
        // The player is in row 5, so a distance of 4 puts the tile in row 1. For 0 the rock stays
        // in row 0 with no fall counter set, five rows up and at rest.
        const int tileRow = c.rowsAbove ? 5 - c.rowsAbove : 0;
        if (c.rowsAbove) {
            field.world.tiles().setTileCell(0, tileRow, field.world.tiles().tileAt(0, 0));
            field.world.tiles().setTileCell(0, 0, TileCell {});
            field.world.tiles().tileDataAt(0, tileRow).fallCounter = 3;
        }
        field.tick(0);
        EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), c.animation) << c.rowsAbove;
    }

    MinerField bumped(".\nd\nP\n#");
    bumped.world.tiles().tileDataAt(0, 1).flags = 0x08;
    // A bump just taken goes before the brace, and the tick already uses up one of its
    // kHitAboveTicks.
    bumped.player().hitAbove();
    bumped.tick(0);
    EXPECT_EQ(minerAnimationName(bumped.player().requestedAnimation()), "hit_above") << "no brace after a bump";
    EXPECT_EQ(bumped.player().hitAboveTicks, Miner::kHitAboveTicks - 1);
    MinerField running("d..\nP..\n###");
    running.world.tiles().tileDataAt(0, 0).fallCounter = 1;
    running.tick(buttonMask("R"));
    EXPECT_EQ(minerAnimationName(running.player().requestedAnimation()), "oh_shit_run");
    EXPECT_EQ(running.player().col(), 1);
}

TEST_F(MinerUpdateTest, IdleCycleSitsThenPicksAFlourishByTheWorldTick)
{
    MinerField field(".P.\n###");
    Miner& miner = field.player();
    std::vector<std::string> seen;
    std::string last;
    for (int tick = 0; tick < 60; ++tick) {
        field.tick(0);
        const std::string name = minerAnimationName(miner.requestedAnimation());
        if (name != last)
            seen.push_back(name + "@" + std::to_string(tick));
        last = name;
    }
    // "standing" for 7 ticks, then "sit"; after 48 more the world's tick count (56 in the
    // harness's tick 55, so 2 modulo 3) picks "prance", which plays to its end on the ticks' clock
    // and gives way to "sit" again.
    EXPECT_EQ(seen, (std::vector<std::string> {"standing@0", "sit@6", "prance@55", "sit@58"}));
}

TEST_F(MinerUpdateTest, LookModeMovesTheCameraAndWalkingBringsItBack)
{
    MinerField field("....\n.P..\n####");
    field.tick(buttonMask("KR"));
    EXPECT_EQ(field.world.camera().targetCell(), (IntPoint {1 + Miner::kLookCells, 1}));
    EXPECT_FALSE(field.world.camera().followsPlayer());
    EXPECT_EQ(field.player().col(), 1) << "look mode does not walk";
    EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "sit");
    field.tick(buttonMask("R"));
    EXPECT_TRUE(field.world.camera().followsPlayer());
    EXPECT_EQ(field.player().col(), 2);
}

// The miner works on the world that holds it: another world on screen, with open air where the
// field has dirt, changes neither the dig nor whose camera the look moves.
TEST_F(MinerUpdateTest, AMinerWorksOnItsOwnWorldWhicheverWorldIsShown)
{
    MinerField field("Pd.\n###");
    World shown;
    shown.tiles().resize(3, 2);
    // The shown world is as large as the field but empty, so a miner that asked it for tiles would
    // find nothing to dig.
    setCurrentWorlds(&shown, &shown);
    field.play("R");
    EXPECT_EQ(field.picture(), expectedPicture("P..\n###", "side_dig/side_dig"));
    EXPECT_EQ(joined(reactionLog()), "impact 8");
    field.tick(buttonMask("KR"));
    EXPECT_FALSE(field.world.camera().followsPlayer());
    EXPECT_TRUE(shown.camera().followsPlayer());
    // shown is a local, so the global pointers are cleared before it is destroyed.
    setCurrentWorlds(nullptr, nullptr);
}

TEST_F(MinerUpdateTest, CalmMinerFrolicsAndNeverDigs)
{
    MinerField field("P.d\n###");
    // calm swaps the walk animation for "frolic"; at the dirt the miner refuses without asking the
    // tile, so the log stays empty.
    field.player().calm = 1;
    field.tick(buttonMask("R"));
    EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "frolic");
    EXPECT_EQ(field.player().col(), 1);
    field.tick(buttonMask("R"));
    EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "cant_dig_side");
    EXPECT_TRUE(reactionLog().empty()) << "no push and no impact";
}

TEST_F(MinerUpdateTest, AStepDownOntoATileThatStartsToFallPeersInstead)
{
    MinerField field("P..\n#..\n##.");
    // (1,2) is the rock that the step down would land on. The hook marks it in the same tick,
    // before the miners move, and with such a floor the miner peers and queues nothing.
    field.beforeUpdate = [](World& world) { world.tiles().activityAt(1, 2).fellOut = 1; };
    field.tick(buttonMask("R"));
    EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "peer");
    EXPECT_FALSE(field.player().hasQueuedSteps());
}

TEST_F(MinerUpdateTest, DeveloperHoverMovesFreelyInsideTheMap)
{
    GameCore core;
    core.setDeveloperMode(true);
    MinerField field("...\n.P.\n...");
    // Hover is ControlButton 13; the letters have none, so the masks are built here.
    const uint32_t hover = controlButtonBit(BTN_LTRIG2);
    // Hover moves one cell per tick in open air, with nothing underneath, and is stopped by the
    // map's last column, 2.
    field.tick(hover | buttonMask("R"));
    EXPECT_EQ(field.player().col(), 2);
    EXPECT_EQ(field.player().row(), 1) << "no gravity";
    EXPECT_EQ(minerAnimationName(field.player().requestedAnimation()), "psych_hover_start");
    field.tick(hover | buttonMask("R"));
    EXPECT_EQ(field.player().col(), 2) << "not off the map";
    field.tick(hover | buttonMask("U"));
    EXPECT_EQ(field.player().row(), 0);
    field.tick(buttonMask("R"));
    EXPECT_EQ(field.player().row(), 1) << "without hover it falls";
}
