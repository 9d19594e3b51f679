// "cage_elevator": a cage on a rope that carries the player from any lower stop up to the top stop.
// The stops are the markers named "cage_stop", sorted by row (stop 0 at the top, equal rows in the
// markers' order); the rope hangs from the marker "spindle". A player at a lower stop who presses
// use calls the cage: when it waits there the player boards for six ticks, else it first comes
// down empty. It moves at most four rows and four columns a tick and always rides up to stop 0.

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kStateWaiting = 0;
constexpr int32_t kStateBoarding = 1;
constexpr int32_t kStateMoving = 2;
constexpr int32_t kStateNoStops = 5;
// Ticks the player sits in the cage before it starts (the count must exceed this).
constexpr int32_t kBoardingTicks = 5;
// Cells the cage moves per tick on each axis.
constexpr int32_t kMaxStep = 4;
// The run loop's volume: louder the closer the cage is to the rider.
constexpr float kLoopDistance = 18.0f;
constexpr float kLoopDivisor = 27.0f;
constexpr float kLoopFloor = 0.333f;
// Images of the "objects" sheet.
constexpr int kLandingImage = 25;
constexpr int kSpindleImage = 26;
constexpr int kRopeImage = 27;
constexpr int kCageImage = 28;
constexpr float kCell = 32.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class CageElevator final : public ScriptedSequence
{
public:
    explicit CageElevator(World& stage)
    {
        for (const auto& marker : ScriptHelp::findCageStopMarkers(stage))
            stops.emplace_back(marker->col, marker->row);
        std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        std::shared_ptr<ScriptedSequenceMarker> spindle;
        if (ScriptHelp::findMarker(stage, "spindle", spindle)) {
            spindleCol = spindle->col;
            spindleRow = spindle->row;
        }
        if (stops.empty()) {
            state = kStateNoStops;
            return;
        }
        cageCol = prevCageCol = stops[0].first;
        cageRow = prevCageRow = stops[0].second;
    }

    void update() override
    {
        prevCageCol = cageCol;
        prevCageRow = cageRow;
        World* playing = world();
        if (state == kStateNoStops || !playing)
            return;
        World& stage = *playing;
        Miner& player = stage.player();
        const int32_t prevCol = player.prevCol();
        const int32_t prevRow = player.prevRow();
        SoundPlayer& sounds = soundPlayer();
        const auto watchPlayer = [&] { stage.camera().setCellUnclamped(prevCol, prevRow); };
        switch (state) {
        case kStateWaiting:
            ++ticks;
            for (size_t i = 1; i < stops.size(); ++i) {
                if (player.col() != stops[i].first || player.row() != stops[i].second || !player.wantsToInteract())
                    continue;
                (void)sounds.playSound("elevator_start", 1.0f, 0.0f);
                sounds.startLoop("elevator_run", 1.0f, 0.0f);
                player.forceButton(1);
                stage.camera().setFollowPlayer(false);
                watchPlayer();
                ticks = 0;
                if (cageCol == stops[i].first && cageRow == stops[i].second) {
                    state = kStateBoarding;
                    (void)sounds.playSound("elevator_stop", 1.0f, 0.0f);
                    sounds.releaseLoop("elevator_run");
                    targetStop = 0;
                    riding = 1;
                } else {
                    targetStop = int32_t(i);
                    state = kStateMoving;
                    riding = 0;
                }
                break;
            }
            break;
        case kStateBoarding:
            player.forceButton(1);
            player.playAnimation(false, NameHash("sit").value);
            if (++ticks > kBoardingTicks) {
                (void)sounds.playSound("elevator_start", 1.0f, 0.0f);
                sounds.startLoop("elevator_run", 1.0f, 0.0f);
                ticks = 0;
                state = kStateMoving;
                riding = 1;
            }
            watchPlayer();
            break;
        case kStateMoving: {
            player.forceButton(1);
            player.playAnimation(false, NameHash("sit").value);
            const auto& [targetCol, targetRow] = stops[size_t(targetStop)];
            cageRow += std::clamp(targetRow - cageRow, -kMaxStep, kMaxStep);
            sounds.adjustLoop("elevator_run", loopVolume(cageRow, player.row()), 0.0f);
            cageCol += std::clamp(targetCol - cageCol, -kMaxStep, kMaxStep);
            watchPlayer();
            if (riding) {
                player.setCol(cageCol);
                player.setRow(cageRow);
            }
            if (cageCol == targetCol && cageRow == targetRow) {
                (void)sounds.playSound("elevator_stop", 1.0f, 0.0f);
                sounds.releaseLoop("elevator_run");
                if (riding) {
                    state = kStateWaiting;
                } else {
                    state = kStateBoarding;
                    ticks = 0;
                    targetStop = 0;
                }
                stage.camera().setFollowPlayer(true);
            }
            break;
        }
        default:
            break;
        }
    }

    void drawBack(float alpha, int32_t) override
    {
        SpriteRender* sprites = currentSpriteRender();
        if (state == kStateNoStops || !sprites)
            return;
        const uint32_t objects = NameHash("objects").value;
        const float x = (float(prevCageCol) + float(cageCol - prevCageCol) * alpha) * kCell;
        const float y = (float(prevCageRow) + float(cageRow - prevCageRow) * alpha) * kCell;
        sprites->addTileIndexed(x, float(spindleRow) * kCell, kSpindleImage, objects, kWhite);
        sprites->addTileIndexed(x, y, kCageImage, objects, kWhite);
        for (int32_t k = 1; k <= cageRow - spindleRow; ++k)
            sprites->addTileIndexed(x, y - kCell * float(k), kRopeImage, objects, kWhite);
        for (const auto& [col, row] : stops)
            sprites->addTileIndexed(float(col - 1) * kCell, float(row) * kCell, kLandingImage, objects, kWhite);
    }

    void drawFront(float, int32_t) override { }

    static float loopVolume(int32_t cageRow, int32_t riderRow)
    {
        return std::max(0.0f, kLoopDistance - float(std::abs(cageRow - riderRow))) / kLoopDivisor + kLoopFloor;
    }

private:
    int32_t cageCol = 0, cageRow = 0;
    int32_t prevCageCol = 0, prevCageRow = 0;
    std::vector<std::pair<int32_t, int32_t>> stops;
    int32_t targetStop = 0;
    int32_t spindleCol = 0, spindleRow = 0;
    uint8_t riding = 0;
    int32_t ticks = 0;
    int32_t state = kStateWaiting;
};

ScriptedSequence* make(World& stage) { return new CageElevator(stage); }

const void* const kCageElevatorRegistered = registerScriptedSequence("cage_elevator", &kCageElevatorRegistered, make);

} // namespace
