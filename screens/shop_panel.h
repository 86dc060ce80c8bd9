#pragma once
// The shop: the coin and XP indicators, the three coin offers and energy for XP, on its own canvas
// over the current screen. The purchases are the IndicatorController's on the panel.
//
//   ShopPanel::Open();   // from a menu control, or the marketplace panel shown for lack of energy
//
// The panel belongs to the scene it was opened in and goes away with it; a confirmation popup it
// opened lives on the SDK canvas above it.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}
class IndicatorController;

class ShopPanel : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Popups/ShopPanel";
    static constexpr int SORT_ORDER = 40;  // above the screens, below the SDK's popups (100)

    // Opens the shop, or returns the one already open. Null (logged) when the template makes no panel.
    static ShopPanel* Open();
    // The open shop, or null.
    static ShopPanel* Current();
    // Makes the template "Popups/ShopPanel" available (once).
    static void RegisterTemplate();

    // The close control.
    void Close();

    engine::Handle<IndicatorController> indicators;  // set in the template
    engine::Handle<engine::Text> energyText;         // "2/3"; empty where the screen has no energy

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart() override;
    void OnUpdate() override;
};
