/*
 * Turns a place counted from 0 into a crown sprite, or into an empty and fully transparent image
 * for a place outside 0 to 2.
 */
#include "screens/ranking/player_crown_position_tab_mb.h"

#include "engine/ui/ui_image.h"

void PlayerCrownPositionTabMB::Setup(int indexPosition) {
    engine::UIImage* image = crownImagePlaceholder.Get();
    if (!image) return;
    const std::string* crowns[] = {&goldCrown, &silverCrown, &bronzeCrown};
    if (indexPosition >= 0 && indexPosition < 3) {
        image->sprite = *crowns[indexPosition];
        image->color = {1, 1, 1, 1};
    } else {
        image->sprite.clear();
        image->color = {1, 1, 1, 0};
    }
}
