#include "progress/player_data.h"

#include "progress/online/json_value.h"

int32_t GameConfig::AsInt() const { return JsonValue::ToInt32(Value); }
bool GameConfig::AsBool() const { return JsonValue::ToBool(Value); }
std::string GameConfig::AsString() const { return JsonValue::ToText(Value); }
