// The sound player's part of start-up, with the build's own sound project: init() (open the
// output, read the project, queue the effects for the loader) against its yardstick, the least a
// sound start can do (open the same output and read the same project), in the same iteration.
// Counters: init_ms and open_ms with "ratio" between them; loaded_ms, how long after init()
// returns the loader has every effect taken in (frames of no time, polled each millisecond); and
// decode_all_ms, one thread decoding every effect's files as the GUI thread once did inside
// init(), which is what the loader takes off the start path.
#include "input/sound/MixerSoundPlayer.h"
#include "input/sound/SoundManifest.h"
#include "platform/MixerAudioBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_SoundInitAgainstOpeningTheOutput(benchmark::State& state)
{
    const std::string folder = std::string(KESTRUNE_BENCH_DATA_DIR) + "/sound";
    const std::string project = folder + "/kestrune.json";
    const std::string effects = std::string(MixerSoundPlayer::kEffectsGroup) + "/";
    MixerSoundPlayer player(std::make_unique<MixerAudioBackend>(), project);
    MixerAudioBackend bare;
    // The first audio start of a process pays the library's one-time set-up: not what is compared.
    if (!player.init() || bare.open(MixerSoundPlayer::kVoices) == AudioBackend::OpenResult::failed) {
        state.SkipWithError("the audio library did not start");
        return;
    }
    player.shutdown();
    bare.close();

    double initSeconds = 0, openSeconds = 0, loadedSeconds = 0, decodeSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (!player.init()) {
            state.SkipWithError("init failed");
            break;
        }
        const double init = secondsSince(start);
        initSeconds += init;
        start = Clock::now();
        while (player.eventSystem().samplesLoading() > 0) {
            player.update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        loadedSeconds += secondsSince(start);
        player.shutdown();

        start = Clock::now();
        (void)bare.open(MixerSoundPlayer::kVoices);
        const SoundManifest manifest = loadSoundManifest(project);
        openSeconds += secondsSince(start);
        start = Clock::now();
        for (const auto& event : manifest.events) {
            if (event.path.compare(0, effects.size(), effects) != 0)
                continue;
            for (const auto& file : event.files)
                benchmark::DoNotOptimize(bare.loadSample(folder + "/" + file, event.pitch));
        }
        decodeSeconds += secondsSince(start);
        bare.close();
        state.SetIterationTime(init);
    }
    const double n = double(state.iterations());
    state.counters["init_ms"] = initSeconds / n * 1e3;
    state.counters["open_ms"] = openSeconds / n * 1e3;
    state.counters["ratio"] = openSeconds > 0 ? initSeconds / openSeconds : 0;
    state.counters["loaded_ms"] = loadedSeconds / n * 1e3;
    state.counters["decode_all_ms"] = decodeSeconds / n * 1e3;
}
BENCHMARK(BM_SoundInitAgainstOpeningTheOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
