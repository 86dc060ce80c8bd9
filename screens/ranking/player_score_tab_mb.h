#pragma once
// The player's score in a ranking row, in decimal.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Text;
}

class PlayerScoreTabMB : public engine::Component {
public:
    void Setup(int32_t playerScore);

    engine::Handle<engine::Text> scoreText;  // set in the template
};
