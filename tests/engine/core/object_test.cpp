/*
 * Exercises the lifetime of objects and components, the transform hierarchy, lookup by name and
 * tag, and look rotation. Apart from the maths test, each test first builds a Harness, then
 * creates its objects and steps the engine with h.Frame(). Destroy only marks its target and the
 * end of the frame carries it out, so lifetime checks come in two halves, before and after a
 * frame. Transform changes and sibling order show at once and are read without a frame in between.
 */
#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>

using namespace engine;

namespace {
struct Marker : Component {};
}  // namespace

TEST(Handle, ReadsNoneOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("Box");
    Handle<GameObject> handle = go;
    // Only the object is destroyed below; this second handle shows that its components go with it.
    Handle<Marker> marker = go->AddComponent<Marker>();

    GameObject::Destroy(go);
    EXPECT_TRUE(handle) << "destruction waits for the end of the frame";
    // Until the frame ends the object can still be used through the handle, and this flag is what
    // tells it from one that stays.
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
    // Only the parent is passed to Destroy, so the child's handle can empty only if destruction
    // goes down the hierarchy.
    Handle<GameObject> child = GameObject::Create("Child", &parent->GetTransform());
    GameObject::Destroy(parent);
    h.Frame();
    EXPECT_FALSE(child);
}

TEST(Handle, ToADestroyedComponentLeavesItsObjectAlive) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("Box");
    Handle<Marker> marker = go->AddComponent<Marker>();
    // Takes effect in two steps: GetComponent stops finding the marker at once, while the handle
    // is checked for emptiness only after the frame.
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
    // The parent's scale applies to the child's offset: 1 + 2 * 1 = 3.
    EXPECT_NEAR(child->GetTransform().Position().x, 3.0f, 1e-5f);

    // Without a second argument the world pose is kept, so the local values must take over what
    // the parent gave: x stays 3 and the local scale becomes 2 * 1 = 2.
    child->GetTransform().SetParent(nullptr);
    EXPECT_NEAR(child->GetTransform().Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform().LocalScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
}

// The world matrix is kept between asks; a change of any kind, at any level above or at the object, shows
// in the next ask as in one made from the local values afresh.
TEST(Transform, AKeptWorldMatrixFollowsEveryChangeAboveAndAtTheObject) {
    engine::testing::Harness h;
    // One way to alter a transform. `changed` is the level under test; `other` serves only the
    // entries that need a new parent.
    struct Change {
        const char* name;
        std::function<void(Transform& changed, Transform& other)> apply;
        bool movesARoot = true;  // a root already has no parent
    };
    const Change changes[] = {
        {"local position",
         [](Transform& t, Transform&) {
             t.SetLocalPosition({0.5f, -1, 2});
         }},
        {"local rotation",
         [](Transform& t, Transform&) {
             t.SetLocalRotation(QuatFromEulerDegrees({10, 20, 30}));
         }},
        {"local euler angles",
         [](Transform& t, Transform&) {
             t.SetLocalEulerAngles({0, 90, 0});
         }},
        {"local scale",
         [](Transform& t, Transform&) {
             t.SetLocalScale({1, 3, 1});
         }},
        {"world position",
         [](Transform& t, Transform&) {
             t.SetPosition({4, 0, -2});
         }},
        {"world rotation",
         [](Transform& t, Transform&) {
             t.SetRotation(QuatFromEulerDegrees({0, 0, 45}));
         }},
        {"translation",
         [](Transform& t, Transform&) {
             t.Translate({0, 1, 0});
         }},
        {"new parent, pose kept", [](Transform& t, Transform& other) { t.SetParent(&other, true); }},
        {"new parent, local values kept", [](Transform& t, Transform& other) { t.SetParent(&other, false); }},
        {"no parent", [](Transform& t, Transform&) { t.SetParent(nullptr, false); }, false},
    };
    // Made from the local values, without anything kept.
    const std::function<Mat4(const Transform&)> afresh = [&](const Transform& t) {
        // Scale applies first, then rotation, then translation. The results are compared with
        // EXPECT_EQ, without a tolerance, so the order of the products matters down to the last
        // bit.
        const Mat4 local =
            glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) * glm::scale(Mat4(1), t.LocalScale());
        // Climbs to the root, with each parent's matrix on the left of its child's. The lambda
        // calls itself through the captured std::function, which an `auto` variable would not
        // allow.
        return t.Parent() ? afresh(*t.Parent()) * local : local;
    };
    // Nine changes run at levels 0 to 2 and "no parent" at levels 1 and 2 only, which makes 29
    // cases. Each case builds its own hierarchy, so no change adds to an earlier one.
    for (const Change& change : changes)
        for (int level = change.movesARoot ? 0 : 1; level < 3; ++level) {
            SCOPED_TRACE(::testing::Message() << change.name << " at level " << level);
            GameObject* other = GameObject::Create("Other");
            // A pose of its own makes `other` a parent that shows: a child that keeps its local
            // values under it ends up somewhere else.
            other->GetTransform().SetPosition({-3, 1, 1});
            other->GetTransform().SetEulerAngles({0, 30, 0});
            GameObject* root = GameObject::Create("Root");
            root->GetTransform().SetPosition({1, 2, 3});
            root->GetTransform().SetEulerAngles({0, 45, 0});
            GameObject* middle = GameObject::Create("Middle", &root->GetTransform());
            middle->GetTransform().SetLocalPosition({0, 1, 0});
            middle->GetTransform().SetLocalScale({2, 2, 2});
            GameObject* leaf = GameObject::Create("Leaf", &middle->GetTransform());
            leaf->GetTransform().SetLocalPosition({0.5f, 0, 0.5f});
            Transform* levels[] = {&root->GetTransform(), &middle->GetTransform(), &leaf->GetTransform()};
            // Asked first, so that every level keeps its matrix.
            const Mat4 before = leaf->GetTransform().LocalToWorld();
            // Stops the test if the matrices differ before any change, since the later comparison
            // would then say nothing about the change.
            ASSERT_EQ(before, afresh(leaf->GetTransform()));
            change.apply(*levels[level], other->GetTransform());
            const Mat4 after = leaf->GetTransform().LocalToWorld();
            EXPECT_EQ(after, afresh(leaf->GetTransform()));
            EXPECT_NE(after, before);
            // The middle is asked after the leaf, so its kept matrix is also checked when the
            // change was made above it, or below it where nothing should alter.
            EXPECT_EQ(middle->GetTransform().LocalToWorld(), afresh(middle->GetTransform()));
            // The leaf is named although it mostly sits below the root, so being destroyed both
            // directly and through an ancestor happens here too. The frame then removes them
            // before the next case.
            for (GameObject* o : {other, root, leaf}) GameObject::Destroy(o);
            h.Frame();
        }
}

TEST(Transform, RefusesACycle) {
    engine::testing::Harness h;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", &a->GetTransform());
    // B is already below A, so this would close a loop. The call is refused with a log entry and A
    // stays a root.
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
    // Children start in order of creation, A B C; moving A to the end gives B C A.
    a->GetTransform().SetAsLastSibling();
    EXPECT_EQ(r->GetChild(0), &b->GetTransform());
    EXPECT_EQ(r->GetChild(2), &a->GetTransform());
    // From B C A this gives C B A.
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(c->GetTransform().SiblingIndex(), 0);
}

TEST(GameObject, FindSkipsInactiveAndDestroyedObjects) {
    engine::testing::Harness h;
    GameObject* hidden = GameObject::Create("Target");
    hidden->SetActive(false);
    // The name exists, but its only bearer is inactive.
    EXPECT_EQ(GameObject::Find("Target"), nullptr);
    GameObject* shown = GameObject::Create("Target");
    shown->SetTag("Cube");
    EXPECT_EQ(GameObject::Find("Target"), shown);
    EXPECT_EQ(GameObject::FindWithTag("Cube"), shown);
    // No frame follows: being marked for destruction is enough to drop out of Find.
    GameObject::Destroy(shown);
    EXPECT_EQ(GameObject::Find("Target"), nullptr);
}

TEST(Math, LookRotationTurnsForwardOntoTheDirection) {
    struct Case {
        Vec3 direction;
    };
    // Covers forward itself, a sideways turn, slanted directions of other lengths, and straight
    // up, where a cross product with a vertical axis is zero.
    for (const Case c : {Case{{0, 0, 1}}, Case{{1, 0, 0}}, Case{{0, 3, 1}}, Case{{-1, 0.5f, -2}}, Case{{0, 1, 0}}}) {
        // A rotation keeps length, so the turned unit vector can only match a unit direction: {0,
        // 3, 1} becomes about {0, 0.949, 0.316}.
        const Vec3 d = glm::normalize(c.direction);
        const Vec3 f = LookRotation(d) * kForward;
        EXPECT_NEAR(f.x, d.x, 1e-5f);
        EXPECT_NEAR(f.y, d.y, 1e-5f);
        EXPECT_NEAR(f.z, d.z, 1e-5f);
    }
    // A zero vector has no direction and cannot be normalised; the answer is the identity.
    const Quat id = LookRotation({0, 0, 0});
    EXPECT_EQ(id, QuatIdentity());
}
