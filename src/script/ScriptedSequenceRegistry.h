#pragma once
// Makes compiled sequences by name. Each sequence class registers a factory under the NameHash of
// its name from a static initialiser in its own file in script/sequences/, which nothing else
// includes; the world, its objects and script commands start sequences by that name. Names are
// hashed as written, so they are case-sensitive. The process's registry is built on first use, so
// registration order does not matter, and lives until exit. Registration runs before main,
// everything else on the GUI thread.

#include "core/NameHash.h"
#include "script/ScriptedSequence.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class World;

class ScriptedSequenceRegistry
{
public:
    // A plain function that makes a new sequence for a stage, owned by the caller. A sequence that
    // looks at the stage as it is made (its markers) reads the stage it is handed.
    using Factory = ScriptedSequence* (*)(World& stage);

    // An empty registry. Tests make their own; the game uses instance().
    ScriptedSequenceRegistry() = default;

    static ScriptedSequenceRegistry& instance();

    // Stores the factory under the name's hash. A name registered twice is a programming error (two
    // sequences claiming one name) and stops the program at start-up.
    void registerFactory(NameHash name, Factory factory);
    // True, with a new sequence of `stage` in `out` (it knows the stage from then on; the stage
    // takes it in when it adds it), for a registered name; false, `out` untouched, otherwise.
    [[nodiscard]] bool create(NameHash name, World& stage, std::shared_ptr<ScriptedSequence>& out) const;

    bool hasSequence(NameHash name) const { return factories.contains(name.value); }
    std::size_t sequenceCount() const { return factories.size(); }

private:
    std::unordered_map<uint32_t, Factory> factories;
};

// Stores `factory` under `name` in the process's registry and returns `token`, so a static
// initialiser can register without a call from start-up:
//     const void* const kRegistered = registerScriptedSequence("demo_gate_rumble", &kRegistered, make);
// A name the sequence table does not hold is a programming error and stops the program at start-up.
const void* registerScriptedSequence(const char* name, const void* token, ScriptedSequenceRegistry::Factory factory,
    ScriptedSequenceRegistry& registry = ScriptedSequenceRegistry::instance());

// The compiled sequence registered under the name in the process's registry, made for `stage`;
// false (out untouched) for an unknown name.
[[nodiscard]] bool createScriptedSequence(const char* name, World& stage, std::shared_ptr<ScriptedSequence>& out);
