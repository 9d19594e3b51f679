#pragma once
// Flags by name, for scripts, objects, characters and the text table. The first character picks
// the scope: "%" is a stage-local flag of the current world (keyed by the NameHash of the rest),
// "$" or anything else a story flag of the save game ("$" removed). Reading a flag creates it with
// 0. Lower layers read story flags from the save game directly. GUI thread only.

#include <cstdint>
#include <string>

// Removes a leading "$" (true) or "%" (false); any other name is left as it is (true). True means
// a saved story flag.
bool stripFlagScopePrefix(std::string& name);

int32_t getNamedFlag(const std::string& name);
void setNamedFlag(int32_t value, const std::string& name);
// The same with the name first.
inline void setNamedFlag(const std::string& name, int32_t value) { setNamedFlag(value, name); }
// Add or subtract 1 and return the new value; neither clamps.
int32_t incrementNamedFlag(const std::string& name);
int32_t decrementNamedFlag(const std::string& name);
// The story flag "relic_automap" is above 0.
bool hasAutomapRelic();
