/*
 * Appends one rectangle command per image, with the corner radius scaled to pixels.
 */
#include "engine/ui/ui_image.h"

#include "engine/ui/ui_element.h"

#include <algorithm>

namespace engine {

void UIImage::Populate(const UIElement& element, UIDrawList& list) const {
    UIDrawCommand cmd;
    if (!StartCommand(element, cmd)) return;
    cmd.kind = UIDrawCommand::Kind::Rect;
    cmd.sprite = sprite;
    cmd.cornerRadius = std::max(0.0f, cornerRadius) * element.UnitScale();
    cmd.fill = fillMethod;
    cmd.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    // An empty fill draws nothing; without a fill method, an amount of 0 still adds the command.
    if (cmd.fill != UIFillMethod::None && cmd.fillAmount <= 0) return;
    list.commands.push_back(std::move(cmd));
}

}  // namespace engine
