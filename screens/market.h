#pragma once
// Marks the shop panel's root; it has no state and does nothing.
#include "engine/core/component.h"

class Market : public engine::Component {};
