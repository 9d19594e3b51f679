// Image loading throughput: a PNG queued with the texture manager, read from disk, decoded and
// uploaded, against libpng's decode of the same bytes already in memory, each iteration timing
// both. The first load of an image makes a new texture when it is first asked for (the manager
// defers new textures to that moment), so the case asks for it and checks that it exists at the
// image's size; a reload of the same size writes in place at the next update.
// All count the decoded RGBA bytes, so bytes_per_second compares directly; "ratio" is a load's time
// per image over the decode-only time (aim for the first load: at most 1.5). Both are timed as the
// whole process's CPU time: the software GL driver uploads on this thread, and the decoding helpers
// would count too if the manager handed them the file; the shared machine's other load stays out.
#include "AimReport.h"
#include "core/FileUtil.h"
#include "platform/PngImage.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLTextureManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr double kFirstLoadAim = 1.5;

constexpr int kSide = 1024;

// A folder with one 1024x1024 PNG of noise and soft gradients (a realistic compression ratio),
// removed at exit.
struct ImageFolder
{
    std::string path;
    Bytes png;

    ImageFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern + "/";
        std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
        uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1664525u + 1013904223u;
                uint8_t* p = &rgba[(size_t(y) * kSide + size_t(x)) * 4];
                p[0] = uint8_t(x / 4 + (seed >> 28));
                p[1] = uint8_t(y / 4);
                p[2] = uint8_t((x + y) / 8);
                p[3] = (seed >> 24) < 16 ? 0 : 255;
            }
        if (!encodePng(kSide, kSide, rgba, true, png) || !writeFileAtomically(path + "noise.png", png))
            path.clear();
    }
    ~ImageFolder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    static ImageFolder& get()
    {
        static ImageFolder folder;
        return folder;
    }
};

// The CPU time of every thread of the process so far.
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// `fresh`: every load makes a new texture (the first load of an image); otherwise the image is
// reloaded into its texture of the same size (a hot reload).
void pngLoadAndUpload(benchmark::State& state, bool fresh)
{
    auto& folder = ImageFolder::get();
    HeadlessGLDisplay display;
    if (folder.path.empty() || !display.createContext(false)) {
        state.SkipWithError("no image or no GL context");
        return;
    }
    GLTextureManager textures(folder.path, false);
    double loadSeconds = 0, decodeSeconds = 0;
    for (auto _ : state) {
        const double t0 = processCpuSeconds();
        if (fresh)
            textures.releaseTextures();
        // Linking the image as some texture's companion queues exactly one load of it.
        textures.setNormalMap(NameHash("bench"), "noise.png");
        textures.update();
        // Asked for as a draw asks: a deferred first load is made now.
        const NameHash made = textures.normalMapOf(NameHash("bench"));
        const GLTexture* texture = textures.getTexture(made);
        glFinish();
        int width = 0, height = 0;
        if (texture != nullptr)
            textures.getTextureSize(made, &width, &height);
        if (width != kSide || height != kSide) {
            state.SkipWithError("the image was not made into a texture of its size");
            break;
        }
        const double t1 = processCpuSeconds();
        RgbaImage image;
        std::string error;
        if (!decodePng(folder.png, image, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.pixels.data());
        const double t2 = processCpuSeconds();
        const double load = t1 - t0;
        loadSeconds += load;
        decodeSeconds += t2 - t1;
        state.SetIterationTime(load);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["decode_ms"] = decodeSeconds / double(state.iterations()) * 1e3;
    state.counters["ratio"] = decodeSeconds > 0 ? loadSeconds / decodeSeconds : 0;
    if (fresh)
        reportAim(state, "first load / decode", state.counters["ratio"], kFirstLoadAim, "x");
    textures.releaseTextures();
}
void BM_PngFirstLoad(benchmark::State& state) { pngLoadAndUpload(state, true); }
void BM_PngReload(benchmark::State& state) { pngLoadAndUpload(state, false); }
BENCHMARK(BM_PngFirstLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngReload)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
