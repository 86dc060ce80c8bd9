/*
 * Assembles the main screen's shop panel from factory elements and returns it inactive, complete
 * with its children. The close button goes through the canvas controller, which is bound by
 * address and so must still exist when the button is pressed.
 */
#include "screens/shop_panel_layout.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"
#include "screens/canvas_controller.h"

using engine::Color;
using engine::UIFactory;
using engine::UIPlacement;

engine::GameObject* BuildShopPanel(engine::Transform& parent, CanvasController& controller) {
    engine::GameObject* panel = UIFactory::Panel("ShopPanel", &parent, UIPlacement::Stretch(), Color(0.05f, 0.06f, 0.12f, 0.92f));
    engine::Transform* p = &panel->GetTransform();
    UIFactory::Label("Title", p, UIPlacement::At({0.5f, 1}, {460, 80}, {0, -110}), "Shop", 56);
    // The shop's offers go here.
    UIFactory::Element("Offers", p, UIPlacement::At({0.5f, 0.5f}, {480, 560}, {0, 20}));
    engine::GameObject* close =
        UIFactory::Button("CloseShop", p, UIPlacement::At({0.5f, 0}, {260, 84}, {0, 110}), "Close", Color::FromHex(0x5C677D), 34);
    // The button does not hide the panel itself; what closing means is left to the controller.
    close->GetComponent<engine::Button>()->onClick.Add(engine::Callback<>::Bind(&controller, &CanvasController::CloseShopPanel));
    panel->SetActive(false);
    return panel;
}
