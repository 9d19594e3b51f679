// Starts the real game executable under the test's X server with a fresh HOME, as a player would,
// and closes it the way a window manager does.
#include "core/BuildStamp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string readText(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

// The game running in the data folder with its own HOME; output goes to a file in that HOME.
// Without a display it starts as from a terminal that has none (no DISPLAY).
class GameProcess
{
public:
    GameProcess(const TempFolder& home, std::vector<std::string> arguments, bool withDisplay = true)
        : outputPath(home.file("output.txt"))
    {
        const char* exe = std::getenv("KESTRUNE_GAME_EXE");
        const char* data = std::getenv("KESTRUNE_DATA_DIR");
        if (!exe || !data)
            return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.starts_with("HOME=") || entry.starts_with("XDG_CONFIG_HOME=")
                || entry.starts_with("XDG_DOCUMENTS_DIR=") || (!withDisplay && entry.starts_with("DISPLAY=")))
                continue;
            env.push_back(entry);
        }
        env.push_back("HOME=" + home.path());
        arguments.insert(arguments.begin(), exe);

        std::vector<char*> argv;
        for (auto& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string folder = data;

        pid = fork();
        if (pid == 0) {
            const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            if (chdir(folder.c_str()) == 0)
                execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~GameProcess()
    {
        if (pid > 0 && !status) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    void signal(int number) const
    {
        if (pid > 0)
            kill(pid, number);
    }

    // The wait status once the process ended within `limit`.
    std::optional<int> waitForExit(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!status && std::chrono::steady_clock::now() < end) {
            int s = 0;
            if (waitpid(pid, &s, WNOHANG) == pid)
                status = s;
            else
                std::this_thread::sleep_for(50ms);
        }
        return status;
    }
    std::string output() const { return readText(outputPath); }

private:
    std::string outputPath;
    pid_t pid = -1;
    std::optional<int> status;
};

// The test's own connection to the X server the game draws on.
class XConnection
{
public:
    struct Size
    {
        int width, height;
    };

    XConnection()
        : display(XOpenDisplay(nullptr))
    {
    }
    ~XConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
    bool ok() const { return display != nullptr; }

    std::string titleOf(Window window)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string title;
        const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
                == Success
            && data) {
            title.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        if (title.empty()) {
            char* name = nullptr;
            if (XFetchName(display, window, &name) && name) {
                title = name;
                XFree(name);
            }
        }
        return title;
    }

    // The first window below the root (two levels deep) whose title starts with `prefix`.
    std::optional<Window> findWindow(const std::string& prefix)
    {
        std::vector<Window> level {DefaultRootWindow(display)};
        for (int depth = 0; depth < 2; ++depth) {
            std::vector<Window> next;
            for (Window parent : level) {
                Window root, up;
                Window* children = nullptr;
                unsigned int count = 0;
                if (!XQueryTree(display, parent, &root, &up, &children, &count))
                    continue;
                for (unsigned int i = 0; i < count; ++i) {
                    if (titleOf(children[i]).starts_with(prefix))
                        found = children[i];
                    next.push_back(children[i]);
                }
                if (children)
                    XFree(children);
                if (found)
                    return found;
            }
            level = std::move(next);
        }
        return std::nullopt;
    }

    std::optional<Window> waitForWindow(const std::string& prefix, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (auto window = findWindow(prefix))
                return window;
            std::this_thread::sleep_for(100ms);
        }
        return std::nullopt;
    }

    Size sizeOf(Window window)
    {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, window, &attributes))
            return {0, 0};
        return {attributes.width, attributes.height};
    }

    bool isViewable(Window window)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // What a window manager sends when the user clicks the close box.
    void askToClose(Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

private:
    Display* display;
    Window found = 0;
};

} // namespace

TEST(Startup, OpensTheWindowWritesTheLogAndExitsCleanlyOnClose)
{
    XConnection x;
    ASSERT_TRUE(x.ok());
    TempFolder home;
    GameProcess game(home, {"-w"});
    ASSERT_TRUE(game.started()) << "KESTRUNE_GAME_EXE and KESTRUNE_DATA_DIR name the game";

    const auto window = x.waitForWindow("Kestrune - ", 120s);
    ASSERT_TRUE(window.has_value()) << game.output();
    const std::string title = x.titleOf(*window);
    EXPECT_NE(title.find(std::string(" [") + buildRevision() + "] - "), std::string::npos) << title;

    // Started through the launcher, the process is the game itself with the heap's huge pages on.
    const std::string proc = "/proc/" + std::to_string(game.id());
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(proc + "/exe", error).filename(), "kestrune-game");
    const std::string environment = readText(proc + "/environ");
    bool hugePages = false;
    for (size_t at = 0; at < environment.size(); at += std::strlen(environment.c_str() + at) + 1) {
        const std::string_view entry(environment.c_str() + at);
        hugePages |= entry.starts_with("GLIBC_TUNABLES=") && entry.find("glibc.malloc.hugetlb=1") != entry.npos;
    }
    EXPECT_TRUE(hugePages) << "the game's environment lacks the huge-page heap setting";

    // The frame is mapped at the panel's size once start-up has finished.
    XConnection::Size size {0, 0};
    for (int i = 0; i < 100 && !(x.isViewable(*window) && size.width == 1280 && size.height == 720); ++i) {
        std::this_thread::sleep_for(100ms);
        size = x.sizeOf(*window);
    }
    EXPECT_EQ(size.width, 1280);
    EXPECT_EQ(size.height, 720);

    const std::string product = home.path() + "/Documents/Kestrune";
    EXPECT_TRUE(std::filesystem::is_regular_file(product + "/Log.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(product + "/Saved Games"));
    EXPECT_TRUE(std::filesystem::is_directory(product + "/Replay Data"));

    // The first frame loads the resources and makes the tasks, and says so in the log.
    bool loaded = false;
    for (int i = 0; i < 1200 && !loaded; ++i) {
        std::this_thread::sleep_for(100ms);
        loaded = readText(product + "/Log.txt").find("Resources loaded") != std::string::npos;
    }
    EXPECT_TRUE(loaded) << game.output();
    // The title stops saying "Loading..." with the frame that loaded.
    std::string loadedTitle = x.titleOf(*window);
    for (int i = 0; i < 300 && loadedTitle.ends_with("Loading..."); ++i) {
        std::this_thread::sleep_for(100ms);
        loadedTitle = x.titleOf(*window);
    }
    EXPECT_TRUE(loadedTitle.ends_with("] - Title screen")) << loadedTitle;
    std::this_thread::sleep_for(500ms); // some frames of the title
    x.askToClose(*window);
    const auto status = game.waitForExit(60s);
    ASSERT_TRUE(status.has_value()) << "the game did not end after the close request\n" << game.output();
    EXPECT_TRUE(WIFEXITED(*status)) << game.output();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << game.output();
    // The close handler ran: the editor's window layout was kept.
    EXPECT_TRUE(std::filesystem::is_regular_file(product + "/Editor/LevelEditor.ini"));
    // Nothing went wrong, so the terminal that started the game stayed empty: the log's messages
    // went to "Log.txt" only.
    EXPECT_EQ(game.output(), "");
    EXPECT_NE(readText(product + "/Log.txt").find("Enumerating object files"), std::string::npos);
}

// Ctrl+C in the terminal that ran the game (SIGINT) and a stop request (SIGTERM) end it the way
// its Quit does: the settings are written, the window closes and the exit status is 0.
TEST(Startup, QuitSignalsSaveTheSettingsCloseTheWindowAndExitCleanly)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        XConnection x;
        ASSERT_TRUE(x.ok());
        TempFolder home;
        GameProcess game(home, {"-w"});
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(x.waitForWindow("Kestrune - ", 120s).has_value()) << game.output();
        const std::string product = home.path() + "/Documents/Kestrune";
        bool loaded = false;
        for (int i = 0; i < 1200 && !loaded; ++i) {
            std::this_thread::sleep_for(100ms);
            loaded = readText(product + "/Log.txt").find("Resources loaded") != std::string::npos;
        }
        ASSERT_TRUE(loaded) << game.output();
        const std::string config = product + "/Saved Games/config.dat";
        std::error_code error;
        const auto writtenBefore = std::filesystem::last_write_time(config, error);
        std::this_thread::sleep_for(50ms);

        game.signal(signal);
        const auto status = game.waitForExit(60s);
        ASSERT_TRUE(status.has_value()) << "the game went on after the signal\n" << game.output();
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself\n" << game.output();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << game.output();
        EXPECT_NE(readText(product + "/Log.txt").find(signal == SIGINT ? "Quitting on SIGINT" : "Quitting on SIGTERM"),
            std::string::npos);
        ASSERT_TRUE(std::filesystem::is_regular_file(config));
        EXPECT_GT(std::filesystem::last_write_time(config), writtenBefore)
            << "the settings were written on the way out";
        EXPECT_TRUE(std::filesystem::is_regular_file(product + "/Editor/LevelEditor.ini")) << "the window closed";
    }
}

// Help and a wrong command line are answered before the toolkit starts: no window opens, and a
// terminal without a display gets them too. Help succeeds; an error does not.
TEST(Startup, CommandLineErrorsAndHelpEndStartUpBeforeTheWindow)
{
    struct Case
    {
        const char* argument;
        int exitStatus;
        const char* said; // besides the usage
    };
    const Case cases[] = {{"-h", 0, ""}, {"--help", 0, ""}, {"--verbose", 1, "verbose"}, {"--vsync", 1, "vsync"}};
    for (const Case& c : cases) {
        for (const bool withDisplay : {true, false}) {
            SCOPED_TRACE(std::string(c.argument) + (withDisplay ? " with a display" : " without a display"));
            TempFolder home;
            GameProcess game(home, {c.argument}, withDisplay);
            ASSERT_TRUE(game.started());
            const auto status = game.waitForExit(120s);
            ASSERT_TRUE(status.has_value());
            ASSERT_TRUE(WIFEXITED(*status)) << game.output();
            EXPECT_EQ(WEXITSTATUS(*status), c.exitStatus) << game.output();
            const std::string output = game.output();
            EXPECT_NE(output.find("--force720"), std::string::npos) << "the usage is shown\n" << output;
            EXPECT_NE(output.find(c.said), std::string::npos) << output;
            EXPECT_EQ(output.find("GTK"), std::string::npos) << "the toolkit never started\n" << output;
            EXPECT_FALSE(std::filesystem::exists(home.path() + "/Documents/Kestrune/Log.txt"))
                << "nothing of the game started";
        }
    }
}
