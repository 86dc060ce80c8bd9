/*
 * Closes, renumbers and opens a door through its lock, animator, labels, mesh and lock-break
 * effect, skipping those that are not set. The path is collected once in OnCreate, while Setup can
 * run again for a new number and reverses what Open did.
 */
#include "gameplay/door.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_label_3d.h"
#include "gameplay/camera_punch.h"
#include "gameplay/gameplay_rules.h"

void Door::OnCreate() {
    path.clear();
    // Without a PathParent the path stays empty.
    if (!PathParent) return;
    for (engine::Transform* child : PathParent->GetTransform().Children()) path.emplace_back(&child->Owner());
}

void Door::Setup(int32_t newNumber, std::shared_ptr<engine::Material> material) {
    // Clears particles left from an earlier Open before the effect gets its new material.
    if (lockBreakParticle) lockBreakParticle->Stop(true, engine::ParticleStop::StopEmittingAndClear);
    if (Lock) Lock->SetActive(true);
    if (anim) anim->SetTrigger("close");
    number = newNumber;
    const std::string text = GameRules::FaceText(newNumber);
    for (auto& label : numbersText)
        if (label) label->SetText(text);
    if (mr) mr->SetSharedMaterial(material);
    if (lockBreakParticle) lockBreakParticle->material = material;
}

void Door::Open() {
    CameraPunch::Start(engine::Vec3(-2, 0, 0), 0.2f);
    if (lockBreakParticle) lockBreakParticle->Play();
    if (anim) {
        // A "close" left over from a setup while already closed would shut the door again at once.
        anim->ResetTrigger("close");
        anim->SetTrigger("open");
    }
    if (Lock) Lock->SetActive(false);
}
