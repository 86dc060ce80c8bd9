/*
 * Checks how the surface values of two touching colliders combine, first through the static
 * Combine function and then by the height a dropped box rebounds to. That height stands in for the
 * combined bounciness, so taking a material away during the fall shows whether a collider already
 * in the world follows the change.
 */
#include "physics_test_scene.h"

#include <algorithm>
#include <memory>

namespace engine::physics_test {
namespace {

struct CombineCase {
    MaterialCombine a, b;
    float valueA, valueB, expected;
};

TEST(PhysicsMaterialTest, TwoSurfacesCombineByTheStrongerOfTheirModes) {
    // The stronger mode decides for both sides. Multiply against Minimum gives 0.5 * 0.6 = 0.3 and
    // not 0.5, while Average gives way to Minimum (0.2) and to Maximum (0.6).
    const CombineCase cases[] = {
        {MaterialCombine::Average, MaterialCombine::Average, 0.2f, 0.6f, 0.4f},
        {MaterialCombine::Average, MaterialCombine::Minimum, 0.2f, 0.6f, 0.2f},
        {MaterialCombine::Multiply, MaterialCombine::Minimum, 0.5f, 0.6f, 0.3f},
        {MaterialCombine::Average, MaterialCombine::Maximum, 0.2f, 0.6f, 0.6f},
    };
    for (const CombineCase& c : cases) {
        EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(c.a, c.b, c.valueA, c.valueB), c.expected);
        // Swaps modes and values together, so each value stays with its own surface.
        EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(c.b, c.a, c.valueB, c.valueA), c.expected) << "order does not matter";
    }
}

class PhysicsMaterialBounceTest : public PhysicsTest {
protected:
    // Drops a box from 3 m onto a bouncy floor and returns the highest point of its centre after the first
    // landing. `removeAtFrame` >= 0 takes the box's material away at that frame.
    float ReboundHeight(int removeAtFrame) {
        auto bouncy = std::make_shared<PhysicsMaterial>();
        bouncy->bounciness = 0.9f;
        bouncy->friction = 0.0f;
        GameObject* floor = Floor();
        floor->GetComponent<BoxCollider>()->SetSharedMaterial(bouncy);
        GameObject* box = Box("Box", {0, 3, 0});
        box->GetComponent<BoxCollider>()->SetSharedMaterial(bouncy);
        float peak = 0;
        for (int frame = 0; frame < 120; ++frame) {
            // Done before the step of that frame; -1 never matches and keeps the material on. A
            // null material means the default values.
            if (frame == removeAtFrame) box->GetComponent<BoxCollider>()->SetSharedMaterial(nullptr);
            h.Frame();
            // Heights count only after the first contact, or the 3 m start would be the peak.
            if (!Rec(box).contacts.empty()) peak = std::max(peak, Y(box));
        }
        return peak;
    }
};

TEST_F(PhysicsMaterialBounceTest, ABouncyBoxReboundsHigh) { EXPECT_GT(ReboundHeight(-1), 2.0f); }

TEST_F(PhysicsMaterialBounceTest, RemovingTheMaterialInFlightRestoresTheDefaultsAndTheBoundIsLower) {
    // Frame 10 is still in the air, since falling 2.5 m takes about 43 frames.
    const float peak = ReboundHeight(10);
    EXPECT_LT(peak, 1.4f);  // 0.45 against the bouncy floor instead of 0.9
    // A bounciness of 0.45 returns about 0.45 * 0.45 * 2.5 = 0.5 m above the resting height of
    // 0.5, so the peak is near 1. This bound shows that the box still bounced.
    EXPECT_GT(peak, 0.6f);
}

}  // namespace
}  // namespace engine::physics_test
