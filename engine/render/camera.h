#pragma once
// A perspective camera looking along its transform's +z axis (forward, in the game's left-handed frame). The main camera draws
// the scene, and its screen conversions work headless too: the screen size is PointerInput::ScreenSize() (drawable pixels on a
// window, the harness's size in tests). Screen points are pixels with the origin bottom-left.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <memory>

namespace engine {

class Material;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // The camera on the live, active object tagged "MainCamera"; else the first active camera created;
    // null when there is none.
    static Camera* Main();

    // Screen pixels (x, y) and, in z, the distance in world units in front of the camera along its view axis.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point at screen pixels (x, y) and `screen.z` world units in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // The ray from the near plane through screen pixels (x, y).
    Ray ScreenPointToRay(const Vec2& screen) const;

    float Aspect() const;  // width / height of the screen
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    // The sky colours in use: those of `skyMaterial` ("_Color2" top, "_Color1" bottom) when it is set.
    Color SkyTop() const;
    Color SkyBottom() const;

    float fieldOfView = 60;                           // vertical, degrees
    float nearClip = 0.3f;                            // world units
    float farClip = 200;                              // world units
    Color skyTopColor = Color::FromHex(0x6FA8DC);     // the clear gradient at the top of the screen
    Color skyBottomColor = Color::FromHex(0xD9ECF7);  // ... and at the bottom
    std::shared_ptr<Material> skyMaterial;            // optional: palettes recolour the sky through it
};

}  // namespace engine
