#pragma once
// Surface values shared by colliders: how much a surface grips and how much it bounces. A collider holds
// it through a shared pointer; a collider without one uses the defaults below.
namespace engine {

// How the values of two touching surfaces combine. When the two surfaces ask for different modes, the
// later one in this list wins.
enum class MaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
    static constexpr float kDefaultFriction = 0.6f;
    static constexpr float kDefaultBounciness = 0.0f;

    float friction = kDefaultFriction;      // 0 = ice; about 0.6 for wood on wood; values above 1 grip hard
    float bounciness = kDefaultBounciness;  // 0 = no bounce, 1 = keeps all its speed along the normal
    MaterialCombine frictionCombine = MaterialCombine::Average;
    MaterialCombine bounceCombine = MaterialCombine::Average;

    // The value two surfaces get together.
    static float Combine(MaterialCombine a, MaterialCombine b, float valueA, float valueB);
};

}  // namespace engine
