// Start-up: the time from starting the game (in a window, in the build's data folder) to its first
// picture, against a bare toolkit GL program started the same way in the same iteration, and the
// time one thread takes to decode the images that first picture needed (the files the game names
// in its "Images made for the first frame:" line). The aim is at most twice the bare program plus
// that decode. Each program runs as a child process on the display the benchmark has; its time
// runs from the fork to its "First frame drawn" line: on stderr for the bare program, in "Log.txt"
// for the game (whose terminal shows only warnings and errors; its log file target writes each line
// through at once), read every 2 ms. The game is then stopped with SIGTERM, which it takes as a
// quit.
// The driver's on-disk shader cache decides much of a software GL start: without it, compiling the
// frame's shaders for the CPU takes longer than everything else together. The main figures are a
// first start's, with the cache off for both programs; the game is also started with a cache of
// the benchmark's own that its earlier starts have filled, as every later start on a machine is.
// The figures set against the aim are CPU times, so that they hold on a machine that other work
// keeps busy: each program's whole process (all its threads, the driver's among them) from its
// start to that line, read from /proc the moment the line is seen; the decode as this thread's.
// Counters: game_ms, bare_ms, decode_ms, aim_ms (2 x bare + decode), "ratio" game over bare,
// "of_aim" game over aim, "within_aim" 1 when of_aim is at most 1 on a cold and on a warm cache;
// warm_game_ms and warm_of_aim with the filled cache; first_frame_images, the number of image
// files the game made for its first frame; and, for information, the wall times (wall_game_ms,
// wall_bare_ms, wall_warm_game_ms).
#include "AimReport.h"
#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "platform/PngImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// What one start of a program showed: seconds from the fork to the first "First frame drawn" line
// (negative when the child ended, or went a minute without one), the CPU seconds its process had
// used by then, and the image files it named as made for that frame. The child is stopped after.
struct Start
{
    double seconds = -1;
    double cpuSeconds = 0;
    std::vector<std::string> images;
};

// The user and system CPU time a process has used, all its threads together (0 when unknown).
double processCpuSeconds(pid_t pid)
{
    const auto text = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text)
        return 0;
    const std::string stat(text->begin(), text->end());
    // The command name may hold spaces: the fields are counted from the parenthesis that ends it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields 3 to 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field; ++i) { }
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Text arriving from one source of a child's lines, read as whole lines.
class LineReader
{
public:
    // Takes newly arrived bytes; notes the first frame the moment its line has arrived, and reads
    // the images line once its end has.
    void take(const char* bytes, size_t count, Clock::time_point start, Start& result)
    {
        pending_.append(bytes, count);
        if (result.seconds < 0 && pending_.find("First frame drawn") != std::string::npos)
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        static const std::string kImagesLine = "Images made for the first frame: ";
        for (size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (const size_t at = line.find(kImagesLine); at != std::string::npos) {
                std::istringstream words(line.substr(at + kImagesLine.size()));
                for (std::string word; words >> word;)
                    if (word != "none")
                        result.images.push_back(word);
            }
        }
    }

private:
    std::string pending_;
};

// The lines a child appends to a log file after the benchmark opened it for watching: only what
// lies past the file's size before the fork is read, so earlier starts' lines never count.
class LogFileTail
{
public:
    explicit LogFileTail(std::string path)
        : path_(std::move(path))
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        offset_ = error ? 0 : off_t(size);
    }
    LogFileTail(const LogFileTail&) = delete;
    LogFileTail& operator=(const LogFileTail&) = delete;
    ~LogFileTail()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    // Hands what the file gained since the last call to `reader`; the file may not exist yet.
    void readNew(LineReader& reader, Clock::time_point start, Start& result)
    {
        if (fd_ < 0)
            fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        char chunk[4096];
        for (ssize_t n; (n = pread(fd_, chunk, sizeof chunk, offset_)) > 0;) {
            offset_ += n;
            reader.take(chunk, size_t(n), start, result);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
    off_t offset_ = 0;
};

// `environment` holds NAME=VALUE settings added to the child's environment. The lines are read
// from the child's stderr and, when `logFile` is given, from what the child appends to that file:
// the game writes its start-up lines to its log file only, and keeps the terminal for warnings.
Start startUntilFirstFrame(const std::vector<std::string>& command, const std::string& folder,
    const std::vector<std::string>& environment, const std::string& logFile = {})
{
    Start result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::optional<LogFileTail> log;
    if (!logFile.empty())
        log.emplace(logFile);
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDERR_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDOUT_FILENO);
        for (const std::string& setting : environment) {
            const size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        if (chdir(folder.c_str()) == 0)
            execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    LineReader fromPipe, fromLog;
    pollfd watch {out[0], POLLIN, 0};
    bool pipeOpen = true;
    bool reaped = false;
    const Clock::time_point giveUp = start + std::chrono::seconds(60);
    // A log file gives no wake-up: it is read every 2 ms, which bounds the timing's lag.
    const int waitMs = log ? 2 : 60'000;
    while (result.seconds < 0 && pid > 0 && Clock::now() < giveUp) {
        if (pipeOpen && poll(&watch, 1, waitMs) > 0) {
            char chunk[4096];
            const ssize_t n = read(out[0], chunk, sizeof chunk);
            if (n > 0)
                fromPipe.take(chunk, size_t(n), start, result);
            else
                pipeOpen = false;
        } else if (!pipeOpen) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (log)
            log->readNew(fromLog, start, result);
        if (!pipeOpen && !log)
            break;
        // A child that ended is reaped here; its last lines are read once more.
        if (log && result.seconds < 0 && waitpid(pid, nullptr, WNOHANG) == pid) {
            reaped = true;
            log->readNew(fromLog, start, result);
            break;
        }
    }
    if (result.seconds >= 0 && pid > 0)
        result.cpuSeconds = processCpuSeconds(pid);
    if (pid > 0 && !reaped) {
        kill(pid, SIGTERM);
        // The child's last messages are drained so that it never blocks on a full pipe.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            char chunk[4096];
            if (poll(&watch, 1, 50) > 0 && read(out[0], chunk, sizeof chunk) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (Clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
        }
    }
    close(out[0]);
    return result;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// This thread's CPU time reading and decoding the images the first frame needed.
double secondsToDecode(const std::string& imageFolder, const std::vector<std::string>& files)
{
    const double start = threadCpuSeconds();
    for (const std::string& file : files) {
        RgbaImage image;
        std::string error;
        const auto bytes = readWholeFile(imageFolder + file);
        if (bytes && !decodePng(*bytes, image, error))
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        benchmark::DoNotOptimize(image.pixels.data());
    }
    return threadCpuSeconds() - start;
}

void BM_FirstFrameAgainstBareGLProgram(benchmark::State& state)
{
    const std::string data = KESTRUNE_BENCH_DATA_DIR;
    const std::vector<std::string> game {KESTRUNE_BENCH_GAME_EXE, "-w"};
    const std::vector<std::string> bare {KESTRUNE_BENCH_BARE_EXE};
    const std::filesystem::path own
        = std::filesystem::temp_directory_path() / ("kestrune-first-frame-" + std::to_string(getpid()));
    const std::filesystem::path cache = own / "shader-cache";
    const std::filesystem::path documents = own / "Documents";
    std::filesystem::create_directories(cache);
    std::filesystem::create_directories(documents);
    // The game's user folders, and so its "Log.txt", go to a Documents folder of the benchmark's
    // own: the log file's place is known, and every run starts from the same empty folders.
    const std::string gameLog = (documents / ComputerInfo::kProductFolder / "Log.txt").string();
    const std::string gameDocuments = "XDG_DOCUMENTS_DIR=" + documents.string();
    const std::vector<std::string> cold {"MESA_SHADER_CACHE_DISABLE=true"};
    const std::vector<std::string> gameCold {cold[0], gameDocuments};
    const std::vector<std::string> gameWarm {"MESA_SHADER_CACHE_DIR=" + cache.string(), gameDocuments};
    // One start of each first, so that both find the libraries and files in the page cache, and
    // the game's shaders are in the benchmark's own cache.
    if (startUntilFirstFrame(game, data, gameWarm, gameLog).seconds < 0
        || startUntilFirstFrame(bare, data, cold).seconds < 0) {
        state.SkipWithError("a program ended or stayed silent before its first frame");
        std::filesystem::remove_all(own);
        return;
    }
    double gameSeconds = 0, bareSeconds = 0, decodeSeconds = 0, warmSeconds = 0;
    double gameWall = 0, bareWall = 0, warmWall = 0;
    size_t images = 0;
    for (auto _ : state) {
        const Start ours = startUntilFirstFrame(game, data, gameCold, gameLog);
        const Start yardstick = startUntilFirstFrame(bare, data, cold);
        const Start oursWarm = startUntilFirstFrame(game, data, gameWarm, gameLog);
        if (ours.seconds < 0 || yardstick.seconds < 0 || oursWarm.seconds < 0) {
            state.SkipWithError("a program ended or stayed silent before its first frame");
            break;
        }
        gameSeconds += ours.cpuSeconds;
        bareSeconds += yardstick.cpuSeconds;
        warmSeconds += oursWarm.cpuSeconds;
        gameWall += ours.seconds;
        bareWall += yardstick.seconds;
        warmWall += oursWarm.seconds;
        decodeSeconds += secondsToDecode(data + "/images/", ours.images);
        images = ours.images.size();
        state.SetIterationTime(ours.cpuSeconds);
    }
    std::filesystem::remove_all(own);
    const double n = double(state.iterations());
    const double aim = 2 * bareSeconds + decodeSeconds;
    state.counters["game_ms"] = gameSeconds / n * 1e3;
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["decode_ms"] = decodeSeconds / n * 1e3;
    state.counters["aim_ms"] = aim / n * 1e3;
    state.counters["ratio"] = gameSeconds / bareSeconds;
    state.counters["of_aim"] = gameSeconds / aim;
    state.counters["warm_game_ms"] = warmSeconds / n * 1e3;
    state.counters["warm_of_aim"] = warmSeconds / aim;
    const bool coldMet
        = reportAim(state, "first frame, cold shader cache (CPU)", gameSeconds / n * 1e3, aim / n * 1e3, "ms");
    const bool warmMet
        = reportAim(state, "first frame, warm shader cache (CPU)", warmSeconds / n * 1e3, aim / n * 1e3, "ms");
    state.counters["within_aim"] = coldMet && warmMet ? 1 : 0;
    state.counters["first_frame_images"] = double(images);
    state.counters["wall_game_ms"] = gameWall / n * 1e3;
    state.counters["wall_bare_ms"] = bareWall / n * 1e3;
    state.counters["wall_warm_game_ms"] = warmWall / n * 1e3;
}
// Each start takes about a second: a fixed count keeps the run short.
BENCHMARK(BM_FirstFrameAgainstBareGLProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
