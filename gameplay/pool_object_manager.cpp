/*
 * Keeps idle cubes in a queue so that play seldom has to instantiate one. OnStart fills the queue
 * with inactive cubes, GetCubeFromPool takes from the front and ReturnCubeToPool appends at the
 * back. Cubes in use are not tracked here, so whoever takes one must return it for it to be
 * reused.
 */
#include "gameplay/pool_object_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "gameplay/cube.h"

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<PoolObjectManager, engine::InstancePolicy::NewestWins>;
}  // namespace

PoolObjectManager* PoolObjectManager::Instance() { return TheInstance::Get(); }

void PoolObjectManager::OnCreate() { TheInstance::Claim(this); }

void PoolObjectManager::OnDestroy() { TheInstance::Release(this); }

Cube* PoolObjectManager::Make(engine::Transform* parent) {
    engine::GameObject* object = engine::Resources::Instantiate(objTemplate, parent);
    Cube* cube = object ? object->GetComponent<Cube>() : nullptr;
    if (!cube) {
        engine::Log::Error("The cube template '{}' gives no cube", objTemplate);
        // A template without a Cube component would leave a stray object in the scene, so it is
        // destroyed.
        if (object) engine::GameObject::Destroy(object);
        return nullptr;
    }
    ++created;
    object->SetName(fmt::format("Cube {}", created));
    return cube;
}

void PoolObjectManager::OnStart() {
    for (int i = 0; i < poolSize; ++i) {
        Cube* cube = Make(nullptr);
        // The next attempt would use the same template, so filling stops at the first failure;
        // later requests still try Make.
        if (!cube) break;
        if (cube->ParentofSprites) cube->ParentofSprites->SetActive(false);
        cube->Owner().SetActive(false);
        objPool.emplace_back(cube);
    }
}

Cube* PoolObjectManager::GetCubeFromPool(engine::Vec3 newPosition, engine::Quat newRotation, engine::Transform* parent,
                                         int32_t number, bool fromMerge) {
    Cube* cube = nullptr;
    while (!objPool.empty() && !cube) {
        cube = objPool.front().Get();  // a cube destroyed behind the pool's back is skipped
        objPool.pop_front();
    }
    if (cube)
        cube->GetTransform().SetParent(parent, true);
    else
        cube = Make(parent);
    if (!cube) return nullptr;
    cube->GetTransform().SetPosition(newPosition);
    cube->GetTransform().SetRotation(newRotation);
    // Number and pose are in place before activation, so the cube does not appear with the state
    // of its last use.
    cube->Setup(number, fromMerge);
    cube->Owner().SetActive(true);
    return cube;
}

void PoolObjectManager::ReturnCubeToPool(Cube* cube) {
    // Null and destroyed cubes are ignored, which keeps dead entries from being queued here.
    if (!engine::IsLive(cube)) return;
    for (const auto& idle : objPool)
        if (idle.Get() == cube) return;  // already idle: a second return must not hand it out twice
    cube->Owner().SetActive(false);
    cube->ResetCube();
    objPool.emplace_back(cube);
}
