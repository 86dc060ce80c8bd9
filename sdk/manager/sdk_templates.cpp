/*
 * Builds the status popup's object tree in code and registers the builder under its resource name,
 * then has the pay templates registered too. The builder leaves the texts and the picture empty
 * and stores the created parts in StatusPopup's handles, through which ShowPopup fills them later.
 */
#include "sdk/manager/sdk_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/manager/sdk_ui.h"
#include "sdk/manager/status_popup.h"
#include "sdk/pay/pay_templates.h"

namespace ZenkoSDK {
namespace {

using engine::Vec2;
namespace colors = ui::colors;

// A dimmed full-screen popup with a white card in the middle; the card is where the content goes.
engine::GameObject* BuildStatusPopup(engine::Transform* parent) {
    auto* root = engine::GameObject::Create("StatusPopup", parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    ui::AddImage(*root, colors::Dim);  // catches every press meant for the game underneath
    root->AddComponent<engine::CanvasGroup>();
    auto* popup = root->AddComponent<StatusPopup>();

    // Badge, title and description hang from the card's top edge and the button from its bottom.
    // Measured from the top of the 500-unit card, they cover 35 to 185, 208 to 256, 268 to 308 and
    // 384 to 460, so a taller part needs its neighbours moved.
    auto* card = ui::Card("Card", root->GetTransform(), {460, 500});
    auto& c = card->GetTransform();
    auto* badge = ui::Rect("Badge", c, {0.5f, 1}, {150, 150}, {0, -110});
    // A radius of 75 is half the 150 side, which makes the badge a circle.
    ui::AddImage(*badge, colors::Muted, 75);
    auto* picture = ui::Rect("Image", badge->GetTransform(), {0.5f, 0.5f}, {104, 104});
    popup->Image = ui::AddImage(*picture, colors::Card);
    auto* title = ui::Rect("TitleText", c, {0.5f, 1}, {400, 48}, {0, -232});
    popup->TitleText = ui::AddText(*title, "", 34, colors::Ink, true);
    auto* description = ui::Rect("DescriptionText", c, {0.5f, 1}, {420, 40}, {0, -288});
    popup->DescriptionText = ui::AddText(*description, "", 20, colors::InkSoft);
    // Gets no action here: ShowPopup adds the listener and writes the caption.
    popup->ActionButton = ui::PillButton("ActionButton", c, {0.5f, 0}, {300, 76}, {0, 78}, "", colors::Gold, colors::Ink);
    return root;
}

}  // namespace

void RegisterSDKTemplates() {
    if (!engine::Resources::HasTemplate("ZenkoSDK/StatusPopup"))
        engine::Resources::RegisterTemplate("ZenkoSDK/StatusPopup", BuildStatusPopup);
    RegisterPayTemplates();
}

}  // namespace ZenkoSDK
