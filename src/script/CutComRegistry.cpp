/*
 * Maps the hash of a command name to a factory, and marks in `standIns` the hashes whose factory
 * only holds a place. Both create calls look the factory up and run it, then fill the new command
 * from text or from a field blob. Each hash in `standIns` also has an entry in `factories`.
 */
#include "script/CutComRegistry.h"

#include <string>

CutComRegistry& CutComRegistry::instance()
{
    static CutComRegistry registry;
    return registry;
}

void CutComRegistry::registerCommand(NameHash name, Factory factory)
{
    if (hasBehaviour(name))
        fatalError("script command " + std::to_string(name.value) + " is registered twice");
    factories[name.value] = std::move(factory);
    standIns.erase(name.value);
}

void CutComRegistry::registerStandIn(NameHash name, Factory factory)
{
    if (factories.contains(name.value))
        return;
    factories[name.value] = std::move(factory);
    standIns.insert(name.value);
}

std::shared_ptr<CutCom> CutComRegistry::createParsed(
    NameHash name, const char* argText, CutsceneController* owner) const
{
    const auto it = factories.find(name.value);
    if (it == factories.end())
        return nullptr;
    std::shared_ptr<CutCom> command = it->second();
    command->parse(argText ? argText : "", owner);
    return command;
}

std::shared_ptr<CutCom> CutComRegistry::createFromBytes(
    NameHash name, std::span<const uint8_t> fieldBytes, CutsceneController* owner) const
{
    const auto it = factories.find(name.value);
    if (it == factories.end())
        return nullptr;
    std::shared_ptr<CutCom> command = it->second();
    deserializeFields(*command, fieldBytes);
    command->owner = owner;
    return command;
}

namespace CutComRegistryDetail {

const CutComRow& rowFor(const char* name)
{
    const CutComRow* row = findCutCom(name ? name : "");
    if (!row)
        fatalError(std::string("script command \"") + (name ? name : "") + "\" is not in the command table");
    return *row;
}

} // namespace CutComRegistryDetail
