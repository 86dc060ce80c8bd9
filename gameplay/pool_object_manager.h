#pragma once
// Owns every cube of the scene: makes `poolSize` cubes before the first frame and hands them out and
// takes them back, the one returned longest ago first. An empty pool makes a new cube from the template,
// which joins the pool when it comes back.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <deque>
#include <string>

class Cube;

class PoolObjectManager : public engine::Component {
public:
    static PoolObjectManager* Instance();

    // A cube at the given world pose under `parent`, set up with `number` and `fromMerge`, active.
    Cube* GetCubeFromPool(engine::Vec3 newPosition, engine::Quat newRotation, engine::Transform* parent, int32_t number,
                          bool fromMerge);
    // Deactivates and resets the cube and puts it at the tail of the queue.
    void ReturnCubeToPool(Cube* cube);

    std::string objTemplate = "Cubes/Cube";  // resource path of the cube template
    int32_t poolSize = 0;                    // set by the scene from the board size (every cube a run can need)

    // Diagnostics: idle cubes, and every cube this pool has made (pre-made plus grown).
    int IdleCount() const { return static_cast<int>(objPool.size()); }
    int CreatedCount() const { return created; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Cube* Make(engine::Transform* parent);

    std::deque<engine::Handle<Cube>> objPool;
    int created = 0;
};
