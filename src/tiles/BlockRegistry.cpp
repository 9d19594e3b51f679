/*
 * Keeps one map of factories for actions and one for reactions, keyed by name hash, and runs the
 * stored factory on each create call. Registrations made through registerBlockBehaviour first pass
 * rowFor, which stops the program when the table lacks the name or lists it as the other kind.
 */
#include "tiles/BlockRegistry.h"

namespace {
const char* const kDefaultName = "default";
}

BlockRegistry::BlockRegistry()
{
    registerAction(NameHash(kDefaultName), [] { return std::make_unique<Block::Action>(); });
    registerReaction(NameHash(kDefaultName), [] { return std::make_unique<Block::Reaction>(); });
}

BlockRegistry& BlockRegistry::instance()
{
    // Built during the first call, so a static initialiser in another file can register whatever
    // the start-up order.
    static BlockRegistry registry;
    return registry;
}

void BlockRegistry::registerAction(NameHash name, ActionFactory factory) { actions[name.value] = std::move(factory); }

void BlockRegistry::registerReaction(NameHash name, ReactionFactory factory)
{
    reactions[name.value] = std::move(factory);
}

std::unique_ptr<Block::Action> BlockRegistry::createAction(const char* name) const
{
    const auto it = actions.find(NameHash(name).value);
    return it != actions.end() ? it->second() : std::make_unique<Block::Action>();
}

std::unique_ptr<Block::Reaction> BlockRegistry::createReaction(const char* name) const
{
    const auto it = reactions.find(NameHash(name).value);
    return it != reactions.end() ? it->second() : std::make_unique<Block::Reaction>();
}

namespace BlockRegistryDetail {

const BlockBehaviourRow& rowFor(const char* name, BlockKind kind)
{
    // A null pointer cannot become a string_view, so it is looked up as an empty name.
    const BlockBehaviourRow* row = findBlockBehaviour(name ? name : "");
    if (!row)
        fatalError(std::string("block behaviour \"") + (name ? name : "") + "\" is not in the behaviour table");
    if (row->kind != kind)
        fatalError(std::string("block behaviour \"") + name + "\" is registered as the wrong kind");
    return *row;
}

} // namespace BlockRegistryDetail
