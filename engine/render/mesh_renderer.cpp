/*
 * Copies a shared material only when a renderer first asks for its own, and works out from current
 * state on each query whether to draw.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
    : mesh(std::move(m)), material(std::move(mat)) {}

Material& MeshRenderer::OwnMaterial() {
    if (!ownsMaterial) {
        // With nothing to clone, a new material is created.
        material = material ? material->Clone() : Material::Create();
        ownsMaterial = true;
    }
    return *material;
}

bool MeshRenderer::WillDraw() const {
    return visible && mesh && material && IsAlive() && !IsBeingDestroyed() && IsActiveAndEnabled();
}

}  // namespace engine
