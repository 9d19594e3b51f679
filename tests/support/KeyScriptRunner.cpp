#include "support/KeyScriptRunner.h"

#include "app/GameCore.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <utility>

KeyScriptRunner::KeyScriptRunner(GameCore& c, KeySender s, FrameRunner f)
    : core(c)
    , send(std::move(s))
    , frame(f ? std::move(f) : FrameRunner([this] { core.tick(); }))
{
}

void KeyScriptRunner::step()
{
    ++steps;
    const World* stage = core.mode() == GameMode::Play && !core.loadPending() ? core.playWorld() : nullptr;
    if (!stage) {
        frame();
        ++frames;
        return;
    }
    // A checkpoint restore sets the count back, so any change of it is the next tick.
    const int32_t before = stage->tickCount();
    for (int i = 0; i < kMaxFramesPerTick; ++i) {
        frame();
        ++frames;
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
    const std::set<int> keys = std::exchange(held, {});
    for (const int code : keys)
        send(false, code);
}

std::string KeyScriptRunner::currentStage() const
{
    const World* stage = core.playWorld();
    return stage && stage->levelName() ? stage->levelName() : "";
}

bool KeyScriptRunner::isPlaying(const std::string& stage) const
{
    const World* world = core.playWorld();
    return core.mode() == GameMode::Play && !core.loadPending() && world && currentStage() == stage
        && world->tickCount() >= 1;
}

int32_t KeyScriptRunner::flag(const std::string& name) const { return getNamedFlag(core.playWorld(), name); }

::testing::AssertionResult KeyScriptRunner::playFile(const std::string& path)
{
    std::string error;
    const std::optional<KeyScript> script = readKeyScriptFile(path, error);
    if (!script)
        return ::testing::AssertionFailure() << error;
    return play(*script);
}

::testing::AssertionResult KeyScriptRunner::play(const KeyScript& script)
{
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
    const auto until = [&](const auto& reached) {
        for (int i = 0; i < s.count && !reached(); ++i)
            step();
        return reached();
    };
    switch (s.kind) {
    case Kind::UntilStage:
        if (!until([&] { return isPlaying(s.name); }))
            return where() << "stage '" << s.name << "' not playable after " << s.count << " steps" << state();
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
    }
    return ::testing::AssertionSuccess();
}
