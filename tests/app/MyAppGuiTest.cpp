// The application started in this process the way the executable starts it (in a window, in the
// build's data folder), with its frames run by hand: a key passes the application's own event
// filter, a pad press comes through the pad device, and one frame of the game controller turns
// both into the gameplay manager's buttons. The developer keys open the editor windows, and a quit
// request closes the main window with the next frame.
#include "app/MainGameWindow.h"
#include "app/MyApp.h"
#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "editor/MapToolWin.h"
#include "editor/SaveEditorWindow.h"
#include "feedback/CurlUploader.h"
#include "feedback/FeedbackUploader.h"
#include "input/ControlButton.h"
#include "input/InputDevices.h"
#include "input/InputManager.h"
#include "input/PadSource.h"
#include "input/WXKeyboard.h"
#include "input/sound/SoundPlayer.h"
#include "platform/LinuxUserSystemSource.h"
#include "render/GameRenderer.h"
#include "support/FakePadBackend.h"
#include "support/StartedApp.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "ui/TitleMenu.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// An uploader that only notes that it was finished.
class NotingUploader final : public FTPUploader
{
public:
    explicit NotingUploader(bool& finished)
        : finished(finished)
    {
    }
    void wake(const char*) override { }
    void finish() override { finished = true; }

private:
    bool& finished;
};

} // namespace

TEST_F(StartedApp, AKeyAndAPadPressBecomeGameplayButtonsInTheNextFrame)
{
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, WXK_SPACE)) << "the application's filter takes the game window's keys";
    EXPECT_FALSE(gameplayInput().activeDevice()->isDown(BTN_FCLEFT)) << "nothing reaches the buttons before a frame";
    frame();
    EXPECT_EQ(gameplayInput().activeSlot(), 1);
    EXPECT_TRUE(gameplayInput().activeDevice()->isDown(BTN_FCLEFT));
    EXPECT_TRUE(key(wxEVT_KEY_UP, WXK_SPACE));
    frame();
    frame();
    EXPECT_FALSE(gameplayInput().activeDevice()->isDown(BTN_FCLEFT));

    // The pad device, started by the application on the platform's pad layer, now reads a pad
    // the test holds.
    auto backend = std::make_unique<FakePadBackend>();
    FakePadBackend& pad = *backend;
    pad.setState(0, PadState {}); // plugged in, nothing pressed
    gPadSource->start(std::move(backend), savedGamesLocation(kPadConfigFileName));
    // The first press only picks the pad's port.
    pad.setState(0, PadState {.buttons = kPadA});
    frame();
    EXPECT_EQ(gameplayInput().activeSlot(), 1);
    pad.setState(0, PadState {});
    frame();
    pad.setState(0, PadState {.buttons = kPadA});
    EXPECT_FALSE(gPadSource->isDown(BTN_FCDOWN));
    frame();
    EXPECT_EQ(gameplayInput().activeSlot(), 2) << "the pad shows activity and becomes the active device";
    EXPECT_TRUE(gameplayInput().activeDevice()->isDown(BTN_FCDOWN));
    pad.setState(0, PadState {});
    frame();
    frame();
    EXPECT_FALSE(gameplayInput().activeDevice()->isDown(BTN_FCDOWN));
}

TEST_F(StartedApp, DeveloperKeysShowAndHideTheEditorWindows)
{
    MapToolWin* const tools = app->core().mapToolWindow();
    SaveEditorWindow* const saveInspector = app->core().saveEditorWindow();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(saveInspector, nullptr);
    tap('K');
    tap('N');
    EXPECT_FALSE(tools->IsShown()) << "not outside developer mode";
    EXPECT_FALSE(saveInspector->IsShown());

    app->core().setDeveloperMode(true);
    tap('K');
    EXPECT_TRUE(tools->IsShown());
    EXPECT_FALSE(saveInspector->IsShown());
    // The main window goes to the top of the display and the tools just below it.
    EXPECT_EQ(gMainFrame->GetPosition().y, 0);
    EXPECT_EQ(tools->GetPosition().y, gMainFrame->GetSize().y - 20);
    tap('N');
    EXPECT_TRUE(saveInspector->IsShown());
    tap('K');
    tap('N');
    EXPECT_FALSE(tools->IsShown());
    EXPECT_FALSE(saveInspector->IsShown());
}

// Escape in a stage pauses it under the pause menu, driven like the player drives it: keys through
// the application's filter, a click through the game window's mouse handlers, a pad through the
// pad device. The volume goes down, the use button is bound to another key, and closing the menu
// writes the settings and the bindings, which read back; in play the new key is the use button.
TEST_F(StartedApp, ThePauseMenuChangesAndSavesTheSettingsAndBindings)
{
    ASSERT_TRUE(app->core().goToStage(nullptr, "w1", false));
    frame(); // the stage loads
    World* const stage = app->core().playWorld();
    ASSERT_NE(stage, nullptr);
    ASSERT_STREQ(stage->levelName(), "w1");
    const std::string saved
        = std::filesystem::path(gComputerInfo.savedGamesPath(SaveGame::kConfigFileName)).parent_path().string();
    std::filesystem::remove(saved + "/config.dat");
    std::filesystem::remove(saved + "/keyConfig.dat");

    // Typed as a desktop tool types it: down and up before the next frame.
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, WXK_ESCAPE));
    EXPECT_TRUE(key(wxEVT_KEY_UP, WXK_ESCAPE));
    frame();
    ASSERT_EQ(app->core().mode(), GameMode::EscMenu);
    const int32_t ticks = stage->tickCount();
    frame();

    // Options, then the volume page: the sound row goes down while A is held.
    soundPlayer().setSoundVolume(1.0f);
    tap('S');
    tap(WXK_RETURN);
    tap('S');
    tap(WXK_RETURN);
    key(wxEVT_KEY_DOWN, 'A');
    for (int i = 0; i < 20; ++i)
        frame();
    key(wxEVT_KEY_UP, 'A');
    frame();
    EXPECT_NEAR(soundPlayer().soundVolume(), 0.75f, 0.001f);

    // Back to the options, up to the controls, down to the use row, bound to U.
    tap(WXK_RETURN);
    tap('W');
    tap(WXK_RETURN);
    for (int i = 0; i < 4; ++i)
        tap('S');
    tap(WXK_RETURN);
    tap('U');
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_FCDOWN), 'U');
    EXPECT_EQ(stage->tickCount(), ticks) << "the stage waited under the menu";

    tap(WXK_ESCAPE);
    EXPECT_EQ(app->core().mode(), GameMode::Play);
    // Written whole under their names, with nothing left beside them, and they read back.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(saved))
        if (const std::string name = entry.path().filename().string();
            name.starts_with("config.dat") || name.starts_with("keyConfig.dat"))
            written.push_back(name);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string> {"config.dat", "keyConfig.dat"}));
    SaveGame reread;
    const auto config = readWholeFile(saved + "/config.dat");
    ASSERT_TRUE(config.has_value());
    reread.readConfigBlob(*config);
    EXPECT_EQ(reread.config().soundVolume, 75);
    WXKeyboard keys(false);
    const auto bindings = readWholeFile(saved + "/keyConfig.dat");
    ASSERT_TRUE(bindings.has_value());
    keys.loadConfigBytes(*bindings);
    EXPECT_EQ(keys.binding(BTN_FCDOWN), 'U');

    // In play U is the use button and Return is nothing: each held over the stage's next tick.
    const auto heldOverATick = [&](int code) {
        key(wxEVT_KEY_DOWN, code);
        const int32_t until = stage->tickCount() + 1;
        for (int i = 0; i < 20 && stage->tickCount() < until; ++i)
            frame();
        const bool use = gameplayInput().activeDevice()->isDown(BTN_FCDOWN);
        key(wxEVT_KEY_UP, code);
        frame();
        return use;
    };
    EXPECT_FALSE(heldOverATick(WXK_RETURN));
    EXPECT_TRUE(heldOverATick('U'));
    EXPECT_GT(stage->tickCount(), ticks) << "the stage runs again";

    // The mouse: over the resume row of the reopened menu (view (320, 186), the window twice
    // that), a left click closes it.
    tap(WXK_ESCAPE);
    ASSERT_EQ(app->core().mode(), GameMode::EscMenu);
    click(320, 186);
    EXPECT_EQ(app->core().mode(), GameMode::Play) << "the click resumed";

    // The pad: Start opens the menu and Start closes it.
    auto backend = std::make_unique<FakePadBackend>();
    FakePadBackend& pad = *backend;
    pad.setState(0, PadState {});
    gPadSource->start(std::move(backend), savedGamesLocation(kPadConfigFileName));
    const auto press = [&](uint16_t buttons) {
        pad.setState(0, PadState {.buttons = buttons});
        frame();
        pad.setState(0, PadState {});
        frame();
    };
    press(kPadStart); // picks the port
    // In play the pad is read on the gameplay ticks, and two frames drawn quickly may pass none:
    // Start is held until a stage tick has read it.
    pad.setState(0, PadState {.buttons = kPadStart});
    for (const int32_t until = stage->tickCount() + 1;
         stage->tickCount() < until && app->core().mode() == GameMode::Play;)
        frame();
    pad.setState(0, PadState {});
    frame();
    EXPECT_EQ(app->core().mode(), GameMode::EscMenu);
    press(kPadStart);
    EXPECT_EQ(app->core().mode(), GameMode::Play);
    // The pad device keeps its masks when it is started again: it is left quiet, over two stage
    // ticks (the gameplay input is latched on ticks in play).
    const int32_t until = stage->tickCount() + 2;
    for (int i = 0; i < 40 && stage->tickCount() < until; ++i)
        frame();
    EXPECT_FALSE(gPadSource->hasActivity());
    gameplayInput().keyboard().applyWasdPreset();
}

// The title answers the menus' fixed keys whatever the gameplay bindings: with use bound to U and
// down to J, the arrows move the highlight and Return picks the slot, while J and U still work as
// the player bound them.
TEST_F(StartedApp, TheTitleTakesTheMenuKeysWhateverTheGameplayBindings)
{
    struct Rebound
    {
        Rebound()
        {
            (void)gameplayInput().keyboard().bindKey(BTN_FCDOWN, 'U');
            (void)gameplayInput().keyboard().bindKey(BTN_DPDOWN, 'J');
        }
        ~Rebound() { gameplayInput().keyboard().applyWasdPreset(); }
    } rebound;
    TitleMenu* title = app->core().titleMenu();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->currentPage(), TitleMenu::kPickSavePage);
    frame();
    EXPECT_EQ(title->cursorRow(), 0);
    tap(WXK_DOWN);
    EXPECT_EQ(title->cursorRow(), 1);
    tap('J');
    EXPECT_EQ(title->cursorRow(), 2) << "the gameplay binding moves it too";
    tap(WXK_UP);
    tap('W');
    EXPECT_EQ(title->cursorRow(), 0);
    tap(WXK_RETURN);
    EXPECT_EQ(title->currentPage(), TitleMenu::kStartingPage) << "Return picks the slot";
}

// The frame after a quit request closes the main window; a refused close is asked again by the
// frame after.
TEST_F(StartedApp, AQuitRequestClosesTheWindowWithTheNextFrame)
{
    const std::filesystem::path layout
        = std::filesystem::path(gComputerInfo.productFolder().GetPath().utf8_string()) / "Editor" / "LevelEditor.ini";
    std::filesystem::remove(layout); // the close handler writes it again
    int asked = 0;
    gMainFrame->Bind(wxEVT_CLOSE_WINDOW, [&asked](wxCloseEvent& event) {
        if (++asked == 1 && event.CanVeto())
            event.Veto();
        else
            event.Skip();
    });
    frame();
    EXPECT_EQ(asked, 0);
    app->core().requestQuit();
    frame();
    EXPECT_EQ(asked, 1);
    ASSERT_NE(gMainFrame, nullptr);
    EXPECT_FALSE(gMainFrame->isClosing()) << "the close was refused";
    EXPECT_NE(Current<GameRenderer>::installedOrNull(), nullptr);

    frame();
    EXPECT_EQ(asked, 2);
    ASSERT_NE(gMainFrame, nullptr);
    EXPECT_TRUE(gMainFrame->isClosing());
    EXPECT_EQ(Current<GameRenderer>::installedOrNull(), nullptr) << "the renderer went with the window's canvas";
    pump();
    EXPECT_EQ(gMainFrame, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(layout));
}

// A first start: the feedback question; "no" is stored and, with no saves, a new game starts in
// slot 0 at the opening stage. A save written at a door makes the slot continue there: back on the
// title (through the pause menu) the slot is listed with its stage, the pad continues it, and
// after the fade the game stands on the saved stage. Erased with the mouse and the keys, the
// slot's file holds an empty game and its row offers a new game.
TEST_F(FreshHomeApp, AnswerStartContinueAndEraseASlot)
{
    EXPECT_EQ(title().currentPage(), TitleMenu::kFeedbackPage);
    EXPECT_EQ(title().cursorRow(), 0);
    EXPECT_TRUE(title().hasNoSaves());
    // The application started its uploader; one that notes its end stands in for it, so the answer
    // shows whether it restarted the uploader of the application's owner.
    ASSERT_NE(feedbackUploads().uploader(), nullptr);
    bool finished = false;
    feedbackUploads().adopt(std::make_unique<NotingUploader>(finished));
    frame();
    EXPECT_TRUE(title().isFirstTickDone());
    tap('S');
    EXPECT_EQ(title().cursorRow(), 1);
    tap('S');
    EXPECT_EQ(title().cursorRow(), 1) << "no wrap past the last row";
    tap(WXK_RETURN);
    EXPECT_EQ(saveGame().config().consentBits, SaveGame::ConfigData::kConsentAnswered);
    EXPECT_TRUE(finished) << "the answer stopped the uploader that ran";
    EXPECT_NE(dynamic_cast<curlHTTPuploader*>(feedbackUploads().uploader()), nullptr)
        << "and started one with the answer";
    SaveGame stored;
    const auto config = readWholeFile(gComputerInfo.savedGamesPath(SaveGame::kConfigFileName));
    ASSERT_TRUE(config.has_value()) << "the answer is written at once";
    stored.readConfigBlob(*config);
    EXPECT_EQ(stored.config().consentBits, SaveGame::ConfigData::kConsentAnswered);

    ASSERT_TRUE(framesUntil(GameMode::Play)) << "no saves: a new game at once";
    frame();
    ASSERT_NE(app->core().playWorld(), nullptr);
    EXPECT_STREQ(app->core().playWorld()->levelName(), "op_opening") << "a new game plays the opening";
    EXPECT_EQ(saveGame().slot(), 0);

    // What a door to w1 writes.
    saveGame().setResumePoint("w1", "op01", nullptr);
    ASSERT_EQ(saveGame().save(), SaveGame::WriteResult::Written);
    returnToTitle();
    EXPECT_EQ(title().currentPage(), TitleMenu::kPickSavePage) << "the question was answered";
    EXPECT_EQ(title().cursorRow(), 0) << "on the first slot with a game";
    ASSERT_FALSE(title().saveSummaries()[0].empty);
    EXPECT_EQ(title().saveSummaries()[0].stage, NameHash("w1").value);
    EXPECT_TRUE(title().saveSummaries()[1].empty);
    EXPECT_TRUE(saveGame().header().resumeStage.empty()) << "the title leaves the save data empty";

    // The pad's A continues the highlighted slot.
    auto backend = std::make_unique<FakePadBackend>();
    FakePadBackend& pad = *backend;
    pad.setState(0, PadState {});
    gPadSource->start(std::move(backend), savedGamesLocation(kPadConfigFileName));
    const auto press = [&](uint16_t buttons) {
        pad.setState(0, PadState {.buttons = buttons});
        frame();
        pad.setState(0, PadState {});
        frame();
    };
    press(kPadA); // picks the port
    ASSERT_EQ(title().currentPage(), TitleMenu::kPickSavePage);
    press(kPadA);
    EXPECT_EQ(title().currentPage(), TitleMenu::kStartingPage);
    EXPECT_TRUE(title().isStarting());
    EXPECT_EQ(saveGame().getFlag(TitleMenu::kIgnoreKeepMusicFlag), 1);
    ASSERT_TRUE(framesUntil(GameMode::Play)) << "the game starts when the fade is over";
    frame();
    EXPECT_STREQ(app->core().playWorld()->levelName(), "w1");
    gameplayInput().keyboard().applyWasdPreset();
    gPadSource->start(std::make_unique<FakePadBackend>(), savedGamesLocation(kPadConfigFileName));
    frame();

    // Erase: the erase row clicked, slot 1 confirmed, "no" first, then "yes".
    returnToTitle();
    ASSERT_EQ(title().currentPage(), TitleMenu::kPickSavePage);
    frame();
    click(320, 266);
    ASSERT_EQ(title().currentPage(), TitleMenu::kEraseSavePage);
    tap(WXK_RETURN);
    ASSERT_EQ(title().currentPage(), TitleMenu::kConfirmErasePage);
    EXPECT_EQ(title().chosenEraseSlot(), 0);
    EXPECT_EQ(title().cursorRow(), TitleMenu::kEraseNoRow) << "the confirmation opens on no";
    tap(WXK_RETURN);
    EXPECT_EQ(title().currentPage(), TitleMenu::kEraseSavePage);
    EXPECT_EQ(title().cursorRow(), 0);
    EXPECT_FALSE(title().saveSummaries()[0].empty);
    tap(WXK_RETURN);
    tap('W');
    tap(WXK_RETURN);
    EXPECT_EQ(title().currentPage(), TitleMenu::kPickSavePage);
    EXPECT_EQ(title().cursorRow(), 0);
    EXPECT_TRUE(title().saveSummaries()[0].empty);
    EXPECT_FALSE(title().hasNoSaves()) << "kept from the entry";
    SaveGame slot;
    slot.setSlot(0);
    EXPECT_EQ(slot.load(), SaveGame::LoadResult::Loaded) << "an empty game is written over the slot";
    EXPECT_TRUE(slot.header().resumeStage.empty());
}
