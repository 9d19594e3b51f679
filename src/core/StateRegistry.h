#pragma once
// The registry of state kinds: a 32-bit id to the function that makes a new state of that kind.
// Kinds register themselves from static initialisers; the map is built on first use, so the order
// of registration does not matter. Nothing in the game creates states yet. GUI thread.

#include <cstdint>
#include <map>
#include <memory>

class State
{
public:
    virtual ~State() = default;
};

using StateFactory = std::unique_ptr<State> (*)();

std::map<uint32_t, StateFactory>& stateFactoryMap();

// Registers a kind under an id (a later registration under the same id replaces it). Returns true,
// so a static initialiser can hold the result.
bool registerState(uint32_t id, StateFactory factory);

// A new state of the kind registered under the id; null, with a warning in the log, for an id that
// was never registered.
std::unique_ptr<State> createState(uint32_t id);
