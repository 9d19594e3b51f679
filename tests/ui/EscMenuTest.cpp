// The pause menu driven through the game's own input path: keys pass the application's key
// function into the raw key table and both keyboards, the pad is a fake pad layer under the real
// pad device, the mouse is the game's mouse record, and every frame the input managers and the
// mouse are updated as the game controller does before the menu's tick. What the menu draws is
// read back from a recording renderer and a font double that keeps each text with its style; the
// settings and binding files go to a temporary user folder.
#include "ui/menus/EscMenu.h"

#include "app/GameSaveHost.h"
#include "app/MyApp.h"
#include "core/ByteIO.h"
#include "core/FileUtil.h"
#include "core/SaveGame.h"
#include "feedback/FeedbackUploader.h"
#include "input/InputDevices.h"
#include "input/InputManager.h"
#include "input/PadSource.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "input/WXMouse.h"
#include "render/FreetypeRenderer.h"
#include "render/TextTable.h"
#include "render/TextTableFormat.h"
#include "support/DrawnTextLog.h"
#include "support/FakePadBackend.h"
#include "support/LogCapture.h"
#include "support/PlayViewScene.h"
#include "support/RecordingFonts.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "ui/menus/ControlsPage.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Menu keyboard: W/S move, A/D left and right, Return uses, Escape is the menu button.
constexpr int kUp = 'W', kDown = 'S', kLeft = 'A', kRight = 'D';
constexpr int kUse = WXK_RETURN;
constexpr int kMenu = WXK_ESCAPE;

class PauseMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A text table without the menu's keys, whatever an earlier test loaded: every text is
        // then drawn as its key.
        std::vector<TextEntry> entries;
        scanTextEntries(u"#unused key\tx", entries, "test");
        std::filesystem::create_directories(texts.file("text"));
        ASSERT_TRUE(writeCompiledText(texts.file("text/en.bin").c_str(), entries));
        {
            const WorkingFolder inTexts(texts.path());
            ASSERT_TRUE(textTable().load(kLanguageEnglish));
        }
        fontsInstalled.emplace(fonts);
        saveGame().setHost(&saveHost);
        saveGame().config().consentBits = 0;
        gameplayInput().keyboard().applyWasdPreset();
        gameplayInput().keyboard().setConfigPath(savedGamesLocation(kKeyConfigFileName));
        gPadSource->resetRemap();
        gPadSource->setConfigPath(savedGamesLocation(kPadConfigFileName));
        gameplayInput().setActiveSlot(1);
        menuInput().setActiveSlot(1);
        control.currentMode = GameMode::EscMenu;
        menu.enter();
        frame();
    }
    void TearDown() override
    {
        gPadSource->stop();
        gPadSource->resetRemap();
        gPadSource->setConfigPath({});
        gameplayInput().keyboard().applyWasdPreset();
        gameplayInput().keyboard().setConfigPath({});
        gameplayInput().setActiveSlot(1);
        menuInput().setActiveSlot(1);
        saveGame().setHost(nullptr);
        fontsInstalled.reset();
    }

    // One frame as the game controller runs the pause mode.
    void frame()
    {
        rawInput().advanceTick();
        gameplayInput().beginFrame(0);
        gameplayInput().update(0);
        menuInput().beginFrame(0);
        menuInput().update(0);
        gMouse->update();
        fonts.drawn.clear();
        renderer.sprites.reset();
        menu.tick();
    }
    void keyDown(int code) { MyApp::applyGameKey(true, code, 0); }
    void keyUp(int code) { MyApp::applyGameKey(false, code, 0); }
    void tap(int code, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            keyDown(code);
            frame();
            keyUp(code);
            frame();
        }
    }
    // A pad on the real pad device, made the gameplay input's active device: its first press
    // picks its port, the second shows activity.
    FakePadBackend& plugPad()
    {
        auto backend = std::make_unique<FakePadBackend>();
        FakePadBackend& pad = *backend;
        pad.setState(0, PadState {});
        gPadSource->start(std::move(backend), savedGamesLocation(kPadConfigFileName));
        gPadSource->resetRemap();
        padTap(pad, kPadA, 2);
        return pad;
    }
    void padTap(FakePadBackend& pad, uint16_t buttons, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            pad.setState(0, PadState {.buttons = buttons});
            frame();
            pad.setState(0, PadState {});
            frame();
        }
    }

    // The last text of the frame with this key (a pick list draws over the rows).
    const DrawnText* text(const std::string& key) const
    {
        for (auto it = fonts.drawn.rbegin(); it != fonts.drawn.rend(); ++it)
            if (it->text == key)
                return &*it;
        return nullptr;
    }
    bool highlighted(const std::string& key) const
    {
        const DrawnText* t = text(key);
        return t && t->style.outline == 1 && t->style.outlineColour == 0xFF82E27Du;
    }
    uint32_t page() const { return menu.state().page; }
    uint32_t selection() const { return menu.state().selection; }
    int closes() const { return int(std::count(control.calls.begin(), control.calls.end(), "setMode 3")); }
    std::string saved(const char* name) const { return user.savedGames() + "/" + name; }

    TempFolder texts;
    TempUserFolder user;
    RecordingRenderer renderer;
    RecordingGameControl control;
    RecordingSoundPlayer sound;
    GameSaveHost saveHost;
    DrawnTextLog fonts;
    std::optional<Current<FreetypeRenderer>::Scope> fontsInstalled;
    EscMenu menu;
};

TEST_F(PauseMenu, UpAndDownStopAtTheEndsOfEveryPage)
{
    struct Case
    {
        std::vector<int> open; // keys that reach the page from the main page's first row
        uint32_t page;
        uint32_t lastRow;
    };
    const Case cases[] = {
        {{}, EscMenuState::kMainPage, 4},
        {{kDown, kUse}, EscMenuState::kOptionsPage, 4},
        {{kDown, kUse, kDown, kUse}, EscMenuState::kVolumePage, 2},
        {{kDown, kUse, kDown, kDown, kUse}, EscMenuState::kVideoPage, 1},
        {{kDown, kUse, kUse}, EscMenuState::kControlsPage, 15},
    };
    for (const Case& c : cases) {
        menu.enter();
        frame();
        for (int key : c.open)
            tap(key);
        ASSERT_EQ(page(), c.page);
        tap(kUp);
        EXPECT_EQ(selection(), 0u) << "page " << c.page;
        tap(kDown, 20);
        EXPECT_EQ(selection(), c.lastRow) << "page " << c.page;
    }
}

TEST_F(PauseMenu, RowsOpenTheirPagesAndTheirReturnsComeBackToTheirRow)
{
    EXPECT_TRUE(highlighted("menu resume"));
    ASSERT_NE(text("menu exit"), nullptr);
    EXPECT_EQ(text("menu exit")->y, 190.0f + 80.0f);
    EXPECT_EQ(text("menu exit")->style.outlineColour, 0xFF808080u) << "rows not highlighted have a grey shadow";
    EXPECT_EQ(text("menu exit")->style.shadow, 1);

    tap(kDown);
    EXPECT_TRUE(highlighted("menu options"));
    EXPECT_FALSE(highlighted("menu resume"));
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kOptionsPage);
    EXPECT_EQ(menu.state().optionsEntered, 1);

    tap(kDown);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kVolumePage);
    EXPECT_TRUE(highlighted("menu sound")) << "the volume page opens on the sound row";
    tap(kDown, 2);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kOptionsPage);
    EXPECT_TRUE(highlighted("menu volume"));

    tap(kDown);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kVideoPage);
    tap(kDown);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kOptionsPage);
    EXPECT_EQ(selection(), 2u);

    tap(kDown, 2);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kMainPage);
    EXPECT_TRUE(highlighted("menu options"));

    // The credits keep the main page's row: use, or a gameplay button (the map key), comes back.
    tap(kDown);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kCreditsPage);
    ASSERT_NE(text("cr name spec3"), nullptr);
    tap(kDown);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kMainPage);
    EXPECT_TRUE(highlighted("menu credits"));
    tap(kUse);
    tap(gameplayInput().keyboard().binding(BTN_FCRIGHT));
    EXPECT_EQ(page(), EscMenuState::kMainPage);
    EXPECT_TRUE(control.calls.empty()) << "nothing closed or switched";
}

TEST_F(PauseMenu, TheMenuButtonClosesEveryPageAndWritesBindingsAndSettings)
{
    const std::vector<std::vector<int>> toPages
        = {{}, {kDown, kUse}, {kDown, kUse, kUse}, {kDown, kUse, kDown, kUse}, {kDown, kDown, kUse}};
    for (const auto& keys : toPages) {
        std::filesystem::remove(saved(SaveGame::kConfigFileName));
        std::filesystem::remove(saved(kKeyConfigFileName));
        menu.enter();
        frame();
        for (int key : keys)
            tap(key);
        const int before = closes();
        tap(kMenu);
        EXPECT_EQ(closes(), before + 1) << "page " << page();
        EXPECT_TRUE(std::filesystem::is_regular_file(saved(SaveGame::kConfigFileName)));
        EXPECT_TRUE(std::filesystem::is_regular_file(saved(kKeyConfigFileName)));
    }
    // Resume closes the same way.
    menu.enter();
    frame();
    tap(kUse);
    EXPECT_EQ(control.calls.back(), "setMode 3");
}

TEST_F(PauseMenu, ReturnToTitleLeavesTheFilesAndQuitWritesThem)
{
    sound.setSoundVolume(0.25f);
    tap(kDown, 3);
    tap(kUse);
    EXPECT_EQ(control.calls, std::vector<std::string> {"setMode 8"});
    EXPECT_FALSE(std::filesystem::exists(saved(SaveGame::kConfigFileName)));

    menu.enter();
    frame();
    tap(kDown, 4);
    tap(kUse);
    EXPECT_EQ(control.calls.back(), "requestQuit");
    const auto config = readWholeFile(saved(SaveGame::kConfigFileName));
    ASSERT_TRUE(config.has_value()) << "what the player changed survives Quit";
    SaveGame reread;
    reread.readConfigBlob(*config);
    EXPECT_EQ(reread.config().soundVolume, 25);
}

TEST_F(PauseMenu, HoldingRightFillsTheSoundBarInEightyFramesThenStops)
{
    sound.setSoundVolume(0.0f);
    sound.setMusicVolume(0.5f);
    tap(kDown);
    tap(kUse);
    tap(kDown);
    tap(kUse);
    ASSERT_EQ(page(), EscMenuState::kVolumePage);

    keyDown(kRight);
    int frames = 0;
    while (sound.soundVolume() < 1.0f && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 80, 1);
    frame();
    frame();
    keyUp(kRight);
    frame();
    EXPECT_EQ(sound.soundVolume(), 1.0f) << "it stops at full";
    EXPECT_EQ(sound.musicVolume(), 0.5f) << "only the selected row's volume";
    // The highlighted row's bar is 2 px per percent; the music row's is in the darker colour.
    int soundBar = -1, musicBar = -1;
    for (const RecordedSprite& s : renderer.sprites.sprites()) {
        if (s.colour == 0xFFE21D27u)
            soundBar = int(s.frame.width);
        if (s.colour == 0xFF821116u)
            musicBar = int(s.frame.width);
    }
    EXPECT_EQ(soundBar, 200);
    EXPECT_EQ(musicBar, 100);

    tap(kDown);
    keyDown(kLeft);
    for (int i = 0; i < 60; ++i)
        frame();
    keyUp(kLeft);
    frame();
    EXPECT_EQ(sound.musicVolume(), 0.0f) << "left lowers the music to nothing and stops";
    EXPECT_EQ(sound.soundVolume(), 1.0f);
}

TEST_F(PauseMenu, FeedbackAndVsyncToggleWithUseLeftAndRight)
{
    tap(kDown);
    tap(kUse);
    tap(kDown, 3);
    ASSERT_TRUE(highlighted("menu feedback"));
    struct Step
    {
        int key;
        int32_t bits; // the consent bits after it
    };
    // Allowed but never answered (an old settings file): turning it off still counts as the answer.
    saveGame().config().consentBits = 1;
    for (const Step& step : {Step {kRight, 2}, Step {kLeft, 3}, Step {kUse, 2}}) {
        tap(step.key);
        EXPECT_EQ(saveGame().config().consentBits, step.bits);
        EXPECT_EQ(page(), EscMenuState::kOptionsPage);
    }
    // Off: "no" is the current value in the row's style, "yes" dim.
    ASSERT_NE(text("menu no"), nullptr);
    EXPECT_TRUE(highlighted("menu no"));
    EXPECT_EQ(text("menu yes")->style.outline, 0) << "the other value is dim";
    EXPECT_EQ(text("menu yes")->x, 360.0f);
    EXPECT_EQ(text("menu no")->x, 440.0f);

    tap(kUp);
    tap(kUse);
    ASSERT_EQ(page(), EscMenuState::kVideoPage);
    const bool vsync = renderer.isVSync();
    for (int key : {kRight, kLeft, kUse}) {
        tap(key);
        EXPECT_NE(renderer.isVSync(), vsync) << key;
        tap(key);
        EXPECT_EQ(renderer.isVSync(), vsync) << key;
    }
}

TEST_F(PauseMenu, TheNewsNoticeShowsOnEveryPageWhenANewDemoIsAnnounced)
{
    class StillUploader final : public FTPUploader
    {
    public:
        void wake(const char*) override { }
        void finish() override { }
    };
    auto uploader = std::make_unique<StillUploader>();
    RavazodureStatus status;
    status.newDemo = true;
    status.notice = "A new demo is out";
    uploader->storeStatus(status, {});
    feedbackUploads().adopt(std::move(uploader));
    menu.enter();
    frame();
    feedbackUploads().stop();

    for (const std::vector<int>& keys : {std::vector<int> {}, {kDown, kUse}, {kDown, kUse}}) {
        for (int key : keys)
            tap(key);
        const DrawnText* notice = text("A new demo is out");
        ASSERT_NE(notice, nullptr) << "page " << page();
        EXPECT_EQ(notice->x, 320.0f);
        EXPECT_EQ(notice->y, 336.0f);
        EXPECT_EQ(notice->style.colour, 0xFFFFFFFFu);
        EXPECT_EQ(notice->style.shadow, 1);
    }
    menu.enter(); // a fresh copy: the uploader is gone
    frame();
    EXPECT_EQ(text("A new demo is out"), nullptr);
}

TEST_F(PauseMenu, TheMouseHighlightsTheRowUnderItAndAClickUsesIt)
{
    // Rows are 6 px per character wide in this test; the pointer moves in view pixels.
    const auto moveTo = [&](int x, int y) {
        gMouse->setPosition(x, y);
        frame();
    };
    moveTo(0, 0);
    const DrawnText* credits = text("menu credits");
    ASSERT_NE(credits, nullptr);
    moveTo(int(credits->x), int(credits->y) - 4);
    EXPECT_EQ(selection(), 2u) << "the row under the pointer is highlighted";
    gMouse->buttonDown(kMouseLeftSlot);
    frame();
    gMouse->buttonUp(kMouseLeftSlot);
    frame();
    EXPECT_EQ(page(), EscMenuState::kCreditsPage);
    gMouse->buttonDown(kMouseLeftSlot);
    frame();
    gMouse->buttonUp(kMouseLeftSlot);
    frame();
    EXPECT_EQ(page(), EscMenuState::kMainPage) << "a click anywhere leaves the credits";
    EXPECT_EQ(selection(), 2u);
}

// The options page drawn for real on the menu's backdrop from the build's images: of a two-way
// setting's two values the chosen one stands out from the wall more than the other, whichever it
// is. Oracle: the two pictures with the setting on and off differ only in the two labels; each
// label's ink is measured against the wall between its letters.
TEST(PauseMenuPixels, TheChosenValueOfATwoWaySettingStandsOutOnTheWall)
{
    PlayViewScene scene;
    ASSERT_TRUE(scene.startPlayView());
    WorkingFolder inData(std::getenv("KESTRUNE_DATA_DIR"));
    fontRenderer().setFont(2);
    fontRenderer().setFont(1);
    ASSERT_TRUE(textTable().load(1));
    const int keptConsent = saveGame().config().consentBits;
    gameplayInput().setActiveSlot(1);
    menuInput().setActiveSlot(1);
    EscMenu menu;
    menu.enter();
    const auto frame = [&] {
        menuInput().beginFrame(0);
        menuInput().update(0);
        menu.tick();
    };
    const auto tap = [&](int code) {
        keyboardsKeyDown(code);
        frame();
        keyboardsKeyUp(code);
        frame();
    };
    tap(kDown);
    tap(kUse);
    ASSERT_EQ(menu.state().page, EscMenuState::kOptionsPage);
    ASSERT_EQ(menu.state().selection, 0u) << "the feedback row is not highlighted";
    scene.drawPlayView();
    // What the screen shows under a full light: the lit colour (target 0) and the glow of what
    // shines by itself, as the wall does (target 2), added.
    const auto picture = [&](bool allowed) {
        saveGame().config().consentBits = allowed ? 3 : 2;
        frame();
        scene.drawPlayView();
        std::vector<uint8_t> shown(scene.targets[0].size());
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = uint8_t(std::min(255, int(scene.targets[0][i]) + int(scene.targets[2][i])));
        return shown;
    };
    const std::vector<uint8_t> on = picture(true), off = picture(false);
    saveGame().config().consentBits = keptConsent;
    const auto luma
        = [](const std::vector<uint8_t>& p, size_t i) { return 0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2]; };
    // How far a label's ink lies from the wall around it, in each picture; the label's half of the
    // screen is left (yes, at 360 of the view) or right (no, at 440) of x 400.
    struct Contrast
    {
        double on, off;
    };
    const auto contrastOf = [&](bool leftHalf) {
        int x0 = INT32_MAX, x1 = -1, y0 = INT32_MAX, y1 = -1;
        for (int y = 0; y < 720; ++y)
            for (int x = leftHalf ? 0 : 800; x < (leftHalf ? 800 : 1280); ++x) {
                const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
                if (!std::equal(&on[i], &on[i] + 4, &off[i]))
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        double inkOn = 0, inkOff = 0, wall = 0;
        int ink = 0, bare = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
                if (std::equal(&on[i], &on[i] + 4, &off[i])) {
                    wall += luma(on, i);
                    ++bare;
                } else {
                    inkOn += luma(on, i);
                    inkOff += luma(off, i);
                    ++ink;
                }
            }
        EXPECT_GT(ink, 20);
        EXPECT_GT(bare, 20);
        wall /= std::max(bare, 1);
        return Contrast {std::abs(inkOn / std::max(ink, 1) - wall), std::abs(inkOff / std::max(ink, 1) - wall)};
    };
    const Contrast yes = contrastOf(true), no = contrastOf(false);
    EXPECT_GT(yes.on, 1.5 * yes.off) << "\"Yes\" chosen stands out: " << yes.on << " against " << yes.off;
    EXPECT_GT(no.off, 1.5 * no.on) << "\"No\" chosen stands out: " << no.off << " against " << no.on;
}

// --- the controls page ------------------------------------------------------------------------

TEST(ControlsPageMoves, LeftAndRightFollowTheColumns)
{
    struct Move
    {
        uint32_t (*rule)(uint32_t);
        uint32_t from, to;
    };
    const Move moves[] = {
        {ControlsPage::keyboardRight, 0, 6},
        {ControlsPage::keyboardRight, 6, 12},
        {ControlsPage::keyboardRight, 10, 15},
        {ControlsPage::keyboardRight, 11, 0},
        {ControlsPage::keyboardRight, 15, 4},
        {ControlsPage::keyboardLeft, 0, 11},
        {ControlsPage::keyboardLeft, 4, 15},
        {ControlsPage::keyboardLeft, 5, 15},
        {ControlsPage::keyboardLeft, 12, 6},
        {ControlsPage::keyboardLeft, 15, 9},
        {ControlsPage::padRight, 1, 7},
        {ControlsPage::padRight, 2, 8},
        {ControlsPage::padRight, 5, 8},
        {ControlsPage::padRight, 6, 9},
        {ControlsPage::padRight, 8, 10},
        {ControlsPage::padRight, 10, 10},
        {ControlsPage::padLeft, 10, 7},
        {ControlsPage::padLeft, 9, 3},
        {ControlsPage::padLeft, 6, 0},
        {ControlsPage::padLeft, 3, 3},
    };
    for (const Move& m : moves)
        EXPECT_EQ(m.rule(m.from), m.to) << "from " << m.from;
}

class ControlsPageTest : public PauseMenu
{
protected:
    void SetUp() override
    {
        PauseMenu::SetUp();
        tap(kDown);
        tap(kUse);
        tap(kUse);
        ASSERT_EQ(page(), EscMenuState::kControlsPage);
    }
};

TEST_F(ControlsPageTest, BindingAKeyAnotherButtonUsesSwapsTheTwo)
{
    tap(kDown, 4); // the use row
    ASSERT_TRUE(highlighted("menu ctrl use"));
    tap(kUse);
    ASSERT_TRUE(menu.state().rebinding);
    ASSERT_NE(text("menu ctrl pressbutton"), nullptr);
    tap('W'); // the key of "up"
    EXPECT_FALSE(menu.state().rebinding);
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_FCDOWN), 'W');
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_DPUP), WXK_RETURN) << "up took use's old key";

    // Escape is the menu button: it cancels the wait, binds nothing and keeps the menu open.
    tap(kUse);
    ASSERT_TRUE(menu.state().rebinding);
    tap(kMenu);
    EXPECT_FALSE(menu.state().rebinding);
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_FCDOWN), 'W');
    EXPECT_EQ(closes(), 0);
    tap(kMenu);
    EXPECT_EQ(closes(), 1);
    // The binding file holds the new key.
    WXKeyboard reread(false);
    const auto bytes = readWholeFile(saved(kKeyConfigFileName));
    ASSERT_TRUE(bytes.has_value());
    reread.loadConfigBytes(*bytes);
    EXPECT_EQ(reread.binding(BTN_FCDOWN), 'W');
}

// However slow the frames: Return held long enough for the system to repeat it starts the wait
// (its repeats bind nothing), and a click whose press and release both come between two frames
// starts it too.
TEST_F(ControlsPageTest, ALongPressOrAQuickClickStartsTheWaitForAKey)
{
    tap(kDown, 4); // the use row
    keyDown(kUse);
    frame();
    keyDown(kUse); // the system's repeats of the held key
    keyDown(kUse);
    frame();
    keyUp(kUse);
    frame();
    EXPECT_TRUE(menu.state().rebinding) << "still waiting for a key";
    tap('U');
    EXPECT_FALSE(menu.state().rebinding);
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_FCDOWN), 'U');

    const DrawnText* recall = text("menu ctrl recall");
    ASSERT_NE(recall, nullptr);
    gMouse->setPosition(int(recall->x) + 2, int(recall->y) - 4);
    frame();
    ASSERT_TRUE(highlighted("menu ctrl recall"));
    gMouse->buttonDown(kMouseLeftSlot);
    gMouse->buttonUp(kMouseLeftSlot);
    frame();
    EXPECT_TRUE(menu.state().rebinding) << "the quick click started the wait";
    tap('K');
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_FCUP), 'K');
}

TEST_F(ControlsPageTest, ThePresetRowsApplyTheirLayouts)
{
    tap(kLeft, 1); // row 0 -> 11
    tap(kDown, 3); // 14: the arrow preset
    ASSERT_TRUE(highlighted("menu ctrl def a"));
    tap(kUse);
    EXPECT_EQ(gameplayInput().keyboard().allBindings(), kArrowKeyBindings);
    tap(kUp);
    tap(kUse);
    EXPECT_TRUE(gameplayInput().keyboard().hasDefaultBindings());
    tap(kDown, 2);
    tap(kUse);
    EXPECT_EQ(page(), EscMenuState::kOptionsPage);
    EXPECT_EQ(selection(), 0u);
}

TEST_F(ControlsPageTest, ThePadLayoutRemapsAButtonAndWarnsWhileAnActionHasNone)
{
    FakePadBackend& pad = plugPad();
    ASSERT_EQ(gameplayInput().activeSlot(), 2);
    frame();
    ASSERT_NE(text("menu ctrl def"), nullptr) << "the pad layout shows";
    EXPECT_EQ(text("menu ctrl incomplete"), nullptr);

    // X (stomp) to "no action": the pick list opens on its first choice and wraps upward.
    padTap(pad, kPadDpadDown, 3);
    padTap(pad, kPadA);
    ASSERT_TRUE(menu.state().rebinding);
    EXPECT_EQ(menu.state().rebindTarget, PAD_X);
    padTap(pad, kPadDpadUp);
    EXPECT_EQ(menu.state().pickChoice, 7);
    EXPECT_TRUE(highlighted("menu ctrl nope"));
    padTap(pad, kPadA);
    EXPECT_FALSE(menu.state().rebinding);
    EXPECT_EQ(selection(), 3u) << "back on the remapped button's row";
    EXPECT_EQ(gPadSource->remapTarget(PAD_X), BTN_RTRIG1);
    ASSERT_NE(text("menu ctrl incomplete"), nullptr) << "stomp has no pad button";

    // The default layout restores every button to itself and both triggers to up.
    padTap(pad, kPadDpadRight); // 3 -> 8
    padTap(pad, kPadDpadRight); // 8 -> 10
    padTap(pad, kPadDpadUp); // 9
    padTap(pad, kPadA);
    EXPECT_EQ(gPadSource->remapTable(), kDefaultPadRemap);
    EXPECT_EQ(text("menu ctrl incomplete"), nullptr);

    // Start while the pick list is open cancels it and keeps the menu open.
    padTap(pad, kPadDpadLeft); // 9 -> 3
    padTap(pad, kPadA);
    ASSERT_TRUE(menu.state().rebinding);
    padTap(pad, kPadStart);
    EXPECT_FALSE(menu.state().rebinding);
    EXPECT_EQ(closes(), 0);
}

TEST_F(ControlsPageTest, TouchingThePadWhileAKeyIsAwaitedCancelsAndShowsThePadLayout)
{
    tap(kUse);
    ASSERT_TRUE(menu.state().rebinding);
    plugPad();
    EXPECT_FALSE(menu.state().rebinding);
    EXPECT_EQ(gameplayInput().activeSlot(), 2);
    EXPECT_NE(text("menu ctrl def"), nullptr);
    EXPECT_EQ(gameplayInput().keyboard().binding(BTN_DPUP), kDefaultKeyBindings[BTN_DPUP]);
    EXPECT_EQ(text("menu ctrl pickaction"), nullptr) << "the touch that switched the layout opened no pick list";
}

} // namespace
