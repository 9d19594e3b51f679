#pragma once
// The application object: owns the game controller and the "Log.txt" file, reads the command
// line, installs the crash handlers, brings up sound, settings, the main window and the renderer
// in a fixed order, then runs one game frame per idle event. It also filters every key event of
// the game window before any window sees it (Alt+Enter lives there). GUI thread only.

#include "app/GameAnimationSoundHost.h"
#include "app/GameCore.h"
#include "app/GameSaveHost.h"
#include "core/ComputerInfo.h"
#include "core/Current.h"
#include "core/FrameRateReport.h"
#include "core/SaveGame.h"
#include "feedback/FeedbackUploader.h"
#include "input/RawInputState.h"
#include "input/sound/SoundPlayer.h"
#include "render/AnimationSoundHost.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/ffile.h>

#include <memory>
#include <optional>
#include <string>

class wxIdleEvent;

class MyApp : public wxApp
{
public:
    // Which program this is: the game as shipped, or the developer build (a build option), which
    // starts in developer mode so the developer keys open the editor, and takes a level file on
    // its command line to open in the editor at start.
    enum class Build
    {
        Shipped,
        Developer
    };

    // What the command line says.
    struct CommandLine
    {
        bool force720 = false; // "-f": fullscreen at 1280x720 instead of the desktop's size
        bool windowed = false; // "-w": start in a window
        bool vsyncGiven = false; // "-v on" or "-v off" (any letter case) was given
        bool vsyncOn = false;
        // The developer build's level file to open in the editor; empty when none was given.
        std::string editorLevel;
    };

    explicit MyApp(Build build = Build::Shipped);
    ~MyApp() override;

    bool OnInit() override;
    // The game's switches only: "h"/"help", "f"/"force720", "w"/"windowed", "v"/"vsync".
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    int FilterEvent(wxEvent& event) override;
    int OnExit() override;
    // An exception escaped an event handler: crash report and message box, then the loop ends.
    bool OnExceptionInMainLoop() override;

    // The switch table, as installed by OnInitCmdLine; the developer build adds the optional
    // level file.
    static void describeCommandLine(wxCmdLineParser& parser, Build build = Build::Shipped);
    // Help and command-line errors, answered before the toolkit starts, so they need no display:
    // the usage (after the error, if any) on stderr, and the exit status, 0 for help and 1 for an
    // error. Nothing for a line the game starts with.
    static std::optional<int> answerWithoutWindow(int argc, char** argv, Build build = Build::Shipped);
    // The switches (and the developer build's level file) of a parsed command line.
    static CommandLine readCommandLine(const wxCmdLineParser& parser);

    // The key filter's work on a key event of the game window: feeds the raw key table and both
    // keyboards and toggles the screen mode on Alt+Enter. Returns 1 when the event is consumed,
    // -1 (default handling) for codes outside the key tables (400 and above).
    static int applyGameKey(bool down, int code, int modifiers);
    // Whether FilterEvent examines this event: a key down or up while the application runs and
    // the event belongs to the main window.
    static bool isGameKeyEvent(const wxEvent& event, bool running);

    const CommandLine& commandLine() const { return options; }
    GameCore& core() { return gameCore; }
    Build build() const { return buildKind; }
    bool developerModeOn() const { return developerMode; }
    bool startsInEditor() const { return startInEditor; }

private:
    void openLog();
    void onIdle(wxIdleEvent& event);
    // SIGINT or SIGTERM came: save what Quit saves and ask the controller to quit.
    void quitOnSignal(int signal);
    void onLogicThreadFrame(wxCommandEvent& event);
    // Counts the frame just run into the frame report, when one was asked for.
    void reportFrame();

    wxFFile logFile;
    // The keys and mouse of the game window, fed by the key filter, from construction to the end.
    RawInputState keysAndMouse;
    Current<RawInputState>::Scope keysAndMouseInstalled {keysAndMouse};
    // The player's settings and progress, from construction to the end (the host is set by
    // OnInit and cleared by OnExit).
    SaveGame playerSave;
    Current<SaveGame>::Scope playerSaveInstalled {playerSave};
    // The feedback uploader: started by OnInit with the stored consent (the title restarts it on
    // the player's answer), stopped by OnExit.
    FeedbackUploads uploads;
    Current<FeedbackUploads>::Scope uploadsInstalled {uploads};
    GameCore gameCore;
    // What the save game reaches of the sound, text, renderer and world (installed at start-up).
    GameSaveHost saveHost;
    // What animation frame events play through (installed at start-up).
    GameAnimationSoundHost animationSounds;
    // The services this application provides, installed by OnInit and removed by OnExit (the
    // computer info stays until the application object goes).
    std::unique_ptr<SoundPlayer> sounds;
    std::optional<Current<SoundPlayer>::Scope> soundsInstalled;
    std::optional<Current<AnimationSoundHost>::Scope> animationSoundsInstalled;
    std::optional<Current<ComputerInfo>::Scope> computerInfoInstalled;
    const Build buildKind;
    bool running = false;
    bool developerMode = false;
    bool startInEditor = false;
    CommandLine options;
    // On when the environment asks for it (see FrameRateReport).
    std::optional<FrameRateReport> frameReport;
};
