/*
 * Drives the game controller from parsed script steps and turns every outcome into a gtest
 * assertion result. A script goes through play() to playStep(), which sends key changes at once
 * and lets time pass only through step(), so a key change with no step after it is not yet seen by
 * a frame the runner runs. Along the way the runner gathers the keys it holds, the stages reached
 * and the claims about the save. The two check functions compare the last two with a save and
 * belong after the scripts, because claims and stages pile up over the runner's whole life.
 */
#include "support/KeyScriptRunner.h"

#include "app/GameCore.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// The result is compared by address, so this returns a reference into `script`. The static `none`
// lies outside every script, so a script without an "until stage" matches no step.
const KeyScriptStep& firstUntilStage(const KeyScript& script)
{
    static const KeyScriptStep none;
    for (const KeyScriptStep& step : script.steps)
        if (step.kind == KeyScriptStep::Kind::UntilStage)
            return step;
    return none;
}

} // namespace

// The default frame function captures `this`, so a runner has to stay where it was built: a copy
// would go on ticking through the old object.
KeyScriptRunner::KeyScriptRunner(GameCore& c, KeySender s, FrameRunner f)
    : core(c)
    , send(std::move(s))
    , frame(f ? std::move(f) : FrameRunner([this] { core.tick(); }))
{
}

void KeyScriptRunner::step()
{
    ++steps;
    // While a load is pending the world may be about to go, so such a step counts as a plain frame
    // and no tick is awaited.
    const World* stage = core.mode() == GameMode::Play && !core.loadPending() ? core.playWorld() : nullptr;
    if (!stage) {
        frame();
        ++frames;
        return;
    }
    // A checkpoint restore sets the count back, so any change of it is the next tick.
    const int32_t before = stage->tickCount();
    // The bound keeps a stage whose ticks stand still from hanging the test: after 100 frames the
    // step ends with `ticks` unchanged.
    for (int i = 0; i < kMaxFramesPerTick; ++i) {
        frame();
        ++frames;
        // This comes before the next use of `stage`: once the controller plays another world, the
        // old pointer may dangle. Such a step counts its frames but no tick.
        if (core.playWorld() != stage || core.mode() != GameMode::Play)
            return;
        if (stage->tickCount() != before) {
            ++ticks;
            return;
        }
    }
}

void KeyScriptRunner::keyDown(int code)
{
    // A set holds a key once however often it goes down, so one up ends it: after "down Right", a
    // "hold Right 5" leaves Right released.
    held.insert(code);
    send(true, code);
}

void KeyScriptRunner::keyUp(int code)
{
    held.erase(code);
    send(false, code);
}

void KeyScriptRunner::releaseHeldKeys()
{
    // The set is emptied before the sends, so a second call sends nothing.
    const std::set<int> keys = std::exchange(held, {});
    for (const int code : keys)
        send(false, code);
}

std::string KeyScriptRunner::currentStage() const
{
    const World* stage = core.playWorld();
    // Without a world, or with one that has no name, the stage is the empty string.
    return stage && stage->levelName() ? stage->levelName() : "";
}

bool KeyScriptRunner::isPlaying(const std::string& stage) const
{
    const World* world = core.playWorld();
    return core.mode() == GameMode::Play && !core.loadPending() && world && currentStage() == stage
        && world->tickCount() >= 1;
}

// The world is looked up at each call, so an "until flag" follows the controller into the next
// stage.
int32_t KeyScriptRunner::flag(const std::string& name) const { return getNamedFlag(core.playWorld(), name); }

::testing::AssertionResult KeyScriptRunner::playFile(const std::string& path)
{
    std::string error;
    // The whole file is parsed before the first step, so a bad line anywhere means that no key is
    // sent.
    const std::optional<KeyScript> script = readKeyScriptFile(path, error);
    if (!script)
        return ::testing::AssertionFailure() << error;
    return play(*script);
}

::testing::AssertionResult KeyScriptRunner::play(const KeyScript& script)
{
    // Steps are passed by reference into `script.steps`; a copy would break the address comparison
    // in the UntilStage case.
    for (const KeyScriptStep& each : script.steps)
        if (::testing::AssertionResult done = playStep(script, each); !done)
            return done;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult KeyScriptRunner::playStep(const KeyScript& script, const KeyScriptStep& s)
{
    using Kind = KeyScriptStep::Kind;
    const auto where = [&] { return ::testing::AssertionFailure() << script.source << ":" << s.line << ": "; };
    const auto state
        = [&] { return std::string(" (mode ") + keyScriptModeName(core.mode()) + ", stage '" + currentStage() + "')"; };
    // The condition is tested before each step and once more after the last. One that already
    // holds costs no step, and a count of 0 only tests. It can be evaluated twice once true, so it
    // must not change anything.
    const auto until = [&](const auto& reached) {
        for (int i = 0; i < s.count && !reached(); ++i)
            step();
        return reached();
    };
    switch (s.kind) {
    case Kind::UntilStage:
        if (!until([&] { return isPlaying(s.name); }))
            return where() << "stage '" << s.name << "' not playable after " << s.count << " steps" << state();
        // A segment's stage is the one its first "until stage" waits for.
        if (&s == &firstUntilStage(script) && std::find(reached.begin(), reached.end(), s.name) == reached.end())
            reached.push_back(s.name);
        break;
    case Kind::UntilMode:
        if (!until([&] { return core.mode() == s.mode; }))
            return where() << "mode " << keyScriptModeName(s.mode) << " not reached after " << s.count << " steps"
                           << state();
        break;
    case Kind::UntilFlag:
        if (!until([&] { return flag(s.name) == s.value; }))
            return where() << "flag " << s.name << " is " << flag(s.name) << ", not " << s.value << ", after "
                           << s.count << " steps" << state();
        break;
    case Kind::ExpectFlag:
        if (flag(s.name) != s.value)
            return where() << "flag " << s.name << " is " << flag(s.name) << ", expected " << s.value << state();
        break;
    case Kind::ExpectCell: {
        const World* stage = core.playWorld();
        if (!stage)
            return where() << "no stage is played" << state();
        const int col = stage->player().col(), row = stage->player().row();
        if (col != s.value || row != s.row)
            return where() << "the player stands in (" << col << ", " << row << "), expected (" << s.value << ", "
                           << s.row << ")" << state();
        break;
    }
    case Kind::Wait:
        for (int i = 0; i < s.count; ++i)
            step();
        break;
    case Kind::Hold:
        keyDown(s.key);
        for (int i = 0; i < s.count; ++i)
            step();
        keyUp(s.key);
        break;
    case Kind::Press:
        keyDown(s.key);
        step();
        keyUp(s.key);
        step();
        break;
    case Kind::Down:
        keyDown(s.key);
        break;
    case Kind::Up:
        keyUp(s.key);
        break;
    // Nothing is checked yet. The source and step are copied because playFile()'s script is gone
    // when it returns. The claim is held against the save given to checkSaved(), so later segments
    // must not undo it.
    case Kind::SavedFlag:
    case Kind::SavedVisited:
    case Kind::SavedCompleted:
    case Kind::SavedGems:
        claims.push_back({script.source, s});
        break;
    }
    return ::testing::AssertionSuccess();
}

namespace {

constexpr int32_t kGemBits = 0xFFFF;

// Records are keyed by the hash of the stage name. Looking up with find() adds no record; null
// means the save has none for the stage. The pointer points into the save's own records.
const SaveGame::LevelSaveData* recordOf(const SaveGame& save, const std::string& stage)
{
    const auto& records = save.levelRecords();
    const auto found = records.find(NameHash(stage).value);
    return found == records.end() ? nullptr : &found->second;
}

} // namespace

::testing::AssertionResult KeyScriptRunner::checkSaved(SaveGame& save) const
{
    using Kind = KeyScriptStep::Kind;
    std::string wrong;
    // Failures are gathered instead of ending the loop, so one run reports every claim that does
    // not hold.
    for (const Claim& claim : claims) {
        const KeyScriptStep& s = claim.step;
        const std::string where = claim.source + ":" + std::to_string(s.line) + ": ";
        const SaveGame::LevelSaveData* record = recordOf(save, s.name);
        switch (s.kind) {
        case Kind::SavedFlag: {
            // "$name" and "name" mean the same story flag, and the save is asked by the plain
            // name.
            const std::string name = s.name.starts_with('$') ? s.name.substr(1) : s.name;
            if (const int32_t value = save.getFlag(name); value != s.value)
                wrong += where + "saved flag " + name + " is " + std::to_string(value) + ", not "
                    + std::to_string(s.value) + "\n";
            break;
        }
        case Kind::SavedVisited:
            if (!record || !record->isVisited())
                wrong += where + "stage " + s.name + " is not recorded visited\n";
            break;
        case Kind::SavedCompleted:
            if (!record || !record->isCompleted())
                wrong += where + "stage " + s.name + " is not recorded completed\n";
            break;
        case Kind::SavedGems: {
            // Only the low 16 bits count as gems: 0x10005 is masked to 0x0005, which gives 2. No
            // record gives 0, so a claim of 0 gems holds for a stage without one.
            const int gems = record ? std::popcount(uint32_t(record->collectedBits & kGemBits)) : 0;
            if (gems != s.value)
                wrong += where + "stage " + s.name + " has " + std::to_string(gems) + " gems taken, not "
                    + std::to_string(s.value) + "\n";
            break;
        }
        // playStep() stores only the four saved kinds, so no claim gets here.
        default:
            break;
        }
    }
    if (!wrong.empty())
        return ::testing::AssertionFailure() << wrong;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult KeyScriptRunner::checkStagesVisited(SaveGame& save) const
{
    std::string missing;
    // With no stage reached the check succeeds, so it proves nothing for scripts that have no
    // "until stage".
    for (const std::string& stage : reached)
        if (const SaveGame::LevelSaveData* record = recordOf(save, stage); !record || !record->isVisited())
            missing += " " + stage;
    if (!missing.empty())
        return ::testing::AssertionFailure() << "stages played but not recorded visited:" << missing;
    return ::testing::AssertionSuccess();
}
