#pragma once
// Puts the game's process-wide state back after every test, so that no test sees what another
// left behind and every test executable passes in any order (the suite runs them shuffled) and
// repeated: the save game (flags, stage records, settings, slot, switches, host), the raw input
// record, both keyboards, the mouse, the screen fades, the item notices, the particle emitters, both random generators,
// the archive store, the shown and active worlds and the feedback uploader. TestMain installs it; GUI thread only.
//
// The services reached through `Current` (the screen fades, the raw input record) are copied when
// a test starts and the copy installed for the test, so whatever the test writes goes when its
// scope ends. The other copyable objects are kept when a test starts and assigned back when it
// ends (after the fixture is gone); the rest start again as the program starts them.

#include <gtest/gtest.h>

#include <memory>

class ProcessStateListener : public ::testing::EmptyTestEventListener
{
public:
    ProcessStateListener();
    ~ProcessStateListener() override;

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    struct Kept;
    std::unique_ptr<Kept> kept;
};
