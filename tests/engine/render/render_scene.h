#pragma once
// A small game-like scene for rendering tests and benchmarks: a board, numbered boxes with labels on all
// six faces, a light and the main camera.
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"

#include <memory>
#include <string>

namespace engine::testscene {

inline const Color kBoardColor = Color::FromHex(0x3FA34D);
inline const Color kBoxColor = Color::FromHex(0xE8443A);
inline const Color kSkyTop = Color::FromHex(0x2E6FD8);
inline const Color kSkyBottom = Color::FromHex(0xBFE3FF);

inline Camera* AddCamera() {
    auto* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->GetTransform().SetPosition({0, 7, -9});
    go->GetTransform().SetEulerAngles({32, 0, 0});  // behind the launcher, pitched down at the board
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->skyTopColor = kSkyTop;
    camera->skyBottomColor = kSkyBottom;
    return camera;
}

inline Light* AddLight() {
    auto* go = GameObject::Create("Sun");
    go->GetTransform().SetEulerAngles({55, -30, 0});  // from above, behind and to the left
    return go->AddComponent<Light>();
}

inline GameObject* AddBoard() {
    auto* go = GameObject::Create("Board");
    go->GetTransform().SetPosition({0, -0.25f, 3});
    auto material = Material::Create(ShaderKind::Lit, kBoardColor);
    material->SetColor("_ColorTop", kBoardColor);
    material->SetColor("_ColorBorder", Color::FromHex(0x2C6E35));
    material->SetFloat("_Glossiness", 0.1f);
    go->AddComponent<MeshRenderer>(Mesh::Box({5.5f, 0.5f, 16}, 0.1f, 2), material);
    return go;
}

// A cube of side 1 resting on the board with `number` on each face.
inline GameObject* AddNumberedBox(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, Vec3 position,
                                  const std::string& number) {
    auto* go = GameObject::Create("Cube " + number);
    go->GetTransform().SetPosition(position);
    go->AddComponent<MeshRenderer>(mesh, material);
    // Position and Euler angles of each face's label: its forward points into the cube.
    const Vec3 faces[6][2] = {{{0, 0, -0.502f}, {0, 0, 0}},  {{0, 0, 0.502f}, {0, 180, 0}}, {{0.502f, 0, 0}, {0, -90, 0}},
                              {{-0.502f, 0, 0}, {0, 90, 0}}, {{0, 0.502f, 0}, {90, 0, 0}},  {{0, -0.502f, 0}, {-90, 0, 0}}};
    for (const auto& face : faces) {
        auto* label = GameObject::Create("Label", &go->GetTransform());
        label->GetTransform().SetLocalPosition(face[0]);
        label->GetTransform().SetLocalEulerAngles(face[1]);
        auto* text = label->AddComponent<TextLabel3D>(number);
        text->fontSize = 0.55f;
        text->maxWidth = 0.8f;
    }
    return go;
}

}  // namespace engine::testscene
