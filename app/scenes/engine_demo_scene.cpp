/*
 * Builds a small physics and UI showcase: numbered boxes fall onto a board, sparks mark their
 * contacts, and a button toggles a popup. Settings are loaded first because they place the camera,
 * size the board and set how many boxes drop. The boxes share one mesh, one physics material and
 * one particle system, while each has its own render material and labels. After the build, contact
 * events and button clicks drive the two small components defined here.
 */
#include "app/scenes/engine_demo_scene.h"

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

#include <array>
#include <string>

using engine::Color;
using engine::GameObject;
using engine::UIFactory;
using engine::UIPlacement;
using engine::Vec3;

namespace {

struct DemoSettings {
    int boxCount = 18;
    float dropHeight = 6;
    Vec3 boardSize{5, 0.4f, 9};
    Vec3 cameraPosition{0, 9.5f, -7.5f};
    Vec3 cameraEuler{48, 0, 0};
    float fieldOfView = 60;
};

// Starts from the defaults and overrides them key by key. For the plain numbers value() covers a
// missing key only; a key that is present must hold a number, since a wrong type throws.
DemoSettings LoadSettings() {
    DemoSettings s;
    if (auto json = engine::Resources::LoadJson("Datas/EngineDemo")) {
        s.boxCount = json->value("boxCount", s.boxCount);
        s.dropHeight = json->value("dropHeight", s.dropHeight);
        s.fieldOfView = json->value("fieldOfView", s.fieldOfView);
        // Takes an array of exactly three entries as x, y, z and otherwise returns the fallback.
        // The entries themselves must be numbers, as their type is not tested before the
        // conversion.
        auto vec = [&](const char* key, Vec3 fallback) {
            const auto& v = (*json)[key];
            return v.is_array() && v.size() == 3 ? Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()) : fallback;
        };
        s.boardSize = vec("boardSize", s.boardSize);
        s.cameraPosition = vec("cameraPosition", s.cameraPosition);
        s.cameraEuler = vec("cameraEuler", s.cameraEuler);
    }
    return s;
}

// Plays its object's burst where the box first lands on something.
class LandingBurst : public engine::Component {
public:
    engine::Handle<engine::ParticleSystem> burst;
    // Runs for every contact that begins, not just a box's first. All boxes point to the same
    // system, so a new contact moves it to its own point and plays it again, wherever it was
    // before.
    void OnContactBegin(const engine::Contact& contact) override {
        if (!burst) return;
        burst->GetTransform().SetPosition(contact.point);
        burst->Play();
    }
};

// The popup the demo's button shows and hides.
class DemoPopup : public engine::Component {
public:
    engine::Handle<GameObject> panel;
    // Flips the panel's own active flag. This component sits on the canvas rather than on the
    // panel, so hiding the panel does not switch off the object that has to show it again.
    void Toggle() {
        if (panel) panel->SetActive(!panel->ActiveSelf());
    }
};

const std::array<unsigned, 8> kColors = {0xF2545B, 0xF7B32B, 0x3CC47C, 0x2E86DE, 0x9B5DE5, 0xF15BB5, 0x00BBF9, 0xFF8C42};

// Expects a box of side 1 centred on its origin, as the offsets below are fixed and not taken from
// the mesh.
void AddFaceLabels(GameObject* box, const std::string& text) {
    // One label per face, each looking out of the box.
    const std::array<Vec3, 6> faceEuler = {Vec3(0, 0, 0),   Vec3(0, 180, 0), Vec3(0, 90, 0),
                                           Vec3(0, -90, 0), Vec3(90, 0, 0),  Vec3(-90, 0, 0)};
    for (const Vec3& euler : faceEuler) {
        GameObject* face = GameObject::Create("Face", &box->GetTransform());
        face->GetTransform().SetLocalEulerAngles(euler);
        // The rotation must be set first, because it also turns the offset towards the right face.
        // Unrotated, the label sits at z -0.51; turned 90 degrees about y, it sits at x -0.51. The
        // faces are 0.5 from the centre, so the extra 0.01 keeps the text just outside the
        // surface.
        face->GetTransform().SetLocalPosition(face->GetTransform().LocalRotation() * Vec3(0, 0, -0.51f));
        auto* label = face->AddComponent<engine::TextLabel3D>(text);
        label->fontSize = 0.45f;
        label->maxWidth = 0.85f;
    }
}

}  // namespace

void BuildEngineDemoScene(engine::Scene&) {
    const DemoSettings s = LoadSettings();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(s.cameraPosition);
    cameraObject->GetTransform().SetEulerAngles(s.cameraEuler);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = s.fieldOfView;

    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({55, -30, 0});
    sun->AddComponent<engine::Light>();

    GameObject* board = GameObject::Create("Board");
    // Lowered by half its thickness so that the top surface lies at y 0: a board 0.4 thick is
    // centred at -0.2. Drop heights are therefore measured from the top, whatever the thickness.
    board->GetTransform().SetPosition({0, -s.boardSize.y / 2, 0});
    auto boardMaterial = engine::Material::Create(engine::ShaderKind::Lit, Color::FromHex(0x39415E));
    boardMaterial->SetColor("_ColorTop", Color::FromHex(0x4B5578));
    board->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(s.boardSize, 0.15f), boardMaterial);
    board->AddComponent<engine::BoxCollider>(s.boardSize);

    GameObject* burstObject = GameObject::Create("Burst");
    auto* burst = burstObject->AddComponent<engine::ParticleSystem>();
    // Without this the system would play once on its own at the start; it should wait for a
    // contact.
    burst->playOnEnable = false;
    burst->burstCount = 16;
    burst->startColor = Color(1, 0.95f, 0.7f, 1);

    auto bounce = std::make_shared<engine::PhysicsMaterial>();
    bounce->bounciness = 0.45f;
    bounce->friction = 0.4f;
    auto boxMesh = engine::Mesh::Box({1, 1, 1}, 0.12f);
    for (int i = 0; i < s.boxCount; ++i) {
        // Runs from 1 to 8 and repeats, so the labels go 2, 4, 8 up to 256 and box 8 shows 2
        // again. The colour below uses the same cycle of eight, so equal numbers share a colour.
        const int power = 1 + i % 8;
        GameObject* box = GameObject::Create("Box " + std::to_string(i));
        box->SetTag("Cube");
        // A loose grid of three lanes, so that most boxes come to rest apart from each other.
        const float lane = static_cast<float>(i % 3 - 1) * 1.45f;
        // The row moves on after every three boxes: box 0 is at -3.6, box 3 at -2.15 and box 17 at
        // 3.65. Box 18 would wrap to the first row, so the default count of 18 uses each cell
        // once.
        const float row = -3.6f + static_cast<float>((i / 3) % 6) * 1.45f;
        // Each box starts half a unit above the one before, so by default box 0 drops from 6 and
        // box 17 from 14.5, and they land in turn. The shift of up to 0.2 each way leaves
        // neighbouring centres at least 1.05 apart along the grid.
        box->GetTransform().SetPosition({lane + engine::Random::Range(-0.2f, 0.2f), s.dropHeight + static_cast<float>(i) * 0.5f,
                                         row + engine::Random::Range(-0.2f, 0.2f)});
        box->GetTransform().SetEulerAngles({engine::Random::Range(0.0f, 40.0f), engine::Random::Range(0.0f, 360.0f), 0});
        box->AddComponent<engine::MeshRenderer>(
            boxMesh,
            engine::Material::Create(engine::ShaderKind::Lit, Color::FromHex(kColors[static_cast<size_t>(i) % kColors.size()])));
        // The same side length as the shared mesh, so boxes touch where they appear to; change
        // both together, along with the label offset.
        auto* collider = box->AddComponent<engine::BoxCollider>(Vec3(1, 1, 1));
        collider->SetSharedMaterial(bounce);
        box->AddComponent<engine::Rigidbody>();
        box->AddComponent<LandingBurst>()->burst = burst;
        AddFaceLabels(box, std::to_string(1 << power));
    }

    GameObject* canvas = UIFactory::Canvas("DemoCanvas");
    engine::Transform* root = &canvas->GetTransform();
    UIFactory::Label("Title", root, UIPlacement::At({0.5f, 0.95f}, {500, 60}), "Engine demo", 34);
    GameObject* button =
        UIFactory::Button("PopupButton", root, UIPlacement::At({0.5f, 0.08f}, {280, 90}), "POPUP", Color::FromHex(0x2E86DE), 36);
    GameObject* panel =
        UIFactory::Panel("Popup", root, UIPlacement::At({0.5f, 0.5f}, {420, 260}), Color(0.1f, 0.11f, 0.18f, 0.92f), 28);
    UIFactory::Label("Message", &panel->GetTransform(), UIPlacement::Stretch(20), "Hello from the popup", 30);
    // Hidden at the start, so the first press of the button shows it.
    panel->SetActive(false);
    auto* popup = canvas->AddComponent<DemoPopup>();
    popup->panel = panel;
    // Binds to this particular popup component, whose panel was set above, so a click reaches
    // Toggle directly.
    button->GetComponent<engine::Button>()->onClick.Add(engine::Callback<>::Bind(popup, &DemoPopup::Toggle));
}
