// The board and the booster counts the game stored on the device (a store another program may have
// written), read as the game reads them back.
#include "gameplay/saved_board.h"
#include "services/json_helper.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    try {
        if (const auto records = JsonHelper::FromJson<Cube::Data>(text))
            for (const Cube::Data& record : *records)
                if (SavedBoard::Problem(record, 12).empty())
                    fuzz::Require(std::isfinite(record.position.x) && record.number >= 2, "a usable record is on the board");
    } catch (const engine::JsonShapeError&) {
    }
    try {
        (void)JsonHelper::FromJson<int>(text);
    } catch (const engine::JsonShapeError&) {
    }
    return 0;
}
