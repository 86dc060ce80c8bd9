/*
 * Builds the numbered cube out of its settings. Register reads the values into a CubeLook, makes
 * the mesh, launch surface and animator controller once, and registers a factory that holds a copy
 * of that look. MakeCube then assembles one cube per call: it creates the parts under an inactive
 * root, stores pointers to them in the Cube component and activates the root at the end. The cubes
 * share the mesh, surface and controller through the copied pointers, so a change to one of these
 * objects reaches every cube.
 */
#include "gameplay/scene/cube_template.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/trail_renderer.h"
#include "gameplay/cube.h"
#include "gameplay/scene/scene_json.h"

#include <memory>

namespace {
using engine::GameObject;
using engine::Vec3;

struct CubeLook {
    float size = 1;
    float bevel = 0.14f;
    float mass = 1;
    float linearDamping = 0.12f;
    float angularDamping = 0.35f;
    float labelSize = 0.46f;
    float explodeForce = 5;
    std::shared_ptr<engine::PhysicsMaterial> launchSurface;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<const engine::AnimatorController> controller;
};

// The outward normals of the six faces, with an up direction for what sits on each face: on the top and
// bottom faces text reads away from the player, on the side faces it stands upright.
struct Face {
    // Unit vector out of the cube. OnFace scales it for the position and negates it for the
    // facing.
    Vec3 normal;
    Vec3 up;
    const char* name;
};
// The order matters: MakeCube fills the cube's numbers in this order and puts the coin badge on
// entries 0 and 1, the top and the side whose normal points along -z to the player.
constexpr Face kFaces[] = {
    {{0, 1, 0}, {0, 0, 1}, "Top"},   {{0, 0, -1}, {0, 1, 0}, "Back"}, {{0, 0, 1}, {0, 1, 0}, "Front"},
    {{1, 0, 0}, {0, 1, 0}, "Right"}, {{-1, 0, 0}, {0, 1, 0}, "Left"}, {{0, -1, 0}, {0, 0, 1}, "Bottom"},
};

// A child lying on a face, seen from outside the cube: labels and sprites show their front to a viewer
// looking along their +z, so +z points into the cube.
GameObject* OnFace(const std::string& name, GameObject& parent, const Face& face, float offset) {
    // For a cube of size 1 and the top face, an offset of 0.504 puts the child at (0, 0.504, 0)
    // with its +z pointing down.
    GameObject* o = GameObject::Create(name, &parent.GetTransform());
    o->GetTransform().SetLocalPosition(face.normal * offset);
    o->GetTransform().SetLocalRotation(engine::LookRotation(-face.normal, face.up));
    return o;
}

// Starts inactive so that nothing plays when the cube itself is made. The values suit a short
// merge burst; MakeCube overrides several of them for the presentation effect.
engine::ParticleSystem* Burst(GameObject& parent, const char* name) {
    GameObject* o = GameObject::Create(name, &parent.GetTransform());
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->burstCount = 18;
    p->startSpeed = 4;
    p->startSize = 0.16f;
    p->startLifetime = 0.5f;
    o->SetActive(false);
    return p;
}

GameObject* MakeCube(const CubeLook& look, engine::Transform* parent) {
    GameObject* root = GameObject::Create("Cube", parent);
    // Kept inactive until the Cube component has all its pointers, including the labels, the badge
    // and the effects made further down.
    root->SetActive(false);
    root->SetTag(Cube::CUBE_TAG);

    GameObject* body = GameObject::Create("Body", &root->GetTransform());
    // The mesh is shared and the material starts as null; cube->mr is the way to set one later.
    auto* mr = body->AddComponent<engine::MeshRenderer>(look.mesh, nullptr);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(look.mass);
    rb->SetLinearDamping(look.linearDamping);
    rb->SetAngularDamping(look.angularDamping);
    auto* collider = root->AddComponent<engine::BoxCollider>(Vec3(look.size));
    // The same surface object goes to the collider and to launchMaterial, and to those of the
    // other cubes too. Changing its friction in place would change them all.
    collider->SetSharedMaterial(look.launchSurface);
    auto* trail = root->AddComponent<engine::TrailRenderer>();
    trail->emitting = false;
    trail->startWidth = look.size * 0.7f;
    trail->time = 0.3f;
    auto* animator = root->AddComponent<engine::Animator>();
    // Without a controller the animator still exists, so cube->animator is set either way.
    if (look.controller) animator->SetController(look.controller);
    auto* cube = root->AddComponent<Cube>();
    cube->explodeForce = look.explodeForce;
    cube->mr = mr;
    cube->collider = collider;
    cube->launchMaterial = look.launchSurface;
    cube->trail = trail;
    cube->animator = animator;
    cube->body = body;

    const float half = look.size * 0.5f;
    for (const Face& face : kFaces) {
        // The small offsets lift each layer off the face so they don't flicker against it or each
        // other: label 0.004, ring 0.006, coin 0.008. The coin thus covers the ring, and the ring
        // the label.
        GameObject* labelObject = OnFace(std::string("Label ") + face.name, *body, face, half + 0.004f);
        auto* label = labelObject->AddComponent<engine::TextLabel3D>("2");
        label->fontSize = look.labelSize;
        // Keeps long numbers inside the face and off the rounded edge.
        label->maxWidth = look.size * 0.86f;
        cube->numbers.emplace_back(label);
    }

    // The coin badge: a coin and its timer ring on the top face and on the face the player looks at.
    GameObject* coins = GameObject::Create("Coins", &body->GetTransform());
    for (const Face& face : {kFaces[0], kFaces[1]}) {
        GameObject* ringObject = OnFace(std::string("Ring ") + face.name, *coins, face, half + 0.006f);
        auto* ring = ringObject->AddComponent<engine::SpriteRenderer>("sprites/ring.png");
        ring->size = {look.size * 0.9f, look.size * 0.9f};
        ring->color = engine::Color::FromHex(0xFFD23F);
        // A radial fill can draw part of the ring, which is how coinTimeProgresions shows the time
        // of the coin.
        ring->fillMethod = engine::UIFillMethod::Radial360;
        ring->sortingOrder = 1;
        cube->coinTimeProgresions.emplace_back(ring);
        GameObject* coinObject = OnFace(std::string("Coin ") + face.name, *coins, face, half + 0.008f);
        auto* coin = coinObject->AddComponent<engine::SpriteRenderer>("sprites/coin.png");
        coin->size = {look.size * 0.62f, look.size * 0.62f};
        coin->sortingOrder = 2;
        cube->Childof.emplace_back(coin);
    }
    // Rings and coins hang under one object, so the whole badge is shown or hidden through
    // ParentofSprites.
    coins->SetActive(false);
    cube->ParentofSprites = coins;

    cube->mergeParticle = Burst(*root, "Merge");
    engine::ParticleSystem* present = Burst(*root, "Presentation");
    // The burst of 18 from the helper remains, and 40 particles a second living 0.5 s then hold
    // about 20 in the air.
    present->looping = true;
    present->rateOverTime = 40;
    present->duration = 1.0f;
    present->startSpeed = 2.5f;
    present->gravity = 0;
    present->renderMode = engine::ParticleRenderMode::Billboard;
    cube->presentation = present;

    root->SetActive(true);
    return root;
}
}  // namespace

void CubeTemplate::Register(const SceneJson& s, float explodeForce) {
    CubeLook look;
    look.size = s.Float("size", 1.0f);
    look.bevel = s.Float("bevel", 0.14f);
    look.mass = s.Float("mass", 1.0f);
    look.linearDamping = s.Float("linearDamping", 0.12f);
    look.angularDamping = s.Float("angularDamping", 0.35f);
    look.labelSize = s.Float("labelSize", 0.46f);
    look.explodeForce = explodeForce;
    look.launchSurface = std::make_shared<engine::PhysicsMaterial>();
    look.launchSurface->friction = s.Float("launchFriction", 0.05f);
    look.launchSurface->bounciness = s.Float("launchBounciness", 0.1f);
    // Takes the lower friction of the two touching surfaces: with the defaults, 0.05 here against
    // 0.6 on the board gives 0.05, where an average would give 0.325.
    look.launchSurface->frictionCombine = engine::MaterialCombine::Minimum;
    const int bevelSegments = s.Int("bevelSegments", 2);
    look.mesh = engine::Mesh::Box(Vec3(look.size), look.bevel, bevelSegments);
    // Fewer steps round the edges when the scene is drawn at a lower resolution to keep a slow device
    // smooth: there the rounding is a few pixels wide.
    const int coarseSegments = s.Int("coarseBevelSegments", 0);
    // With bevelSegments at 2 only 1 is accepted. 0 means no coarser mesh and is silent, while 2
    // or -1 is reported and leaves the mesh without one.
    if (coarseSegments > 0 && coarseSegments < bevelSegments)
        look.mesh->coarser = engine::Mesh::Box(Vec3(look.size), look.bevel, coarseSegments);
    else if (coarseSegments != 0)
        engine::Log::Error(
            "coarseBevelSegments {} is not from 1 to one below bevelSegments ({}); the cubes have no coarser rounding",
            coarseSegments, bevelSegments);
    look.controller = engine::AnimatorController::Load("Animations/Cube");
    if (!look.controller) engine::Log::Error("The cube animations are missing; cubes appear without growing");
    // The look is captured by value because the local one ends with this call. New settings reach
    // the cubes only through another Register.
    engine::Resources::RegisterTemplate(PATH, [look](engine::Transform* parent) { return MakeCube(look, parent); });
}
