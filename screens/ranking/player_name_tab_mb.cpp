/*
 * Puts a name into the label, if the handle finds one.
 */
#include "screens/ranking/player_name_tab_mb.h"

#include "engine/ui/text.h"

void PlayerNameTabMB::Setup(const std::string& name) {
    if (engine::Text* label = playerName.Get()) label->text = name;
}
