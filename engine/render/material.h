#pragma once
// How a surface is shaded: a shader kind and named properties. Renderers share a material through a
// std::shared_ptr, so recolouring one material (a palette change, the colour of a number) recolours
// every renderer that holds it.
//
// Properties the shaders read:
//   Lit       "_Color" base colour; "_EmissionColor" added unlit (default black); "_Glossiness" 0..1
//             highlight (default 0.3). When "_ColorTop" is set, faces that look up (local +y) take it and
//             the other faces take "_ColorBorder" (or "_Color"): the board's surface and rim.
//   Unlit     "_Color", no light or shadow.
//   Gradient  "_Color1" at the bottom of the mesh (uv v = 0) to "_Color2" at the top (v = 1), unlit.
//   Sprite    the texture times "_Color", unlit, blended.
// A "_Color" alpha below 1 draws the surface blended, after the opaque ones.
#include "engine/core/math.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class ShaderKind { Lit, Unlit, Gradient, Sprite };

class Material {
public:
    explicit Material(ShaderKind kind = ShaderKind::Lit, Color color = {1, 1, 1, 1});
    static std::shared_ptr<Material> Create(ShaderKind kind = ShaderKind::Lit, Color color = {1, 1, 1, 1});
    // An independent copy (same kind, properties and texture).
    std::shared_ptr<Material> Clone() const;

    ShaderKind Kind() const { return kind; }
    void SetKind(ShaderKind k) { kind = k; }
    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }

    // Colour properties by name. Reading one that was never set logs a warning and gives (0, 0, 0, 0).
    void SetColor(std::string_view property, const Color& color);
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    // "_Color", the property most code means by "the material's colour".
    Color MainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& color) { SetColor("_Color", color); }

    // Number properties ("_Glossiness"); reading one that was never set gives `fallback`.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0) const;

    // An image under the assets folder ("sprites/coin.png"); empty for none.
    void SetTexture(std::string assetPath) { texture = std::move(assetPath); }
    const std::string& Texture() const { return texture; }

    // True when the material draws blended (Sprite kind or a "_Color" alpha below 1).
    bool IsTransparent() const;

    // Bumped by every change, so a renderer can tell a material was edited.
    uint64_t Version() const { return version; }

private:
    ShaderKind kind;
    std::string name;
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, float>> floats;
    std::string texture;
    uint64_t version = 0;
};

}  // namespace engine
