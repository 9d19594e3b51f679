// "Abort" ends its script on its first tick, whether made from its line or from its blob.
#include "script/CutComRegistry.h"

#include <gtest/gtest.h>

TEST(AbortCommand, EndsTheScriptOnItsFirstTick)
{
    auto* owner = reinterpret_cast<CutsceneController*>(uintptr_t(0x40));
    const auto parsed = CutComRegistry::instance().createParsed(NameHash("Abort"), "", owner);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->syntaxInvalid, 0);
    EXPECT_EQ(parsed->owner, owner);
    Bytes blob;
    serializeFields(blob, *parsed);
    EXPECT_TRUE(blob.empty());

    const auto running = CutComRegistry::instance().createFromBytes(NameHash("Abort"), blob, owner);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->update(), CutComStatus::Abort);
    EXPECT_EQ(running->owner, owner);
}
