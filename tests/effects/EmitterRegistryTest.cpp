// The particle kinds table and the process registry that each kind's file fills by name.
#include "effects/EmitterRegistry.h"
#include "core/FatalError.h"
#include "effects/emitters/CashFlingEmitter.h"
#include "effects/emitters/FlameEmitter.h"
#include "effects/emitters/FloatyEmitter.h"
#include "effects/emitters/SparkFlingEmitter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Every name of the table has its kind in the process registry, and the names are unique.
TEST(EmitterRegistry, EveryKindOfTheTableIsRegisteredOnce)
{
    const EmitterRegistry& registry = EmitterRegistry::instance();
    EXPECT_EQ(registry.registeredCount(), kEmitterKindCount);
    std::set<std::string> names;
    for (const char* name : emitterKindNames) {
        EXPECT_TRUE(registry.has(name)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), kEmitterKindCount);
    EXPECT_FALSE(registry.has("Flame"));
    EXPECT_FALSE(registry.has(""));
}

// A few rows: the name makes its class from the fields the class takes.
TEST(EmitterRegistry, ANameMakesItsKindFromTheSpawn)
{
    const EmitterRegistry& registry = EmitterRegistry::instance();
    const auto flame = std::dynamic_pointer_cast<FlameEmitter>(registry.create("flame", {.col = 3, .row = 4}));
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->col, 3);
    EXPECT_EQ(flame->row, 4);

    const auto floaty = std::dynamic_pointer_cast<FloatyEmitter>(registry.create(
        "floaty", {.x = 64.0f, .y = 96.0f, .direction = 4, .image = 2, .rounds = 10, .minimum = 1, .maximum = 2}));
    ASSERT_NE(floaty, nullptr);
    EXPECT_EQ(floaty->x, 64.0f);
    EXPECT_EQ(floaty->y, 96.0f);
    EXPECT_EQ(floaty->roundsLeft, 10);
    EXPECT_EQ(floaty->minimum, 1);
    EXPECT_EQ(floaty->maximum, 2);
    EXPECT_EQ(floaty->imageId, 2);

    const auto coins = std::dynamic_pointer_cast<CashFlingEmitter>(
        registry.create("cash_fling", {.col = 2, .row = 5, .direction = 4, .count = 30, .coinKind = 5}));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->coinsLeft, 29) << "30 coins, the first thrown as the emitter is made";
    EXPECT_EQ(coins->coinKind, 5);
    EXPECT_EQ(coins->homing, 0);

    const auto sparks = std::dynamic_pointer_cast<SparkFlingEmitter>(
        registry.create("spark_fling", {.x = 10.0f, .y = 12.0f, .direction = 2, .colour = 0xFF102030u}));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->colour, 0xFF102030u);
}

// A kind nothing registered makes nothing and says so; a name outside the table, or a second
// registration of one name, stops the program at start-up.
TEST(EmitterRegistry, UnknownKindsAreRefusedAndASecondRegistrationStops)
{
    EmitterRegistry own;
    {
        LogCapture log;
        EXPECT_EQ(own.create("flame", {}), nullptr);
        EXPECT_TRUE(log.contains("kind \"flame\" has no factory")) << log.joined();
    }
    const auto make = [](const EmitterSpawn& s) -> std::shared_ptr<SSEParticleEmitter> {
        return std::make_shared<FlameEmitter>(s.col, s.row);
    };
    const EmitterKindRegistration first("flame", make, own);
    EXPECT_NE(own.create("flame", {}), nullptr);
    EXPECT_THROW(EmitterKindRegistration("flame", make, own), FatalErrorException);
    for (const char* name : {"Flame", "flames", "", static_cast<const char*>(nullptr)})
        EXPECT_THROW(EmitterKindRegistration(name, make, own), FatalErrorException) << (name ? name : "null");
    EXPECT_EQ(own.registeredCount(), 1u);
}
