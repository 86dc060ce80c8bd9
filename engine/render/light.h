#pragma once
// The scene's directional light: it shines along its transform's +z axis (forward) and casts soft shadows.
// Only the first active light is used. Without one the renderer lights the scene from above and in front.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Hard and Soft draw alike: one hardware-filtered comparison of the shadow map is as soft as its texels
// allow. Both are kept for scenes that name them.
enum class LightShadows { None, Hard, Soft };

// The light of a scene without a Light: also the defaults of a new Light. Tuned so a lit top face shows
// its material colour at about full value, a face towards the camera at about 80 %.
struct LightDefaults {
    static constexpr Color kColor{1.0f, 0.97f, 0.92f, 1};
    static constexpr float kIntensity = 0.65f;
    static constexpr Color kAmbientSky{0.46f, 0.47f, 0.50f, 1};
    static constexpr Color kAmbientGround{0.30f, 0.29f, 0.29f, 1};
    static constexpr float kShadowStrength = 0.55f;
    static constexpr Vec3 kDirection{-0.29f, -0.82f, 0.49f};  // from above, behind the camera, to the right
};

class Light : public Component {
public:
    static Light* Main();    // the first active light, or null
    Vec3 Direction() const;  // unit vector the light travels along (world)

    Color color = LightDefaults::kColor;
    float intensity = LightDefaults::kIntensity;
    Color ambientSky = LightDefaults::kAmbientSky;        // ambient light on faces that look up
    Color ambientGround = LightDefaults::kAmbientGround;  // ambient light on faces that look down
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = LightDefaults::kShadowStrength;  // 0 no darkening .. 1 shadowed areas get ambient light only
};

}  // namespace engine
