/*
 * Keeps a material's properties in two lists of name and value, colours and floats, searched by
 * name. A setter overwrites an existing entry or appends a new one, so a name occurs at most once
 * in each list. Both setters raise the version, even when the value stays the same.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace engine {

Material::Material(ShaderKind k, Color color) : kind(k) {
    // Both ends start equal, so a new gradient shows one flat colour until either is set.
    if (kind == ShaderKind::Gradient) {
        SetColor("_Color1", color);
        SetColor("_Color2", color);
    }
    SetColor("_Color", color);
}

std::shared_ptr<Material> Material::Create(ShaderKind kind, Color color) { return std::make_shared<Material>(kind, color); }

// The copy also takes the name and the current version number; the two count separately from then
// on.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

void Material::SetColor(std::string_view property, const Color& color) {
    ++version;
    for (auto& [key, value] : colors)
        if (key == property) {
            value = color;
            return;
        }
    colors.emplace_back(std::string(property), color);
}

Color Material::GetColor(std::string_view property) const {
    for (auto& [key, value] : colors)
        if (key == property) return value;
    Log::Warning("Material '{}' has no colour property '{}'", name, property);
    return {0, 0, 0, 0};
}

bool Material::HasProperty(std::string_view property) const {
    for (auto& entry : colors)
        if (entry.first == property) return true;
    for (auto& entry : floats)
        if (entry.first == property) return true;
    return false;
}

void Material::SetFloat(std::string_view property, float v) {
    ++version;
    for (auto& [key, value] : floats)
        if (key == property) {
            value = v;
            return;
        }
    floats.emplace_back(std::string(property), v);
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (auto& [key, value] : floats)
        if (key == property) return value;
    return fallback;
}

bool Material::IsTransparent() const {
    if (kind == ShaderKind::Sprite) return true;
    for (auto& [key, value] : colors)
        if (key == "_Color") return value.a < 0.999f;
    return false;
}

}  // namespace engine
