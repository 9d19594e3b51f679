#pragma once
// The application started in the test process the way the executable starts it (in a window, in
// the build's data folder, "-w"; a fixture may start the developer build or change the line), with
// its frames run by hand: MyApp is constructed as one of the toolkit's event filters, so a key
// event aimed at the game window passes the application's own FilterEvent, and frame() runs one
// frame of the game controller. StartedApp opens on a home folder
// with a game in the first slot; FreshHomeApp on one where nothing was ever played. GUI tests only.

#include "app/MainGameWindow.h"
#include "app/MyApp.h"
#include "core/ComputerInfo.h"
#include "core/SaveGame.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "ui/TitleMenu.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/log.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StartedApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareHome();
        const char* data = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(data, nullptr) << "KESTRUNE_DATA_DIR names the build's data folder";
        inData.emplace(data);
        // A constructed application makes itself the toolkit's application and one of its event
        // filters. The test process's own application stays the one that runs the toolkit, so
        // the game's is only the filter every event passes, as it is in the game.
        toolkitApp = wxApp::GetInstance();
        app = std::make_unique<MyApp>(build());
        wxApp::SetInstance(toolkitApp);
        words = {"kestrune"};
        for (const std::string& word : arguments())
            words.push_back(word);
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        app->argc = int(words.size());
        app->argv.Init(app->argc, argv.data());
        ASSERT_TRUE(app->OnInit());
        ASSERT_NE(gMainFrame, nullptr);
        pump();
        frame(); // loading
        ASSERT_EQ(app->core().mode(), startMode());
    }

    // Which program starts, with which command line (after the program's name), and the mode the
    // loading frame enters.
    virtual MyApp::Build build() const { return MyApp::Build::Shipped; }
    virtual std::vector<std::string> arguments() const { return {"-w"}; }
    virtual GameMode startMode() const { return GameMode::Title; }

    void TearDown() override
    {
        if (gMainFrame)
            gMainFrame->Close(true);
        pump();
        if (app)
            app->OnExit();
        // The log chain the application made writes into its "Log.txt", which closes with it; in
        // developer mode the log window chains in front of it. Each chain put back the target
        // before it when it goes.
        while (auto* chain = dynamic_cast<wxLogChain*>(wxLog::GetActiveTarget()))
            delete chain;
        app.reset();
        if (toolkitApp)
            wxApp::SetInstance(toolkitApp);
    }

    static void pump()
    {
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
    }
    void frame() { app->core().tick(); }

    // What a returning player's Documents folder holds: the feedback question answered and a game
    // in the first slot, so the application opens on the title's list of saves (without a save it
    // would start a new game at once). Each test has a folder of its own: nothing one test or run
    // writes reaches the next.
    virtual void prepareHome()
    {
        saveGame().config() = SaveGame::ConfigData {};
        saveGame().config().consentBits = SaveGame::ConfigData::kConsentAnswered;
        ASSERT_EQ(saveGame().saveConfig(), SaveGame::WriteResult::Written);
        saveGame().setSlot(0);
        saveGame().reset();
        saveGame().setResumePoint("w1", "op01", nullptr);
        ASSERT_EQ(saveGame().save(), SaveGame::WriteResult::Written);
        saveGame().reset();
    }

    // A key event aimed at the game's render panel, dispatched the way the toolkit dispatches one:
    // every event filter sees it before the window does. True when it was consumed.
    bool key(wxEventType type, int code, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetControlDown(modifiers & wxMOD_CONTROL);
        event.SetShiftDown(modifiers & wxMOD_SHIFT);
        event.SetEventObject(gMainFrame->renderPanel());
        return gMainFrame->renderPanel()->GetEventHandler()->ProcessEvent(event);
    }
    // A click of the left button at a point of the 640 x 360 view (the window shows it twice).
    void click(int viewX, int viewY)
    {
        wxWindow* panel = gMainFrame->renderPanel();
        const auto mouse = [&](wxEventType type) {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(viewX * 2, viewY * 2));
            event.SetEventObject(panel);
            panel->GetEventHandler()->ProcessEvent(event);
        };
        mouse(wxEVT_MOTION);
        frame();
        frame();
        mouse(wxEVT_LEFT_DOWN);
        frame();
        mouse(wxEVT_LEFT_UP);
        frame();
    }
    // The key goes down before a frame and up after it, then two quiet frames follow.
    void tap(int code)
    {
        key(wxEVT_KEY_DOWN, code);
        frame();
        key(wxEVT_KEY_UP, code);
        frame();
        frame();
    }

    TempUserFolder home;
    std::vector<std::string> words;
    std::vector<char*> argv;
    std::optional<WorkingFolder> inData;
    wxAppConsole* toolkitApp = nullptr;
    std::unique_ptr<MyApp> app;
};

// The application started for a player who never played: a Documents folder without saves or
// settings.
class FreshHomeApp : public StartedApp
{
protected:
    void prepareHome() override
    {
        saveGame().config() = SaveGame::ConfigData {};
        saveGame().setSlot(0);
        saveGame().reset();
    }

    TitleMenu& title() const
    {
        TitleMenu* menu = app->core().titleMenu();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Frames until the controller runs `mode` (at most `frames` of them).
    bool framesUntil(GameMode mode, int frames = 200)
    {
        for (int i = 0; i < frames && app->core().mode() != mode; ++i)
            frame();
        return app->core().mode() == mode;
    }
    // The pause menu's "Return to title", from a running stage.
    void returnToTitle()
    {
        tap(WXK_ESCAPE);
        ASSERT_EQ(app->core().mode(), GameMode::EscMenu);
        for (int i = 0; i < 3; ++i)
            tap('S');
        tap(WXK_RETURN);
        ASSERT_EQ(app->core().mode(), GameMode::Title);
    }
};
