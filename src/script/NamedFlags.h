#pragma once
// Flags by name, for scripts, objects, characters and the text table. The first character picks
// the scope: "%" is a stage-local flag of a world (keyed by the NameHash of the rest), "$" or
// anything else a story flag of the save game ("$" removed). Reading a flag creates it with 0.
// Every caller names the world whose "%" flags it means: code that lives in a world (tiles,
// objects, miners, sequences) passes its own, the screens pass the world they show, and a caller
// with no stage passes null (story flags only; a "%" name then warns). Lower layers read story
// flags from the save game directly. GUI thread only.

#include <cstdint>
#include <string>

class World;

// Removes a leading "$" (true) or "%" (false); any other name is left as it is (true). True means
// a saved story flag.
bool stripFlagScopePrefix(std::string& name);

// A "%" name reaches `stage`'s flags; with no stage it warns, reads 0 and drops writes.
int32_t getNamedFlag(World* stage, const std::string& name);
void setNamedFlag(World* stage, const std::string& name, int32_t value);
// Add or subtract 1 and return the new value; neither clamps.
int32_t incrementNamedFlag(World* stage, const std::string& name);
int32_t decrementNamedFlag(World* stage, const std::string& name);

// The story flag "relic_automap" is above 0.
bool hasAutomapRelic();
