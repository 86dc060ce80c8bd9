#pragma once
// The key-value store moved to engine/core (the engine owns it); this name stays for existing includes.
#include "engine/core/key_value_store.h"
