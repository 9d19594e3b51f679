// The running game's frame: the game's own executable, in a window on the display the benchmark
// has, in the build's data folder, shows its title while it reports its frames
// (KESTRUNE_FRAME_REPORT, one line a second): each iteration is one second of the running game, the
// whole process's CPU (the driver's rasteriser threads included) over the frames it presented
// then. Beside bench_title_frame's headless title (the same frame drawn without a window) it shows
// what the window path adds: the present through the window system, the toolkit's event loop,
// the frame pacing. The first seconds (programs compiled, images made) are not timed.
// Counters: cpu_ms (CPU a frame), fps, cpu_cores (CPU over wall time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The game as a child process whose stderr the benchmark reads line by line.
class RunningGame
{
public:
    RunningGame()
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDERR_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0)
                dup2(quiet, STDOUT_FILENO);
            setenv("KESTRUNE_FRAME_REPORT", "1", 1);
            char* argv[] = {const_cast<char*>(KESTRUNE_BENCH_GAME_EXE), const_cast<char*>("-w"), nullptr};
            if (chdir(KESTRUNE_BENCH_DATA_DIR) == 0)
                execv(argv[0], argv);
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
    }
    ~RunningGame()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Its last messages are drained so that it never blocks on a full pipe while quitting.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            int status = 0;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                std::string ignored;
                (void)readLine(ignored, 50);
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
            }
        }
        if (fd_ >= 0)
            close(fd_);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // The next frame report's figures; false when none came within a minute or the game ended.
    bool nextReport(int& frames, double& seconds, double& cpuMsAFrame)
    {
        std::string line;
        while (readLine(line, 60'000)) {
            const size_t at = line.find("Frames: ");
            double rate = 0, cores = 0;
            if (at != std::string::npos
                && std::sscanf(line.c_str() + at, "Frames: %d in %lf s (%lf a second), %lf ms of CPU a frame on %lf",
                       &frames, &seconds, &rate, &cpuMsAFrame, &cores)
                    == 5)
                return true;
        }
        return false;
    }

private:
    bool readLine(std::string& line, int timeoutMs)
    {
        for (;;) {
            if (const size_t end = pending_.find('\n'); end != std::string::npos) {
                line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return true;
            }
            pollfd watch {fd_, POLLIN, 0};
            if (fd_ < 0 || poll(&watch, 1, timeoutMs) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            pending_.append(chunk, size_t(n));
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
};

// Whether the display holds the game's 1280x720 window whole: on a smaller one the window is
// maximised to the screen, and the frame timed would be a stretch onto a smaller picture.
bool displayHoldsTheWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const bool holds = DisplayWidth(display, DefaultScreen(display)) >= 1280
        && DisplayHeight(display, DefaultScreen(display)) >= 720;
    XCloseDisplay(display);
    return holds;
}

void BM_WindowTitleFrame(benchmark::State& state)
{
    if (!displayHoldsTheWindow()) {
        state.SkipWithError("no display of at least 1280x720 (xvfb-run -s \"-screen 0 1920x1080x24\")");
        return;
    }
    RunningGame game;
    int frames = 0;
    double seconds = 0, cpuMs = 0;
    // Start-up and the first seconds of the title (programs compiled, images decoded) are not timed.
    for (int i = 0; i < 3; ++i)
        if (!game.nextReport(frames, seconds, cpuMs)) {
            state.SkipWithError("the game reported no frames (did it start on this display?)");
            return;
        }
    double totalFrames = 0, totalSeconds = 0, totalCpuMs = 0;
    for (auto _ : state) {
        if (!game.nextReport(frames, seconds, cpuMs)) {
            state.SkipWithError("the game stopped reporting frames");
            return;
        }
        totalFrames += frames;
        totalSeconds += seconds;
        totalCpuMs += cpuMs * frames;
        state.SetIterationTime(cpuMs * 1e-3);
    }
    state.counters["cpu_ms"] = totalFrames > 0 ? totalCpuMs / totalFrames : 0;
    state.counters["fps"] = totalSeconds > 0 ? totalFrames / totalSeconds : 0;
    state.counters["cpu_cores"] = totalSeconds > 0 ? totalCpuMs * 1e-3 / totalSeconds : 0;
    state.counters["frames"] = totalFrames;
}
// Each iteration is a second of the running game.
BENCHMARK(BM_WindowTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
