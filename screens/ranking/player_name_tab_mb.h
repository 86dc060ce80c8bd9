#pragma once
// The player's name in a ranking row.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class Text;
}

class PlayerNameTabMB : public engine::Component {
public:
    void Setup(const std::string& playerName);

    engine::Handle<engine::Text> playerName;  // set in the template
};
