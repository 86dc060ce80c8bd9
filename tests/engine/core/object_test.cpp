#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Marker : Component {};
}  // namespace

TEST(Handle, ReadsNoneOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("Box");
    Handle<GameObject> handle = go;
    Handle<Marker> marker = go->AddComponent<Marker>();

    GameObject::Destroy(go);
    EXPECT_TRUE(handle) << "destruction waits for the end of the frame";
    EXPECT_TRUE(handle->IsBeingDestroyed());

    h.Frame();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(marker);
    EXPECT_TRUE(handle.IsStale());
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST(Handle, OfAChildReadsNoneWhenItsParentIsDestroyed) {
    engine::testing::Harness h;
    GameObject* parent = GameObject::Create("Parent");
    Handle<GameObject> child = GameObject::Create("Child", &parent->GetTransform());
    GameObject::Destroy(parent);
    h.Frame();
    EXPECT_FALSE(child);
}

TEST(Handle, ToADestroyedComponentLeavesItsObjectAlive) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("Box");
    Handle<Marker> marker = go->AddComponent<Marker>();
    Component::Destroy(marker.Get());
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr) << "a component being destroyed is no longer found";
    h.Frame();
    EXPECT_FALSE(marker);
    EXPECT_TRUE(IsLive(go));
    EXPECT_TRUE(go->Components().empty());
}

TEST(Transform, WorldPoseFollowsTheParentAndReparentingKeepsIt) {
    engine::testing::Harness h;
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({1, 2, 3});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("Child", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(child->GetTransform().Position().x, 3.0f, 1e-5f);

    child->GetTransform().SetParent(nullptr);
    EXPECT_NEAR(child->GetTransform().Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform().LocalScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
}

TEST(Transform, RefusesACycle) {
    engine::testing::Harness h;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", &a->GetTransform());
    a->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(h.Log().ContainsSubstring("Cannot parent"));
}

TEST(Transform, SiblingOrderCanBeChanged) {
    engine::testing::Harness h;
    GameObject* root = GameObject::Create("Root");
    Transform* r = &root->GetTransform();
    GameObject* a = GameObject::Create("A", r);
    GameObject* b = GameObject::Create("B", r);
    GameObject* c = GameObject::Create("C", r);
    a->GetTransform().SetAsLastSibling();
    EXPECT_EQ(r->GetChild(0), &b->GetTransform());
    EXPECT_EQ(r->GetChild(2), &a->GetTransform());
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(c->GetTransform().SiblingIndex(), 0);
}

TEST(GameObject, FindSkipsInactiveAndDestroyedObjects) {
    engine::testing::Harness h;
    GameObject* hidden = GameObject::Create("Target");
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("Target"), nullptr);
    GameObject* shown = GameObject::Create("Target");
    shown->SetTag("Cube");
    EXPECT_EQ(GameObject::Find("Target"), shown);
    EXPECT_EQ(GameObject::FindWithTag("Cube"), shown);
    GameObject::Destroy(shown);
    EXPECT_EQ(GameObject::Find("Target"), nullptr);
}

TEST(Math, LookRotationTurnsForwardOntoTheDirection) {
    struct Case {
        Vec3 direction;
    };
    for (const Case c : {Case{{0, 0, 1}}, Case{{1, 0, 0}}, Case{{0, 3, 1}}, Case{{-1, 0.5f, -2}}, Case{{0, 1, 0}}}) {
        const Vec3 d = glm::normalize(c.direction);
        const Vec3 f = LookRotation(d) * kForward;
        EXPECT_NEAR(f.x, d.x, 1e-5f);
        EXPECT_NEAR(f.y, d.y, 1e-5f);
        EXPECT_NEAR(f.z, d.z, 1e-5f);
    }
    const Quat id = LookRotation({0, 0, 0});
    EXPECT_EQ(id, QuatIdentity());
}
