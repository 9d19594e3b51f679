/*
 * Registers a factory making a new WhatDo during static initialisation.
 */
#include "world/WhatDo.h"

namespace {

const bool registered = registerState(kWhatDoStateId, [] { return std::unique_ptr<State>(new WhatDo()); });

} // namespace
