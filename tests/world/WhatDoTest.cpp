/*
 * Checks that the state factory map holds one entry, whose factory makes a `WhatDo`.
 */
#include "world/WhatDo.h"

#include <gtest/gtest.h>

TEST(WhatDo, IsTheOnlyRegisteredStateKind)
{
    ASSERT_EQ(stateFactoryMap().size(), 1u);
    EXPECT_EQ(stateFactoryMap().begin()->first, kWhatDoStateId);
    auto state = createState(kWhatDoStateId);
    EXPECT_NE(dynamic_cast<WhatDo*>(state.get()), nullptr);
}
