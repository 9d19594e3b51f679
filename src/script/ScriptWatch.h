#pragma once
// Hears what the scripts of a world start: each cutscene script read by name, each command a script
// starts and each scripted sequence a world makes by name. Nothing in the game listens; the replay
// corpus's check of what its replays play installs a recorder through
// `Current<ScriptWatch>::Scope`. The stand-in hears nothing. GUI thread only.

#include "core/Current.h"

#include <cstdint>
#include <string_view>

class ScriptWatch
{
public:
    virtual ~ScriptWatch() = default;
    virtual void scriptRead(std::string_view name) = 0;
    virtual void commandStarted(uint32_t commandHash) = 0;
    virtual void sequenceStarted(std::string_view name) = 0;
};

// The stand-in hears nothing.
template <> ScriptWatch& Current<ScriptWatch>::standIn();

inline ScriptWatch& scriptWatch() { return Current<ScriptWatch>::get(); }
