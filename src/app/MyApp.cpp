#include "app/MyApp.h"

#include "app/GameIcon.h"
#include "app/GameLogicThread.h"
#include "app/GameSaveHost.h"
#include "app/MainGameWindow.h"
#include "core/GameRandom.h"
#include "core/Log.h"
#include "core/SaveGame.h"
#include "editor/MapToolWin.h"
#include "editor/SaveEditorWindow.h"
#include "feedback/FeedbackUploader.h"
#include "input/InputDevices.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "input/sound/MixerSoundPlayer.h"
#include "platform/CrashReport.h"
#include "platform/FileSizeLimit.h"
#include "platform/LinuxUserSystemSource.h"
#include "platform/MixerAudioBackend.h"
#include "platform/QuitSignals.h"
#include "platform/TerminalLog.h"
#include "platform/ToolkitAssertions.h"
#include "render/GameRenderer.h"
#include "tiles/TileDefs.h"
#include "world/WorldMapMeta.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/toplevel.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

MyApp::MyApp(Build build)
    : buildKind(build)
{
}

MyApp::~MyApp() = default;

void MyApp::describeCommandLine(wxCmdLineParser& parser, Build build)
{
    static const wxCmdLineEntryDesc kEntries[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters", wxCMD_LINE_VAL_NONE,
            wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "f", "force720", "fullscreen mode is forced to 1280x720 instead of using native resolution",
            wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_SWITCH, "w", "windowed", "starts the game in windowed mode", wxCMD_LINE_VAL_NONE,
            wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_OPTION, "v", "vsync", "--vsync=[on|off]", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(kEntries);
    parser.SetSwitchChars("-");
    if (build == Build::Developer)
        parser.AddParam("level file to open in the editor", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

std::optional<int> MyApp::answerWithoutWindow(int argc, char** argv, Build build)
{
    // The toolkit is not started yet: the parser's messages need an output of their own.
    wxMessageOutputStderr toStderr;
    wxMessageOutput* const previous = wxMessageOutput::Set(&toStderr);
    wxCmdLineParser parser(argc, argv);
    describeCommandLine(parser, build);
    const int result = parser.Parse(true);
    wxMessageOutput::Set(previous);
    if (result == 0)
        return std::nullopt;
    return result < 0 ? 0 : 1;
}

MyApp::CommandLine MyApp::readCommandLine(const wxCmdLineParser& parser)
{
    CommandLine line;
    line.force720 = parser.Found("f");
    line.windowed = parser.Found("w");
    wxString vsync;
    if (parser.Found("v", &vsync)) {
        const wxString value = vsync.Lower();
        if (value == "on") {
            line.vsyncGiven = true;
            line.vsyncOn = true;
        } else if (value == "off") {
            line.vsyncGiven = true;
            line.vsyncOn = false;
        }
    }
    if (parser.GetParamCount() > 0)
        line.editorLevel = parser.GetParam(0).utf8_string();
    return line;
}

void MyApp::OnInitCmdLine(wxCmdLineParser& parser) { describeCommandLine(parser, buildKind); }

bool MyApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    // The shipped game never turns developer mode on; only the developer build starts in it.
    developerMode = buildKind == Build::Developer;
    options = readCommandLine(parser);
    // A level file on the developer build's command line opens in the editor at start.
    startInEditor = developerMode && !options.editorLevel.empty();
    return true;
}

void MyApp::openLog()
{
    wxFileName file(gComputerInfo.productFolder());
    file.SetFullName("Log.txt");
    const wxString path = file.GetFullPath();
    {
        // A missing or unwritable folder leaves logging as it was.
        wxLogNull quiet;
        if (!logFile.Open(path, "a"))
            return;
    }
    // Warnings and errors go to the terminal as well as the file; the toolkit's default target
    // would turn every warning from a data file into a dialog in front of the game.
    delete wxLog::SetActiveTarget(new TerminalLog());
    new wxLogChain(new wxLogStderr(logFile.fp()));
}

bool MyApp::OnInit()
{
    // Before anything starts SDL, whose own handlers would swallow Ctrl+C.
    installQuitSignalHandlers();
    // A save past the file-size limit fails and says so; the program goes on.
    failWritesPastFileSizeLimit();
    if (!gComputerInfo.productFolder().DirExists())
        gComputerInfo.ensureUserFolders();
    openLog();
    // A failed toolkit check goes to "Log.txt"; a dialog over a fullscreen game would hold it.
    routeToolkitAssertionsToLog();
    if (!wxApp::OnInit())
        return false;
    installCrashHandlers({runningExecutablePath(), gComputerInfo.productFolder().GetPath().utf8_string()});
    // The game's sound: the event layer over SDL_mixer, started here and kept until the
    // application object goes.
    sounds = std::make_unique<MixerSoundPlayer>(std::make_unique<MixerAudioBackend>());
    soundsInstalled.emplace(*sounds);
    if (!sounds->init())
        std::abort();
    animationSoundsInstalled.emplace(animationSounds);
    // The key and pad binding files and the pad layer: they need the user folders and the
    // platform library, so they start here rather than before main.
    startInputDevices();
    gComputerInfo.computeMachineId();
    computerInfoInstalled.emplace(gComputerInfo);
    saveGame().setHost(&saveHost);
    saveGame().loadConfig();
    if (options.vsyncGiven)
        saveGame().config().setVsync(options.vsyncOn);
    // The uploader runs from start-up to exit with the stored consent; without a server address in
    // the settings it makes no request at all.
    if (!uploads.uploader())
        uploads.start(saveGame().config().uploadsAllowed());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
    gameSrand(uint32_t(std::time(nullptr)));
    std::string reportWarning;
    if (const auto period
        = FrameRateReport::periodFromSetting(std::getenv(FrameRateReport::kSettingName), reportWarning))
        frameReport.emplace(*period);
    if (!reportWarning.empty())
        logWarning(reportWarning);

    const wxIcon icon = gameIcon();
    gMainFrame = new MainGameWindow();
    gMainFrame->SetIcon(icon);
    gMainFrame->Show();
    gMainFrame->Raise();
    if (developerMode) {
        auto* logWindow = new wxLogWindow(gMainFrame, "Error Log", false, true);
        logWindow->GetFrame()->SetTitle("ZopLog");
        logWindow->Show();
    }
    setGameWindowTitle("Loading...");
    gMainFrame->createGameRenderer(!options.windowed, options.force720);
    loadTileDefs();
    gameCore.setDeveloperMode(developerMode);
    gameCore.setStartMode(startInEditor ? GameMode::MapEditor : GameMode::Title);
    if (startInEditor)
        gameCore.setEditorStartMap(options.editorLevel);

    // The editor's windows, hidden until the editor or a developer key shows them; the main
    // window destroys them with itself.
    auto* tools = new MapToolWin(gMainFrame);
    tools->SetIcon(icon);
    auto* saveInspector = new SaveEditorWindow(gMainFrame);
    saveInspector->SetIcon(icon);
    gameCore.setEditorWindows(tools, saveInspector);

    Bind(wxEVT_IDLE, &MyApp::onIdle, this);
    running = true;
    Bind(EVT_LOGIC_THREAD_FRAME, &MyApp::onLogicThreadFrame, this, kLogicThreadEventId);
    // The loading frame runs now rather than at the first idle event: until the window system has
    // mapped the window the event loop would only wait, and the first picture (its programs
    // compiled, its images decoded and uploaded) is the longest part of start-up. The next frame
    // presents it.
    gameCore.tick();
    return true;
}

bool MyApp::isGameKeyEvent(const wxEvent& event, bool running)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP)
        return false;
    if (!running || !gMainFrame)
        return false;
    // The event goes to the focused window; only keys aimed at the game window are the game's.
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    return window && wxGetTopLevelParent(window) == gMainFrame;
}

int MyApp::applyGameKey(bool down, int code, int modifiers)
{
    if (!isTableKeyCode(code))
        return Event_Skip;
    if (!down) {
        rawInput().keyUp(code);
        keyboardsKeyUp(code);
        return Event_Processed;
    }
    rawInput().keyDown(code);
    keyboardsKeyDown(code);
    if (code == WXK_RETURN && modifiers == wxMOD_ALT) {
        toggleScreenMode();
        // Nothing stays pressed for the next frame: the release clears the live bit before the
        // frame ages the table.
        gameplayInput().keyboard().releaseBoundKeys();
        rawInput().releaseAllKeys();
    }
    return Event_Processed;
}

int MyApp::FilterEvent(wxEvent& event)
{
    if (!isGameKeyEvent(event, running))
        return Event_Skip;
    const auto& key = static_cast<const wxKeyEvent&>(event);
    return applyGameKey(event.GetEventType() == wxEVT_KEY_DOWN, key.GetKeyCode(), key.GetModifiers());
}

void MyApp::onIdle(wxIdleEvent& event)
{
    if (!gMainFrame || gMainFrame->isClosing())
        return;
    if (const int signal = takeQuitSignal())
        quitOnSignal(signal);
    if (GameRenderer& renderer = gameRenderer(); renderer.needsDeviceReset()) {
        renderer.resetDevice();
        // The window leaves the cursor to the renderer while the picture covers the display.
        gMainFrame->setScreenModeFlag(renderer.getScreenMode());
    }
    gameCore.tick();
    reportFrame();
    event.RequestMore();
}

void MyApp::reportFrame()
{
    if (!frameReport)
        return;
    timespec cpu {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (const auto line = frameReport->frameDone(wall, double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9)) {
        // Asked for from the terminal, so it goes there as well as to the log.
        std::fprintf(stderr, "%s\n", line->c_str());
        logMessage(*line);
    }
}

void MyApp::quitOnSignal(int signal)
{
    logMessage(std::string("Quitting on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    // As the menu's Quit does: the bindings and the settings are written before the window closes.
    (void)gameplayInput().saveConfigs();
    if (saveGame().saveConfig() == SaveGame::WriteResult::Failed)
        logWarning("settings could not be saved before quitting");
    // Nobody is at the screen to answer a question: the window closes whatever it holds.
    gameCore.requestQuitWithoutQuestions();
}

void MyApp::onLogicThreadFrame(wxCommandEvent&)
{
    gameRenderer().resetDevice();
    if (GameLogicThread* thread = logicThread())
        thread->releaseFrame();
}

int MyApp::OnExit()
{
    saveGame().setHost(nullptr);
    animationSoundsInstalled.reset();
    // Each step skips what start-up or the first frame never made.
    if (WorldMapMeta* meta = worldMapMeta())
        meta->saveThumbnails();
    stopInputDevices();
    if (sounds)
        sounds->shutdown();
    running = false;
    uploads.stop();
    return 0;
}

bool MyApp::OnExceptionInMainLoop()
{
    writeCrashDump();
    return false;
}
