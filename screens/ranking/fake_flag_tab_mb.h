#pragma once
// The flag of a made-up ranking player. `flagSprites` lists the flags in the order ARG, SPAIN, USA (not
// the order of FlagType); the map from type to sprite is filled when the view is created.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "screens/ranking/flag_type.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class UIImage;
}

class FakeFlagTabMB : public engine::Component {
public:
    // Shows the flag of `flagType`; a type without a sprite clears the picture (logged).
    void Setup(FlagType flagType);

    // Settings, set in the template.
    engine::Handle<engine::UIImage> flagImage;
    std::vector<std::string> flagSprites;  // asset paths: ARG, SPAIN, USA

    const std::map<FlagType, std::string>& FlagTypeToSpriteMap() const { return flagTypeToSpriteMap; }

    void OnCreate() override;

private:
    std::map<FlagType, std::string> flagTypeToSpriteMap;
};
