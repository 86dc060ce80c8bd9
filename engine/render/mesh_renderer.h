#pragma once
// Draws a mesh with a material at its object's world pose. The material is shared: several renderers
// (all cubes of one number) hold the same one.
#include "engine/core/component.h"

#include <memory>

namespace engine {

class Material;
class Mesh;

// Final: the renderer finds it among all components by its exact type.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
    const std::shared_ptr<Material>& SharedMaterial() const { return material; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { material = std::move(m); }
    // This renderer's own material: the first call replaces the shared one with a copy, so edits through
    // it touch this renderer only.
    Material& OwnMaterial();

    // True when the renderer would draw: enabled on an active object, visible, with a mesh and a material.
    bool WillDraw() const;

    bool visible = true;  // false hides it without disabling the component
    bool castShadows = true;
    bool receiveShadows = true;

private:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool ownsMaterial = false;
};

}  // namespace engine
