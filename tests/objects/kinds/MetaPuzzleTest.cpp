// Meta puzzles: stomps on the three columns in the sequence's order set the step flags and, at the
// end, the solved flag with a fanfare the first time; a wrong stomp starts again.
#include "objects/kinds/MetaPuzzle.h"

#include "characters/Miner.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "support/ObjectStage.h"
#include "support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ObjectType kMetaPuzzle = 109;
// The stage of these tests has no name: the solved flag is the bare prefix.
const std::string kSolved = "$meta_";

struct PuzzleStage
{
    explicit PuzzleStage(const char* sequence, bool silent = false)
    {
        setNamedFlag(&stage.world, kSolved, 0);
        puzzle = stage.make<MetaPuzzle>(kMetaPuzzle, 4, 1);
        puzzle->sequence = sequence;
        puzzle->silent = silent;
    }
    ~PuzzleStage() { setNamedFlag(&stage.world, kSolved, 0); }

    // One tick with the player at the column, stomping or not.
    void at(int col, bool stomp = true)
    {
        stage.placePlayer(col, 1);
        stage.world.player().stompHit = stomp ? 1 : 0;
        stage.tick();
    }
    // The step flags "%meta_0" to "%meta_8" as digits.
    std::string steps()
    {
        std::string out;
        for (int digit = 0; digit < MetaPuzzle::kProgressFlags; ++digit)
            out += std::to_string(getNamedFlag(&stage.world, "%meta_" + std::to_string(digit)));
        return out;
    }
    int fanfares() const
    {
        int n = 0;
        for (const std::string& name : sound.namesOf("playSound"))
            n += name == "fanafare" ? 1 : 0;
        return n;
    }

    RecordingSoundPlayer sound;
    ObjectStage stage {R"(
        ..........
        ..........
        ##########
    )"};
    std::shared_ptr<MetaPuzzle> puzzle;
};

} // namespace

TEST(MetaPuzzle, StompsInTheSequencesOrderSolveItWithAFanfareTheFirstTime)
{
    for (const char* sequence : {"lcr", "LCR"}) {
        SCOPED_TRACE(sequence);
        PuzzleStage s(sequence);
        // Walking through without stomping does nothing; left, centre, right solve it.
        s.at(5, false);
        EXPECT_EQ(s.steps(), "000000000");
        s.at(4);
        EXPECT_EQ(s.steps(), "010000000");
        s.at(5);
        s.at(6);
        EXPECT_EQ(s.steps(), "011100000");
        EXPECT_EQ(getNamedFlag(&s.stage.world, kSolved), 1);
        EXPECT_EQ(s.fanfares(), 1);
        // Solved, further stomps change nothing.
        s.at(5);
        EXPECT_EQ(s.steps(), "011100000");

        // A new puzzle (a reload) solved again sets the flags but keeps quiet.
        PuzzleStage again(sequence);
        setNamedFlag(&again.stage.world, kSolved, 1);
        again.at(4);
        again.at(5);
        again.at(6);
        EXPECT_EQ(again.fanfares(), 0);
        EXPECT_EQ(again.steps(), "011100000");
    }
}

TEST(MetaPuzzle, AWrongStompClearsTheStepsAndStartsAgain)
{
    PuzzleStage s("lcr");
    s.at(4);
    s.at(5);
    EXPECT_EQ(s.steps(), "011000000");
    s.at(4); // "r" wanted
    EXPECT_EQ(s.steps(), "000000000");
    EXPECT_EQ(s.puzzle->progress, 0u);
    s.at(4);
    s.at(5);
    s.at(6);
    EXPECT_EQ(getNamedFlag(&s.stage.world, kSolved), 1);

    // A letter other than l, c and r is never passed: every stomp there starts again.
    PuzzleStage stuck("lxr");
    stuck.at(4);
    for (int col : {4, 5, 6}) {
        stuck.at(col);
        EXPECT_EQ(stuck.puzzle->progress, 0u) << col;
    }
    // Silent: solved without the fanfare.
    PuzzleStage quiet("c", true);
    quiet.at(5);
    EXPECT_EQ(getNamedFlag(&quiet.stage.world, kSolved), 1);
    EXPECT_EQ(quiet.fanfares(), 0);
    EXPECT_EQ(quiet.puzzle->width(), 3);
    EXPECT_EQ(quiet.puzzle->fields().size(), 2u) << "the sequence and the silent switch; no size";
}
