#include "screens/ranking/fake_flag_tab_mb.h"

#include "engine/core/log.h"
#include "engine/ui/ui_image.h"

void FakeFlagTabMB::OnCreate() {
    const FlagType order[] = {FlagType::ARG, FlagType::SPAIN, FlagType::USA};
    for (size_t i = 0; i < 3; ++i)
        if (i < flagSprites.size()) flagTypeToSpriteMap[order[i]] = flagSprites[i];
    if (flagSprites.size() < 3)
        engine::Log::Error("FakeFlagTabMB: {} flag sprites given, 3 needed (ARG, SPAIN, USA)", flagSprites.size());
}

// The flag sprites are drawn at their own 3:2 proportions inside a square picture, so the square view
// keeps their aspect.
void FakeFlagTabMB::Setup(FlagType flagType) {
    engine::UIImage* image = flagImage.Get();
    if (!image) return;
    auto it = flagTypeToSpriteMap.find(flagType);
    if (it == flagTypeToSpriteMap.end()) {
        engine::Log::Error("FakeFlagTabMB: no sprite for flag {}", static_cast<int>(flagType));
        image->sprite.clear();
        image->color = {1, 1, 1, 0};
        return;
    }
    image->sprite = it->second;
    image->color = {1, 1, 1, 1};
}
