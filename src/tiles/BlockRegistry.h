#pragma once
// Makes tile behaviours by name. Every behaviour class registers a factory under the NameHash of
// each of its names from a static initialiser (registerBlockBehaviour below); the tile definition
// loader asks for the behaviours its files name. An unknown name gives the plain base, which does
// nothing, so a misspelt name costs only that behaviour. The process's registry is built on first
// use, so registration order does not matter; it lives until exit. Registration runs before main,
// everything else on the GUI thread.

#include "core/FatalError.h"
#include "core/NameHash.h"
#include "tiles/Block.h"
#include "tiles/BlockBehaviourTable.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class BlockRegistry
{
public:
    using ActionFactory = std::function<std::unique_ptr<Block::Action>()>;
    using ReactionFactory = std::function<std::unique_ptr<Block::Reaction>()>;

    // A registry holding only "default" in both maps. Tests make their own; the game uses instance().
    BlockRegistry();

    static BlockRegistry& instance();

    // Stores the factory under the name's hash, replacing one registered before.
    void registerAction(NameHash name, ActionFactory factory);
    void registerReaction(NameHash name, ReactionFactory factory);

    // A new behaviour of that name for the caller to own; the plain base for an unknown name.
    std::unique_ptr<Block::Action> createAction(const char* name) const;
    std::unique_ptr<Block::Reaction> createReaction(const char* name) const;

    bool hasAction(NameHash name) const { return actions.contains(name.value); }
    bool hasReaction(NameHash name) const { return reactions.contains(name.value); }
    std::size_t actionCount() const { return actions.size(); }
    std::size_t reactionCount() const { return reactions.size(); }

private:
    std::unordered_map<uint32_t, ActionFactory> actions;
    std::unordered_map<uint32_t, ReactionFactory> reactions;
};

namespace BlockRegistryDetail {
// The row of `name`, checked to be of `kind`; a registration that the behaviour table does not
// list is a programming error and stops the program at start-up.
const BlockBehaviourRow& rowFor(const char* name, BlockKind kind);
} // namespace BlockRegistryDetail

// Registers T under a name of the behaviour table, made with that row's parameters:
// T(const BlockParams&) when T takes them, T() otherwise. For a static initialiser in the
// behaviour's own file:
//     const bool kRegistered = registerBlockBehaviour<CrumbleThink>("crumble_think");
template <class T> bool registerBlockBehaviour(const char* name, BlockRegistry& registry = BlockRegistry::instance())
{
    constexpr bool isAction = std::derived_from<T, Block::Action>;
    static_assert(isAction != std::derived_from<T, Block::Reaction>, "a behaviour is an action or a reaction");
    const BlockBehaviourRow& row
        = BlockRegistryDetail::rowFor(name, isAction ? BlockKind::Action : BlockKind::Reaction);
    const BlockParams params = row.params;
    auto make = [params]() -> std::unique_ptr<T> {
        if constexpr (std::is_constructible_v<T, const BlockParams&>)
            return std::make_unique<T>(params);
        else {
            (void)params; // captured for the other branch of the template
            return std::make_unique<T>();
        }
    };
    if constexpr (isAction)
        registry.registerAction(NameHash(name), make);
    else
        registry.registerReaction(NameHash(name), make);
    return true;
}
