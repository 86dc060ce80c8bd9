#pragma once
// The board's far end: the row of locked doors numbered with the stage targets, and the stage-end
// sequence in which the winning cube is presented to the camera, flies into the first door's lock, the
// door opens, the cube walks the door's path while the camera moves, and the doors are renumbered for
// the next stage (OnReach).
#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "gameplay/boosters_manager.h"

#include <cstdint>
#include <vector>

class Cube;
class Door;
class ScoreBooster;
namespace engine {
class Animator;
}

class Board : public engine::Component {
public:
    static constexpr const char* STAGE_NUM_TO_REACH_KEY = "stageNumToReach";

    // Numbers and colours the doors: target, 2 x target, ... restarting at 128 past the highest colour.
    void SetupNextDoor(int32_t nextDoorNumber);
    // Starts the stage-end sequence for `cube`; the next target becomes 2 x its number.
    void MatchToDoor(Cube* cube, BoostersManager::BoosterTypesMM boosterType);
    // Renumbers the doors with the next target and raises OnReach.
    void Reach();
    bool InSequence() const { return inSequence; }

    engine::Event<> OnReach;
    engine::Handle<engine::Animator> anim;            // trigger "close" at the end of the sequence
    engine::Handle<engine::GameObject> cubePosition;  // where the cube is presented, before the camera
    engine::AnimationCurve animCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    std::vector<engine::Handle<Door>> allDoors;
    engine::Handle<engine::GameObject> CameraPosition;
    engine::Handle<::ScoreBooster> ScoreBooster;
    int32_t currentNumber = 0;

private:
    engine::Routine StageEnd(engine::Handle<Cube> cube, BoostersManager::BoosterTypesMM boosterType);
    engine::Routine PathWalk(engine::Handle<Cube> cube, engine::Handle<Door> door);
    float Ease(float t) const;
    bool inSequence = false;
};
