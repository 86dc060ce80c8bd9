/*
 * Turns the text stored under CUBES_KEY into cube records, or into nothing when it can't be used.
 * Load parses the text, passes each record through Problem and gives up on the first one that
 * fails, so a board is restored whole or not at all. Only a board that passed has its rotations
 * normalised.
 */
#include "gameplay/saved_board.h"

#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "gameplay/gameplay_rules.h"
#include "services/json_helper.h"

#include <fmt/format.h>
#include <cmath>

namespace {
bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

std::string SavedBoard::Problem(const Cube::Data& r, int colorCount) {
    const int k = GameRules::Log2Floor(r.number);
    // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 6 & 5 is 4 and
    // is refused.
    if (r.number < 2 || (r.number & (r.number - 1)) != 0 || k > colorCount)
        return fmt::format("number {} is not a cube number", r.number);
    // Finite comes first because a NaN length compares false with MAX_DISTANCE and would pass.
    if (!Finite(r.position) || glm::length(r.position) > MAX_DISTANCE) return "position is off the board";
    if (!Finite(r.velocity) || glm::length(r.velocity) > MAX_DISTANCE) return "velocity is not usable";
    const engine::Quat q = r.rotation;
    // The lower limit on the length keeps the division in Load's normalize away from zero.
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || glm::length(q) < 1e-3f)
        return "rotation is not usable";
    return {};
}

std::optional<std::vector<Cube::Data>> SavedBoard::Load(int colorCount, bool report) {
    if (!engine::Store::HasKey(CUBES_KEY)) return std::nullopt;
    const std::string text = engine::Store::GetString(CUBES_KEY, "");
    if (text.empty()) {
        if (report) engine::Log::Error("The saved board is not text and is not restored");
        return std::nullopt;
    }
    std::optional<std::vector<Cube::Data>> records;
    try {
        records = JsonHelper::FromJson<Cube::Data>(text);
    } catch (const engine::JsonShapeError& e) {
        if (report) engine::Log::Error("The saved board is unreadable and is not restored: {}", e.what());
        return std::nullopt;
    }
    if (!records) return std::nullopt;
    for (size_t i = 0; i < records->size(); ++i) {
        const std::string problem = Problem((*records)[i], colorCount);
        if (problem.empty()) continue;
        if (report) engine::Log::Error("The saved board is not restored: cube {} {}", i, problem);
        return std::nullopt;
    }
    for (Cube::Data& r : *records) r.rotation = glm::normalize(r.rotation);
    return records;
}
