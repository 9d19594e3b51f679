#include "script/ScriptedSequenceRegistry.h"

#include "core/FatalError.h"
#include "script/ScriptedSequenceTable.h"

#include <string>

ScriptedSequenceRegistry& ScriptedSequenceRegistry::instance()
{
    static ScriptedSequenceRegistry registry;
    return registry;
}

void ScriptedSequenceRegistry::registerFactory(NameHash name, Factory factory) { factories[name.value] = factory; }

bool ScriptedSequenceRegistry::create(NameHash name, std::shared_ptr<ScriptedSequence>& out) const
{
    const auto it = factories.find(name.value);
    if (it == factories.end() || !it->second)
        return false;
    ScriptedSequence* made = it->second();
    if (!made)
        return false;
    out.reset(made);
    return true;
}

const void* registerScriptedSequence(
    const char* name, const void* token, ScriptedSequenceRegistry::Factory factory, ScriptedSequenceRegistry& registry)
{
    if (!name || !findScriptedSequenceRow(name))
        fatalError(std::string("compiled sequence \"") + (name ? name : "") + "\" is not in the sequence table");
    registry.registerFactory(NameHash(name), factory);
    return token;
}

bool createScriptedSequence(const char* name, std::shared_ptr<ScriptedSequence>& out)
{
    if (!name)
        return false;
    return ScriptedSequenceRegistry::instance().create(NameHash(name), out);
}
