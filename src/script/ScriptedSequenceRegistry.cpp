/*
 * Maps name hashes to factories and makes sequences from them. Registration checks the name
 * against the sequence table, refuses a hash already taken and stores the factory. Creation finds
 * that factory, ties the new sequence to its stage and then tells the script watch.
 */
#include "script/ScriptedSequenceRegistry.h"

#include "core/FatalError.h"
#include "script/ScriptWatch.h"
#include "script/ScriptedSequenceTable.h"
#include "world/World.h"

#include <string>

ScriptedSequenceRegistry& ScriptedSequenceRegistry::instance()
{
    static ScriptedSequenceRegistry registry;
    return registry;
}

void ScriptedSequenceRegistry::registerFactory(NameHash name, Factory factory)
{
    if (!factories.emplace(name.value, factory).second)
        fatalError("compiled sequence " + std::to_string(name.value) + " is registered twice");
}

bool ScriptedSequenceRegistry::create(NameHash name, World& stage, std::shared_ptr<ScriptedSequence>& out) const
{
    const auto it = factories.find(name.value);
    // A null factory can be registered; it counts as an unknown name here.
    if (it == factories.end() || !it->second)
        return false;
    ScriptedSequence* made = it->second(stage);
    if (!made)
        return false;
    made->attachTo(stage);
    out.reset(made);
    return true;
}

const void* registerScriptedSequence(
    const char* name, const void* token, ScriptedSequenceRegistry::Factory factory, ScriptedSequenceRegistry& registry)
{
    if (!name || !findScriptedSequenceRow(name))
        fatalError(std::string("compiled sequence \"") + (name ? name : "") + "\" is not in the sequence table");
    // Compares hashes, so two different names that hash alike stop here too; registerFactory could
    // report only the number.
    if (registry.hasSequence(NameHash(name)))
        fatalError(std::string("compiled sequence \"") + name + "\" is registered twice");
    registry.registerFactory(NameHash(name), factory);
    return token;
}

bool createScriptedSequence(const char* name, World& stage, std::shared_ptr<ScriptedSequence>& out)
{
    // The null test comes first, so a null name is never hashed.
    if (!name || !ScriptedSequenceRegistry::instance().create(NameHash(name), stage, out))
        return false;
    scriptWatch().sequenceStarted(name);
    return true;
}
