#pragma once
// What the world's HUD shows of a stage: the gem and goal counters, the time-attack timer, whether
// the HUD, the replay label and the stage banner are shown, and the gem holders counted at load.
// State only: the world's draw pass draws it. Owned by its `World` (`world.hud()`); GUI thread only.

#include "core/IntRect.h"
#include "world/DigitCounter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class StageHud
{
public:
    // The counters' places on the HUD view and their digit counts.
    static constexpr int kCollectedX = 557;
    static constexpr int kGoalX = 600;
    static constexpr int kTimeX = 600;
    static constexpr unsigned kCounterDigits = 2;
    static constexpr unsigned kTimeDigits = 6;

    // What every load starts from: no gem holders, nothing collected, the timer at 0 counting from
    // tick 0 (running or not as it was), the banner allowed.
    void startLoad();

    DigitCounter& collectedCounter() { return collected; }
    const DigitCounter& collectedCounter() const { return collected; }
    DigitCounter& goalCounter() { return goal; }
    const DigitCounter& goalCounter() const { return goal; }
    DigitCounter& timeCounter() { return time; }
    const DigitCounter& timeCounter() const { return time; }

    // The HUD pass draws (the title's backdrop hides it).
    bool isShown() const { return shown; }
    void setShown(bool on) { shown = on; }
    // Where the HUD pass draws its badges and counters on the 640 x 360 HUD view, in every stage
    // mode: what else lies over the view (speech boxes, the saving icon, a panel placed in the
    // stage) keeps off it while the HUD is drawn.
    static constexpr IntRect kBadgeArea {500, 20, 624, 58};

    // The key caps and pad glyphs drawn this frame, in HUD view pixels, so that what is drawn
    // after them (the saving icon) can keep off them. The frame empties the list as it starts to
    // draw; a list that fills up (no frame drawing, as under a menu) keeps its first entries.
    static constexpr size_t kMaxKeyCaps = 32;
    void beginFrame() { keyCaps.clear(); }
    void noteKeyCap(const IntRect& area)
    {
        if (keyCaps.size() < kMaxKeyCaps)
            keyCaps.push_back(area);
    }
    const std::vector<IntRect>& keyCapsThisFrame() const { return keyCaps; }

    // The "Playing: " label of a replayed stage.
    bool showsReplayLabel() const { return replayLabel; }
    void setReplayLabel(bool on) { replayLabel = on; }
    // Set by an opening sequence while the stage loads: no stage banner this time.
    bool isBannerSuppressed() const { return bannerSuppressed; }
    void suppressBanner() { bannerSuppressed = true; }

    // The gem holders of the loaded level's records, made or not.
    int32_t gemHolderCount() const { return gemHolders; }
    void countGemHolder() { ++gemHolders; }
    // The number the counters show as collected (the save's total in story mode).
    int32_t collectedCount() const { return collectedGems; }
    void setCollectedCount(int32_t count) { collectedGems = count; }

    // The time-attack timer in sixtieths of a second, and the tick it counts from.
    uint32_t timer() const { return timerValue; }
    bool isTimerRunning() const { return timerRunning; }
    void setTimer(uint32_t sixtieths, bool running)
    {
        timerValue = sixtieths;
        timerRunning = running;
    }
    void startTimerAt(int32_t tick)
    {
        timerStart = tick;
        timerRunning = true;
    }
    void stopTimer() { timerRunning = false; }
    // The timer counts from this many ticks later (a time bonus): it shows that much less.
    void delayTimerStart(int32_t ticks) { timerStart += ticks; }
    // While the timer runs: the ticks since its start (0 before it).
    void updateTimer(int32_t tick);

private:
    DigitCounter collected {kCollectedX, kCounterDigits};
    DigitCounter goal {kGoalX, kCounterDigits};
    DigitCounter time {kTimeX, kTimeDigits};
    bool shown = true;
    bool replayLabel = false;
    bool bannerSuppressed = false;
    int32_t gemHolders = 0;
    int32_t collectedGems = 0;
    int32_t timerStart = 0;
    uint32_t timerValue = 0;
    bool timerRunning = false;
    std::vector<IntRect> keyCaps;
};
