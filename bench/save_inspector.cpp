// How the save inspector keeps up with a large save: a million story flags (about 24 MB, below the
// largest save the game reads), shown in a real window under the X server. Three steps are timed:
// pressing "Refresh" (the save read into the table again), one key typed into the filter (which
// refreshes as well, keeping the rows whose name holds the filter), and a refresh after the save
// gained a flag with a new name (so the flags are sorted again). Each step is timed as wall time
// and should take under a second ("aim_s"; "within_aim" is 1 when it does). "kept_mb" is how much
// more the heap holds after the last refresh than before it.
#include "AimReport.h"
#include "core/SaveGame.h"
#include "editor/SaveEditorWindow.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kFlags = 1000000;
constexpr double kAimSeconds = 1.0;

size_t heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The toolkit started once for the process, as the game starts it.
void startToolkit()
{
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "bench_save_inspector";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    if (!started)
        std::abort();
}

class Inspector : public SaveEditorWindow
{
public:
    explicit Inspector(SaveGame& save)
        : SaveEditorWindow(nullptr, save)
    {
    }
    using SaveEditorWindow::filterText;
};

struct Stage
{
    SaveGame save;
    Inspector* window = nullptr;

    Stage()
    {
        startToolkit();
        char name[32];
        for (int i = 0; i < kFlags; ++i) {
            std::snprintf(name, sizeof name, "story_flag_%07d", i);
            save.setFlag(name, i % 9);
        }
        window = new Inspector(save);
        window->Show();
        wxTheApp->Yield(true);
    }
    ~Stage() { window->Destroy(); }
};

// Each iteration's `step` timed alone, after its untimed `prepare`.
template <typename Prepare, typename Step>
void timeEach(benchmark::State& state, const char* name, Prepare prepare, Step step)
{
    double worst = 0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["worst_s"] = worst;
    state.counters["aim_s"] = kAimSeconds;
    state.counters["within_aim"] = reportAim(state, name, worst, kAimSeconds, "s", AimBound::Under) ? 1 : 0;
}

void BM_SaveInspectorRefresh(benchmark::State& state)
{
    Stage stage;
    size_t before = 0;
    timeEach(
        state, "refresh", [&] { before = heapBytes(); }, [&] { stage.window->refresh(); });
    const size_t kept = heapBytes() - std::min(before, heapBytes());
    state.counters["kept_mb"] = double(kept) / double(1 << 20);
    state.counters["rows"] = double(stage.window->rowCount());
}

void BM_SaveInspectorFilterKey(benchmark::State& state)
{
    Stage stage;
    bool longer = false;
    // Typed and taken back, as a developer narrows and widens the list.
    timeEach(
        state, "filter key", [&] { longer = !longer; },
        [&] { stage.window->filterText->SetValue(longer ? "story_flag_00012" : "story_flag_0001"); });
    state.counters["rows"] = double(stage.window->rowCount());
}

void BM_SaveInspectorRefreshWithANewName(benchmark::State& state)
{
    Stage stage;
    int added = 0;
    timeEach(
        state, "refresh with a new name", [&] { stage.save.setFlag("new_flag_" + std::to_string(added++), 1); },
        [&] { stage.window->refresh(); });
    state.counters["sorts"] = double(stage.window->sortsDone());
}

} // namespace

BENCHMARK(BM_SaveInspectorRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveInspectorFilterKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveInspectorRefreshWithANewName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
