/*
 * Appends one text command per label, with the font size scaled from canvas units to pixels; an
 * empty string or a refusal by StartCommand adds nothing.
 */
#include "engine/ui/text.h"

#include "engine/ui/ui_element.h"

namespace engine {

void Text::Populate(const UIElement& element, UIDrawList& list) const {
    if (text.empty()) return;
    UIDrawCommand cmd;
    if (!StartCommand(element, cmd)) return;
    cmd.kind = UIDrawCommand::Kind::Text;
    cmd.text = text;
    cmd.font = font;
    cmd.fontSize = fontSize * element.UnitScale();
    cmd.align = align;
    cmd.valign = valign;
    cmd.bold = bold;
    list.commands.push_back(std::move(cmd));
}

}  // namespace engine
