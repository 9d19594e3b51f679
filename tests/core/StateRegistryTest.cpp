/*
 * Checks that a registered factory builds a fresh state per call, and that an unregistered id
 * yields null and a log line with the id in decimal.
 */
#include "core/StateRegistry.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class Probe : public State
{
};

} // namespace

TEST(StateRegistry, CreatesRegisteredKindsAndRefusesOthers)
{
    constexpr uint32_t kProbeId = 0xC0FFEE;
    ASSERT_TRUE(registerState(kProbeId, [] { return std::unique_ptr<State>(new Probe()); }));
    auto made = createState(kProbeId);
    EXPECT_NE(dynamic_cast<Probe*>(made.get()), nullptr);
    EXPECT_NE(createState(kProbeId).get(), made.get()); // a new state each time

    LogCapture log;
    EXPECT_EQ(createState(0xDEAD), nullptr);
    EXPECT_TRUE(log.contains("no state kind is registered under id 57005"));
    // Removes the entry so the registration does not outlast this test.
    stateFactoryMap().erase(kProbeId);
}
