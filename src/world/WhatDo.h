#pragma once
// The one kind of state in the state registry, registered under kWhatDoStateId. It carries no
// behaviour of its own.

#include "core/StateRegistry.h"

#include <cstdint>

constexpr uint32_t kWhatDoStateId = 0;

class WhatDo : public State
{
};
