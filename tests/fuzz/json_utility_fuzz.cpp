// The engine's JSON utility: any text parsed within the depth limit, written compactly and read back.
#include "engine/storage/json_utility.h"
#include "tests/fuzz/fuzz_support.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<engine::Json> value = engine::JsonUtility::TryParse(fuzz::Text(data, size));
    if (!value) return 0;
    const std::string compact = engine::JsonUtility::Dump(*value);
    const std::optional<engine::Json> back = engine::JsonUtility::TryParse(compact);
    fuzz::Require(back.has_value(), "what the utility writes, it reads");
    fuzz::Require(engine::JsonUtility::Dump(*back) == compact, "writing is stable");
    (void)engine::JsonUtility::Dump(*value, true);
    return 0;
}
