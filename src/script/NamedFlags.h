#pragma once
// Flags by name, for scripts, objects, characters and the text table. The first character picks
// the scope: "%" is a stage-local flag of a world (keyed by the NameHash of the rest), "$" or
// anything else a story flag of the save game ("$" removed). Reading a flag creates it with 0.
// Code that lives in a world (tiles, objects, miners, sequences) passes its own world; the forms
// without one reach the world shown on screen. Lower layers read story flags from the save game
// directly. GUI thread only.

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

// The same on the world shown on screen.
int32_t getNamedFlag(const std::string& name);
void setNamedFlag(int32_t value, const std::string& name);
inline void setNamedFlag(const std::string& name, int32_t value) { setNamedFlag(value, name); }
int32_t incrementNamedFlag(const std::string& name);
int32_t decrementNamedFlag(const std::string& name);
// The story flag "relic_automap" is above 0.
bool hasAutomapRelic();
