#pragma once
// The floating label made where a merge happened, showing the points gained ("256+"). The gameplay
// manager removes it 1.5 s after making it.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class TextLabel3D;
}

class PlusScore : public engine::Component {
public:
    void SetScore(int32_t score);

    engine::Handle<engine::TextLabel3D> scoreTxt;
    float riseSpeed = 1.2f;  // world units per second the label floats up

    void OnUpdate() override;
};
