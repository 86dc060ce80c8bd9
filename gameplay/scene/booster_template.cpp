/*
 * Registers factories for the two boosters and their hit effects. Register lays the settings over
 * built-in defaults and keeps the result in a static Looks, which the factories read each time an
 * object is made. MakeBooster assembles a booster and hands it the name of its hit template, so
 * the booster and its effect are tied by that resource name and not by a pointer. Hit effects come
 * out of MakeHit switched off and play once they are switched on.
 */
#include "gameplay/scene/booster_template.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "gameplay/bomb.h"
#include "gameplay/heart.h"
#include "gameplay/scene/scene_json.h"

#include <memory>
#include <string>

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Body, collider, icon and trail width are all fractions of size, so a booster is resized through
// that one value; the particle sizes are fixed and don't follow it.
struct BoosterLook {
    std::string name;
    float size = 0.8f;
    float mass = 1;
    Color body;
    Color glow;  // idle effect and trail
    Color hit;   // hit effect
    const char* icon;
    std::string hitTemplate;
    Vec3 iconFacing{0, -0.6f, 0.8f};  // the camera's view direction down the board
};

struct Looks {
    BoosterLook bomb;
    BoosterLook heart;
};

// Sets only the colour and the place; the caller fills in the rates, sizes and lifetimes.
engine::ParticleSystem* Particles(const char* name, GameObject& parent, Vec3 localPosition, Color color) {
    GameObject* o = GameObject::Create(name, &parent.GetTransform());
    o->GetTransform().SetLocalPosition(localPosition);
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->startColor = color;
    return p;
}

template <typename T>
GameObject* MakeBooster(const BoosterLook& look, engine::Transform* parent) {
    GameObject* root = GameObject::Create(look.name, parent);
    // Inactive until explotionVfx, trail and rb are set below, so the booster is switched on fully
    // wired.
    root->SetActive(false);
    auto* body = GameObject::Create("Body", &root->GetTransform());
    // A box rounded almost to a ball: no face for a number, so it never reads as a cube.
    auto material = engine::Material::Create(engine::ShaderKind::Lit, look.body);
    material->SetFloat("_Glossiness", 0.8f);
    // At size 0.8 the rounding is 0.368 against a half edge of 0.4, which leaves a flat patch only
    // 0.064 wide on each side.
    body->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(Vec3(look.size), look.size * 0.46f, 4), material);
    // The icon stands above the body, tilted back to face the camera that looks down the board.
    GameObject* icon = GameObject::Create("Icon", &root->GetTransform());
    icon->GetTransform().SetLocalPosition({0, look.size * 1.2f, 0});
    // iconFacing needs a horizontal part: straight up or down would run parallel to kUp and leave
    // the roll undefined.
    icon->GetTransform().SetLocalRotation(engine::LookRotation(look.iconFacing, engine::kUp));
    auto* sprite = icon->AddComponent<engine::SpriteRenderer>(look.icon);
    sprite->size = {look.size * 0.9f, look.size * 0.9f};
    sprite->sortingOrder = 4;

    engine::ParticleSystem* idle = Particles("Idle", *root, {0, look.size * 0.55f, 0}, look.glow);
    idle->looping = true;
    // No burst, just a steady stream: 24 a second living 0.45 s keeps about 11 particles in the
    // air.
    idle->burstCount = 0;
    idle->rateOverTime = 24;
    idle->duration = 1;
    idle->startSpeed = 1.2f;
    idle->startSize = 0.09f;
    idle->startLifetime = 0.45f;
    idle->gravity = 0;

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(look.mass);
    rb->SetLinearDamping(0.12f);
    // The collider is the full box, so its corners reach past the rounded body that is drawn.
    root->AddComponent<engine::BoxCollider>(Vec3(look.size));
    auto* trail = root->AddComponent<engine::TrailRenderer>();
    trail->emitting = false;
    trail->startWidth = look.size * 0.6f;
    trail->time = 0.3f;

    // Added after the trail and the rigid body because it takes pointers to both. T must offer the
    // fields explotionVfx, trail and rb.
    auto* booster = root->AddComponent<T>();
    booster->explotionVfx = look.hitTemplate;
    booster->trail = trail;
    booster->rb = rb;
    root->SetActive(true);
    return root;
}

// A coloured burst thrown into a wide cone, with a short white flash as its child. The flash lives
// 0.25 s against 0.8 s for the burst, so it is gone while the sparks still fall.
GameObject* MakeHit(const char* name, Color color, int count, float speed, engine::Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    auto* burst = root->AddComponent<engine::ParticleSystem>();
    burst->startColor = color;
    burst->burstCount = count;
    burst->startSpeed = speed;
    burst->startSize = 0.34f;
    burst->startLifetime = 0.8f;
    burst->gravity = 3;
    burst->coneAngle = 80;
    burst->renderMode = engine::ParticleRenderMode::Billboard;
    // A bright flash at the centre.
    auto* flash = Particles("Flash", *root, {0, 0, 0}, Color(1, 1, 0.9f, 1));
    flash->burstCount = 6;
    flash->startSpeed = 0.4f;
    flash->startSize = 0.9f;
    flash->startLifetime = 0.25f;
    flash->gravity = 0;
    flash->renderMode = engine::ParticleRenderMode::Billboard;
    // Shown by the booster once it stands where the hit was: the burst plays when it is switched on.
    root->SetActive(false);
    return root;
}

// Takes the defaults by value and passes each one as the fallback for its key. The name, the icon
// and the hit template stay as given, since the settings don't reach them.
BoosterLook Read(const SceneJson& s, const char* name, BoosterLook look) {
    const SceneJson b = s.Child(name);
    look.size = b.Float("size", look.size);
    look.mass = b.Float("mass", look.mass);
    look.body = b.Color("bodyColor", look.body);
    look.glow = b.Color("glowColor", look.glow);
    look.hit = b.Color("hitColor", look.hit);
    look.iconFacing = b.Vec3("iconFacing", look.iconFacing);
    return look;
}
}  // namespace

void BoosterTemplate::Register(const SceneJson& s) {
    // Static because the factories run long after this call and use it without capturing it.
    // Calling Register again therefore also changes what an already registered factory builds
    // next.
    static Looks looks;
    looks.bomb = Read(s, "bomb",
                      {"Bomb", 0.8f, 1, Color::FromHex(0x4A4E69), Color::FromHex(0xFFB703), Color::FromHex(0xFF7A3D),
                       "sprites/bomb.png", BOMB_HIT});
    looks.heart = Read(s, "heart",
                       {"Heart", 0.8f, 1, Color::FromHex(0xFF4D6D), Color::FromHex(0xFFC2D1), Color::FromHex(0xFF4D6D),
                        "sprites/heart.png", HEART_HIT});
    // Registered afresh for every scene build: the settings may have changed between loads.
    engine::Resources::RegisterTemplate(Booster::BOMB_TEMPLATE,
                                        [](engine::Transform* parent) { return MakeBooster<Bomb>(looks.bomb, parent); });
    engine::Resources::RegisterTemplate(Booster::HEART_TEMPLATE,
                                        [](engine::Transform* parent) { return MakeBooster<Heart>(looks.heart, parent); });
    engine::Resources::RegisterTemplate(
        BOMB_HIT, [](engine::Transform* parent) { return MakeHit("BombHit", looks.bomb.hit, 60, 7, parent); });
    engine::Resources::RegisterTemplate(
        HEART_HIT, [](engine::Transform* parent) { return MakeHit("HeartHit", looks.heart.hit, 44, 4.5f, parent); });
}
