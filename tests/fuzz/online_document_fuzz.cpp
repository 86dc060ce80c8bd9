// The online document as the platform returns it, and every typed read the game makes of it.
#include "progress/online/game_data.h"
#include "progress/online/json_value.h"
#include "progress/player_data.h"
#include "tests/fuzz/fuzz_support.h"

#include <optional>
#include <string>

// Checks that an accepted document survives writing and reading, then runs the typed reads for
// crashes only, discarding their results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    std::optional<GameData> document;
    // Bad input is turned away in two ways, by an exception for a wrong shape and by an empty
    // result; both are normal outcomes here.
    try {
        document = GameData::FromJson(text);
    } catch (const engine::JsonShapeError&) {
        return 0;
    }
    if (!document) return 0;
    // What the game writes reads back the same.
    const std::string written = document->ToJson();
    // Deliberately outside a try: the game wrote this text itself, so an exception here should end
    // the run. The two written forms are compared because the input may be spaced differently.
    const std::optional<GameData> again = GameData::FromJson(written);
    fuzz::Require(again && again->ToJson() == written, "a document reads back as written");
    for (const auto& [key, value] : document->Collection.items()) {
        (void)JsonValue::ToInt32(value);
        (void)JsonValue::ToInt64(value);
        (void)JsonValue::ToDouble(value);
        (void)JsonValue::ToBool(value);
        (void)JsonValue::ToText(value);
    }
    // A document can be well formed while its PlayerData entry has the wrong shape, so this read
    // needs its own catch.
    try {
        const std::optional<PlayerData> player = document->GetData<PlayerData>("PlayerData");
        if (player) {
            for (const GameConfig& config : player->GameConfigs) {
                (void)config.AsInt();
                (void)config.AsBool();
                (void)config.AsString();
            }
            (void)engine::Json(*player).dump();
        }
    } catch (const engine::JsonShapeError&) {
    }
    return 0;
}
