#pragma once
// Makes cutscene commands by name. Every command class registers a factory under the NameHash of
// each of its names from a static initialiser in its own file in script/commands/ (registerCutCom
// below), which nothing else includes; the interpreter asks for the commands its script lines name.
// An unknown name gives no command, and the interpreter drops the line. The process's registry is
// built on first use, so registration order does not matter; it lives until exit. Registration
// runs before main, everything else on the GUI thread.

#include "core/FatalError.h"
#include "core/NameHash.h"
#include "script/CutCom.h"
#include "script/CutComTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

class CutComRegistry
{
public:
    using Factory = std::function<std::unique_ptr<CutCom>()>;

    // An empty registry. Tests make their own; the game uses instance().
    CutComRegistry() = default;

    static CutComRegistry& instance();

    // Stores the factory under the name's hash, replacing a stand-in. A second command under one
    // name (two classes claiming it) is a programming error and stops the program at start-up.
    void registerCommand(NameHash name, Factory factory);
    // Stores a stand-in for a command whose behaviour is not built yet: it parses and keeps its
    // arguments but does nothing. It never replaces a real command, whichever registers first.
    void registerStandIn(NameHash name, Factory factory);
    // The name makes a command with its own behaviour (false for stand-ins and unknown names).
    bool hasBehaviour(NameHash name) const { return hasCommand(name) && !standIns.contains(name.value); }

    // A new command of that name on which parse(argText, owner) has run, or null for an unknown
    // name. A command whose parse failed comes back all the same, with syntaxInvalid set.
    std::shared_ptr<CutCom> createParsed(NameHash name, const char* argText, CutsceneController* owner) const;
    // A new command of that name with its fields read from `fieldBytes` (a blob that ends early
    // leaves the rest at the factory's values) and `owner` set, or null for an unknown name. It
    // neither parses nor touches syntaxInvalid or nonBlocking.
    std::shared_ptr<CutCom> createFromBytes(
        NameHash name, std::span<const uint8_t> fieldBytes, CutsceneController* owner) const;

    bool hasCommand(NameHash name) const { return factories.contains(name.value); }
    std::size_t commandCount() const { return factories.size(); }

private:
    std::unordered_map<uint32_t, Factory> factories;
    std::unordered_set<uint32_t> standIns;
};

namespace CutComRegistryDetail {
// The row of `name`; a registration that the command table does not list is a programming error
// and stops the program at start-up.
const CutComRow& rowFor(const char* name);
} // namespace CutComRegistryDetail

// Registers T under a name of the command table, made with that row's presets: T(const
// CutComPresets&) when T takes them, T() otherwise. For a static initialiser in the command's own
// file:
//     const bool kRegistered = registerCutCom<WaitCommand>("Wait");
template <class T> bool registerCutCom(const char* name, CutComRegistry& registry = CutComRegistry::instance())
{
    static_assert(std::is_base_of_v<CutCom, T>, "a command derives from CutCom");
    const CutComPresets presets = CutComRegistryDetail::rowFor(name).presets;
    if (registry.hasBehaviour(NameHash(name)))
        fatalError(std::string("script command \"") + name + "\" is registered twice");
    registry.registerCommand(NameHash(name), [presets]() -> std::unique_ptr<CutCom> {
        if constexpr (std::is_constructible_v<T, const CutComPresets&>)
            return std::make_unique<T>(presets);
        else {
            (void)presets; // captured for the other branch of the template
            return std::make_unique<T>();
        }
    });
    return true;
}
