// Start-up of the process-wide devices: the binding files come from the Saved Games folder and the
// pad device runs on SDL.
#include "input/InputDevices.h"
#include "input/PadSource.h"
#include "input/WXKeyboard.h"

#include "input/InputManager.h"
#include "support/BindingBlob.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Takes the process-wide devices through one start and stop inside a temporary user folder. A
// keyboard binding file is laid down first; start-up reads it and writes the pad file that is not
// there, and both are saved again after the folder has been removed. The devices outlive the test,
// so it ends by stopping them and resetting the gameplay keyboard.
TEST(InputDevices, StartReadsBothBindingFilesFromSavedGames)
{
    TempUserFolder user;
    auto keys = tableEntries(kArrowKeyBindings);
    std::filesystem::create_directories(user.savedGames());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before start-up reads it.
    std::ofstream(user.savedGames() + "/keyConfig.dat", std::ios::binary) << bindingBlob(kKeyConfigTag, keys);

    EXPECT_FALSE(gPadSource->padBackend()) << "nothing starts before the application asks";
    startInputDevices();
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_DPUP), kArrowKeyBindings[BTN_DPUP]);
    EXPECT_TRUE(menuInput().keyboard().hasDefaultBindings()) << "the menu keyboard keeps the defaults";
    EXPECT_TRUE(std::filesystem::exists(user.savedGames() + "/xbtnConfig.dat")) << "a missing pad file is written";
    ASSERT_NE(gPadSource->padBackend(), nullptr);
    gPadSource->beginFrame(0);
    EXPECT_EQ(gPadSource->update(0), 0u);

    // Saving goes back to the same folder, re-created if it went missing meanwhile.
    std::filesystem::remove_all(user.savedGames());
    ASSERT_TRUE(gameplayInput().keyboard().bindKey(BTN_FCUP, 'G'));
    ASSERT_TRUE(gameplayInput().keyboard().saveConfig());
    ASSERT_TRUE(gPadSource->saveConfig());
    EXPECT_EQ(std::filesystem::file_size(user.savedGames() + "/keyConfig.dat"), 76u);
    EXPECT_EQ(std::filesystem::file_size(user.savedGames() + "/xbtnConfig.dat"), 76u);

    stopInputDevices();
    EXPECT_FALSE(gPadSource->padBackend());
    EXPECT_FALSE(gPadSource->isConnected());
    // The path into the temporary folder and the arrow-key bindings must not stay behind for later
    // tests in this process.
    gameplayInput().keyboard().setConfigPath({});
    gameplayInput().keyboard().applyWasdPreset();
}
