/*
 * Builds the shop panel in code and registers the builder as a resource template, which Open then
 * instantiates. The buy buttons call the IndicatorController that sits on the same root object,
 * while the panel itself handles closing, the first refresh of the indicators and the energy line,
 * which it polls each frame. Creation claims the shared instance slot and destruction releases it;
 * Open looks there first, so an open shop is returned instead of a second one being made.
 */
#include "screens/shop_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "progress/online/health_manager.h"
#include "screens/indicator_controller.h"
#include "screens/market.h"

#include <fmt/format.h>

namespace {
using engine::Color;
using engine::UIFactory;
using engine::UIPlacement;

// Scene-bound: a panel opened in a newer scene takes over.
using TheInstance = engine::SceneInstance<ShopPanel, engine::InstancePolicy::NewestWins>;

const Color kShade{0.05f, 0.06f, 0.12f, 0.72f};
const Color kCard = Color::FromHex(0xFFFFFF);
const Color kRow = Color::FromHex(0xF1F2F6);
const Color kInk = Color::FromHex(0x2B2D42);
const Color kMuted = Color::FromHex(0x8D99AE);
const Color kBuy = Color::FromHex(0x2EC27E);
const Color kEnergy = Color::FromHex(0x4C6EF5);
const Color kPill = Color::FromHex(0x2B2D42);

// Relies on the factory's panel carrying a UIImage, which receives the sprite.
engine::GameObject* Icon(const char* name, engine::Transform* parent, const UIPlacement& placement, const char* sprite) {
    engine::GameObject* icon = UIFactory::Panel(name, parent, placement, Color(1, 1, 1, 1));
    icon->GetComponent<engine::UIImage>()->sprite = sprite;
    return icon;
}

// A dark pill with an icon and a value label; returns the label.
engine::Text* Indicator(const char* name, engine::Transform* parent, float x, const char* sprite) {
    // `x` is the offset from the middle of the card's top edge. The callers pass -104 and 104,
    // which puts the 190-wide pills 208 apart and leaves a gap of 18.
    engine::GameObject* pill = UIFactory::Panel(name, parent, UIPlacement::At({0.5f, 1}, {190, 56}, {x, -132}), kPill, 28);
    Icon("Icon", &pill->GetTransform(), UIPlacement::At({0, 0.5f}, {40, 40}, {32, 0}), sprite);
    // The ellipsis is a placeholder that stands until a value is written to the label.
    return UIFactory::Label("Value", &pill->GetTransform(), UIPlacement::At({0, 0.5f}, {120, 44}, {120, 0}), "…", 30, kCard,
                            engine::TextAlign::Left)
        ->GetComponent<engine::Text>();
}

// The data of one offer. The texts are plain pointers that are not owned, so they must stay valid
// while OfferRow builds from them; string literals do.
struct Row {
    const char* name;
    const char* sprite;
    const char* title;
    const char* subtitle;
    const char* price;        // the caption of the buy button
    const char* priceSprite;  // the currency icon beside it
    Color button;
};

// One offer: icon, title and subtitle on the left, the buy button with its price on the right.
engine::Button* OfferRow(const Row& row, engine::Transform* card, float y, engine::Text** subtitleOut = nullptr) {
    // Rows are 112 high. The coin offers are placed at -280, -404 and -528, a step of 124, so a
    // gap of 12 remains between them; a new row has to keep that step.
    engine::GameObject* panel = UIFactory::Panel(row.name, card, UIPlacement::At({0.5f, 1}, {440, 112}, {0, y}), kRow, 24);
    engine::Transform* p = &panel->GetTransform();
    Icon("Icon", p, UIPlacement::At({0, 0.5f}, {72, 72}, {58, 0}), row.sprite);
    UIFactory::Label("Title", p, UIPlacement::At({0, 0.5f}, {190, 44}, {205, 16}), row.title, 28, kInk, engine::TextAlign::Left);
    engine::GameObject* sub = UIFactory::Label("Subtitle", p, UIPlacement::At({0, 0.5f}, {190, 32}, {205, -22}), row.subtitle, 20,
                                               kMuted, engine::TextAlign::Left, false);
    // Wanted for a subtitle that changes while the shop is open, as in the energy row. The coin
    // offers leave the argument out.
    if (subtitleOut) *subtitleOut = sub->GetComponent<engine::Text>();
    // The button's own caption stays empty: the price is a separate label shifted left, which
    // leaves room for the currency icon.
    engine::GameObject* buy = UIFactory::Button("Buy", p, UIPlacement::At({1, 0.5f}, {120, 70}, {-74, 0}), "", row.button, 30);
    engine::Transform* b = &buy->GetTransform();
    UIFactory::Label("Price", b, UIPlacement::At({0.5f, 0.5f}, {70, 50}, {-16, 0}), row.price, 32, kCard,
                     engine::TextAlign::Right);
    Icon("Currency", b, UIPlacement::At({0.5f, 0.5f}, {34, 34}, {38, 0}), row.priceSprite);
    return buy->GetComponent<engine::Button>();
}

// The template's builder. Given a parent, it stretches the panel inside it; without one the panel
// gets its own canvas at SORT_ORDER.
engine::GameObject* MakeShopPanel(engine::Transform* parent) {
    engine::GameObject* root = parent ? UIFactory::Element("ShopPanel", parent, UIPlacement::Stretch())
                                      : UIFactory::Canvas("ShopPanel", ShopPanel::SORT_ORDER, nullptr);
    // The root stays inactive until its components are wired and its controls exist, so the panel
    // is never active half-built. Switching it on has to remain the last step.
    root->SetActive(false);
    root->AddComponent<Market>();
    auto* shop = root->AddComponent<ShopPanel>();
    auto* indicators = root->AddComponent<IndicatorController>();
    shop->indicators = indicators;
    engine::Transform* r = &root->GetTransform();
    UIFactory::Panel("Shade", r, UIPlacement::Stretch(), kShade);  // swallows presses meant for the screen below

    auto* card = UIFactory::Panel("Card", r, UIPlacement::At({0.5f, 0.5f}, {488, 800}), kCard, 36);
    engine::Transform* c = &card->GetTransform();
    UIFactory::Label("Title", c, UIPlacement::At({0.5f, 1}, {300, 70}, {0, -56}), "Shop", 52, kInk);
    auto* close = UIFactory::Button("Close", c, UIPlacement::At({1, 1}, {64, 64}, {-48, -48}), "X", kMuted, 32);
    close->GetComponent<engine::Button>()->onClick.Add(engine::Callback<>::Bind(shop, &ShopPanel::Close));

    // The controller gets its labels before the root is activated, so they are in place when
    // OnStart asks it for the first refresh.
    indicators->CoinText = Indicator("Coins", c, -104, "sprites/coin.png");
    indicators->XPText = Indicator("XP", c, 104, "sprites/star.png");

    UIFactory::Label("CoinOffers", c, UIPlacement::At({0.5f, 1}, {440, 36}, {0, -200}), "Boosters and XP for coins", 22, kMuted,
                     engine::TextAlign::Left, false);
    // The prices here are captions only. The purchase methods are bound without arguments, so
    // changing a number in these rows changes what is displayed and not what is charged.
    const Row bomb{"BombOffer", "sprites/bomb.png", "x2 Bomb", "clears one cube", "5", "sprites/coin.png", kBuy};
    const Row heart{"ThunderOffer", "sprites/heart.png", "x2 Thunder", "doubles one cube", "15", "sprites/coin.png", kBuy};
    const Row xp{"XPOffer", "sprites/star.png", "100 XP", "buys energy", "5", "sprites/coin.png", kBuy};
    OfferRow(bomb, c, -280)->onClick.Add(engine::Callback<>::Bind(indicators, &IndicatorController::BuyBoosterBomb));
    OfferRow(heart, c, -404)->onClick.Add(engine::Callback<>::Bind(indicators, &IndicatorController::BuyBoosterThunder));
    OfferRow(xp, c, -528)->onClick.Add(engine::Callback<>::Bind(indicators, &IndicatorController::BuyXP));

    UIFactory::Label("EnergyOffers", c, UIPlacement::At({0.5f, 1}, {440, 36}, {0, -604}), "Energy for XP", 22, kMuted,
                     engine::TextAlign::Left, false);
    // The subtitle starts empty because ShopPanel::OnUpdate writes the energy count into it.
    const Row energy{"EnergyOffer", "sprites/energy.png", "+1 Energy", "", "100", "sprites/star.png", kEnergy};
    engine::Text* energyText = nullptr;
    engine::Handle<IndicatorController> target(indicators);
    // BuyEnergy takes an amount while a click passes nothing, so a lambda supplies the 1. It
    // captures a handle and not the raw pointer, and a click after the controller is gone does
    // nothing.
    OfferRow(energy, c, -684, &energyText)->onClick.Add(engine::Callback<>::Make(indicators, "BuyEnergy", [target] {
        if (target) target->BuyEnergy(1);
    }));
    shop->energyText = energyText;
    root->SetActive(true);
    return root;
}
}  // namespace

void ShopPanel::RegisterTemplate() {
    // A template already registered under this name is kept, so calling this before each Open is
    // harmless and does not replace it.
    if (!engine::Resources::HasTemplate(TEMPLATE)) engine::Resources::RegisterTemplate(TEMPLATE, MakeShopPanel);
}

ShopPanel* ShopPanel::Current() { return TheInstance::Get(); }

ShopPanel* ShopPanel::Open() {
    if (ShopPanel* open = Current()) return open;
    // Registered on demand, so no start-up step has to run before the first Open.
    RegisterTemplate();
    engine::GameObject* object = engine::Resources::Instantiate(TEMPLATE);
    ShopPanel* shop = object ? object->GetComponent<ShopPanel>() : nullptr;
    if (!shop) {
        engine::Log::Error("The shop template \"{}\" made no shop panel", TEMPLATE);
        // An object without the ShopPanel component would have nothing to close it, so it is
        // removed before null is returned.
        if (object) engine::GameObject::Destroy(object);
        return nullptr;
    }
    engine::Log::Info("Shop opened");
    return shop;
}

// Destroys the whole panel instead of hiding it. OnDestroy then gives up the instance slot, and a
// later Open builds a fresh panel.
void ShopPanel::Close() { engine::GameObject::Destroy(&Owner()); }

void ShopPanel::OnCreate() { TheInstance::Claim(this); }

void ShopPanel::OnDestroy() { TheInstance::Release(this); }

void ShopPanel::OnStart() {
    // Done at start and not in OnCreate, because the builder sets `indicators` only after
    // AddComponent has returned the panel.
    if (indicators) indicators->UpdateIndicators();
}

void ShopPanel::OnUpdate() {
    if (!energyText) return;
    const HealthManager* health = HealthManager::Instance();
    // A currentHealth of 2 gives "energy 2/3"; the 3 is fixed in the format string. Without a
    // HealthManager the line is blank.
    const std::string text = health ? fmt::format("energy {}/3", health->currentHealth) : std::string();
    // The text is compared first, so the label is written to only when the value has changed, not
    // on each frame.
    if (energyText->text != text) energyText->text = text;
}
