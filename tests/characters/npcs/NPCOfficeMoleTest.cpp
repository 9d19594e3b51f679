// The office moles with the demo "office" sheet: each job's animation, the glance played over and
// over while the player stands on the mole's cell (the scene run to its end), a job the sheet
// lacks, and the blob and the editor row.
#include "characters/npcs/NPCOfficeMole.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/Serializable.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/DemoSheet.h"
#include "support/LogCapture.h"
#include "support/NameHashOf.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class NPCOfficeMoleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadDemoSheet("office"); }
    std::shared_ptr<NPCOfficeMole> place(int32_t type, int col)
    {
        auto mole = stage.make<NPCOfficeMole>(ObjectTypeRegistry::instance().typeByName("mole_office"), col, 1);
        EXPECT_NE(mole, nullptr);
        mole->moleType = type;
        mole->buildVisuals();
        mole->reset();
        return mole;
    }

    RecordingRenderer renderer;
    ObjectStage stage {R"(
        ........
        ........
        ########
    )"};
};

TEST_F(NPCOfficeMoleTest, EachTypeWorksAtItsJobAndAnyOtherIsTheSecretary)
{
    struct Case
    {
        int32_t type;
        const char* job;
    };
    for (const Case& c : {Case {0, "type"}, Case {1, "ticker"}, Case {2, "balance"}, Case {3, "abacus"},
             Case {4, "secretary"}, Case {7, "secretary"}, Case {-1, "secretary"}}) {
        SCOPED_TRACE(c.type);
        auto mole = place(c.type, 2);
        const std::string job = std::string("mole_") + c.job;
        EXPECT_EQ(mole->moleAnimation, hashOf(job));
        EXPECT_EQ(mole->mainPart.idleAnimation, hashOf(job));
        EXPECT_EQ(mole->mainPart.currentAnimation, hashOf(job));
        EXPECT_EQ(mole->glanceAnimation, hashOf(job + "_glance"));
        EXPECT_TRUE(mole->hasGlance);
        stage.world.objects().reset();
    }
    NPCOfficeMole mole(0, 0);
    EXPECT_EQ(mole.offsetY, -3);
    EXPECT_EQ(mole.facing, BaseNPC::kFacingRight);
    EXPECT_GT(mole.mainPart.shadowFrame.width, 0.0f);
}

TEST_F(NPCOfficeMoleTest, StandingOnItsCellMakesItGlanceAgainAndAgain)
{
    auto mole = place(2, 3);
    stage.placePlayer(6, 1);
    stage.tick(4);
    EXPECT_EQ(mole->mainPart.currentAnimation, mole->moleAnimation);
    // The scene: the player steps onto the mole and stays for a while, then leaves.
    stage.placePlayer(3, 1);
    int glances = 0, jobBetween = 0;
    uint32_t last = mole->mainPart.currentAnimation;
    for (int tick = 0; tick < 30; ++tick) {
        stage.tick();
        const uint32_t now = mole->mainPart.currentAnimation;
        if (now != last) {
            glances += now == mole->glanceAnimation ? 1 : 0;
            jobBetween += now == mole->moleAnimation ? 1 : 0;
        }
        last = now;
    }
    // A glance is 40 animation ticks, four logic ticks: it ends, the job shows until the next
    // tick asks again.
    EXPECT_GE(glances, 5);
    EXPECT_GE(jobBetween, glances - 1);
    stage.placePlayer(6, 1);
    stage.tick(6);
    EXPECT_EQ(mole->mainPart.currentAnimation, mole->moleAnimation) << "back at work once the player left";
    EXPECT_EQ(mole->hint.wanted, 0);
}

TEST_F(NPCOfficeMoleTest, AJobTheSheetLacksIsReportedAndNeverGlances)
{
    LogCapture log;
    auto mole = place(1, 2);
    mole->mainPart = NpcSpritePart("no_such_sheet");
    mole->buildVisuals();
    EXPECT_TRUE(log.contains("no animation \"mole_ticker\"")) << log.joined();
    EXPECT_FALSE(mole->hasGlance);
    stage.placePlayer(2, 1);
    stage.tick(3);
    EXPECT_NE(mole->mainPart.currentAnimation, mole->glanceAnimation);
}

TEST_F(NPCOfficeMoleTest, TheBlobHoldsTheTypeAlone)
{
    NPCOfficeMole mole(0, 0);
    mole.moleType = 3;
    Bytes blob;
    serializeFields(blob, mole);
    EXPECT_EQ(blob.size(), 4u);
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), 49, 0, 0, blob, made, false));
    EXPECT_EQ(std::dynamic_pointer_cast<NPCOfficeMole>(made)->moleType, 3);
    const auto rows = mole.editorProperties();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].label, "Type");
    EXPECT_EQ(rows[0].min, 0);
    EXPECT_EQ(rows[0].max, 4);
}

} // namespace
