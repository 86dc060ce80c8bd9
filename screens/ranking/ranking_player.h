#pragma once
// One row of the ranking window; the window colours its background.
#include "engine/core/component.h"

namespace engine {
class UIImage;
}

class RankingPlayer : public engine::Component {
public:
    virtual engine::UIImage* Background() const = 0;
};
