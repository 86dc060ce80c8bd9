#pragma once
// The start-up component: before its first frame it creates the game's plain managers and loads the
// first level.
#include "engine/core/component.h"

#include <string>

class ManagerInitializer : public engine::Component {
public:
    void OnStart() override;

    // The start-up sequence, in this order: game manager (60 fps), level manager (scene-load
    // subscription), save manager, the test-variant step, then the first level load.
    void RunStartUp();

    // Development start: when set, the last step loads this scene instead of the level.
    std::string sceneInsteadOfLevel;

private:
    // FIXME: the A/B test-variant manager is created and initialized here, once it exists.
    void InitializeTestVariants();
};
