#pragma once
// Small scenes for the physics tests: a harness whose frames are exactly one physics step each, a floor,
// boxes, and a component that records every physics callback it receives.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::physics_test {

class Recorder : public Component {
public:
    std::vector<Contact> contacts;
    std::vector<int64_t> enterFrames, stayFrames, exitFrames;
    std::vector<std::string> triggerOthers;  // names of the other objects, in event order
    std::function<void(Recorder&, const Contact&)> onContact;
    std::function<void(Recorder&, Collider&)> onStay;

    void OnContactBegin(const Contact& c) override {
        contacts.push_back(c);
        if (onContact) onContact(*this, c);
    }
    void OnTriggerEnter(Collider& other) override {
        enterFrames.push_back(Time::FrameCount());
        triggerOthers.push_back(other.Owner().Name());
    }
    void OnTriggerStay(Collider& other) override {
        stayFrames.push_back(Time::FrameCount());
        if (onStay) onStay(*this, other);
    }
    void OnTriggerExit(Collider& other) override { exitFrames.push_back(Time::FrameCount()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    engine::testing::Harness h{engine::testing::HarnessOptions{.frameTime = 0.02f}};

    PhysicsModule& Module() { return *h.GetEngine().GetModule<PhysicsModule>(); }

    // A static 20 x 1 x 20 slab whose top face is at y = 0.
    GameObject* Floor() {
        GameObject* o = GameObject::Create("Floor");
        o->GetTransform().SetPosition({0, -0.5f, 0});
        o->AddComponent<BoxCollider>(Vec3(20, 1, 20));
        o->AddComponent<Recorder>();
        return o;
    }
    // A unit box with a Rigidbody (unless static) and a Recorder.
    GameObject* Box(const std::string& name, const Vec3& position, bool withBody = true) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition(position);
        o->AddComponent<BoxCollider>();
        if (withBody) o->AddComponent<Rigidbody>();
        o->AddComponent<Recorder>();
        return o;
    }
    static Rigidbody& Body(GameObject* o) { return *o->GetComponent<Rigidbody>(); }
    static Recorder& Rec(GameObject* o) { return *o->GetComponent<Recorder>(); }
    static float Y(GameObject* o) { return o->GetTransform().Position().y; }
};

}  // namespace engine::physics_test
