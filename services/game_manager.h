#pragma once
// The game manager: the frame rate and the A/B test variant in force; starts the first level.
#include "services/cameras/camera_system.h"
#include "services/i_manager.h"
#include "services/test_version.h"

#include <memory>

class GameManager : public IManager, public std::enable_shared_from_this<GameManager> {
public:
    // The newest initialized game manager, cleared by the engine when it goes away. Create managers with
    // std::make_shared.
    static std::shared_ptr<GameManager> Instance;

    static constexpr int TARGET_FRAME_RATE = 60;

    // Asks the engine for 60 frames per second and becomes Instance.
    void Initialize() override;
    // Loads the current level through the level manager.
    void GameInit();

    TestVersion CurrentTestVersion() const { return currentTestVersion; }
    void SetCurrentTestVersion(TestVersion version) { currentTestVersion = version; }

    // The cameras whose field of view follows the screen's shape; the scene that owns them fills it.
    // Null until a scene sets it.
    std::shared_ptr<CameraSystem> cameraSystem;

private:
    TestVersion currentTestVersion = TestVersion::TestVersion1;
};
