/*
 * Reads a stored config value by handing its JSON to the shared JsonValue conversions.
 */
#include "progress/player_data.h"

#include "progress/online/json_value.h"

int32_t GameConfig::AsInt(int32_t fallback) const { return JsonValue::ToInt32(Value, fallback); }
bool GameConfig::AsBool() const { return JsonValue::ToBool(Value); }
std::string GameConfig::AsString() const { return JsonValue::ToText(Value); }
