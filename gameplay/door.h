#pragma once
// One locked door at the far end of the board, showing its number in its colour. The winning cube of a
// stage flies into its lock, the door opens, and the cube walks the door's path.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class Material;
class MeshRenderer;
class ParticleSystem;
class TextLabel3D;
class Transform;
}  // namespace engine

class Door : public engine::Component {
public:
    int32_t Number() const { return number; }
    // The path points, the children of PathParent in child order, collected when the door is created.
    const std::vector<engine::Handle<engine::GameObject>>& Path() const { return path; }

    // Closes and numbers the door and gives it (and its lock-break effect) `material`.
    void Setup(int32_t number, std::shared_ptr<engine::Material> material);
    // Shakes the camera, breaks the lock and opens the door.
    void Open();

    engine::Handle<engine::GameObject> Lock;
    engine::Handle<engine::GameObject> PathParent;
    std::vector<engine::Handle<engine::TextLabel3D>> numbersText;
    engine::Handle<engine::MeshRenderer> mr;
    engine::Handle<engine::Animator> anim;  // triggers "close" and "open"
    engine::Handle<engine::ParticleSystem> lockBreakParticle;

    void OnCreate() override;

private:
    int32_t number = 0;
    std::vector<engine::Handle<engine::GameObject>> path;
};
