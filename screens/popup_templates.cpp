/*
 * Builds the lose popup and the high-result popup as widget trees and registers a builder for each
 * under a resource path. Both builders follow the same order: make a dimmed root, deactivate it,
 * add the popup component, fill its fields while creating the widgets, then activate and return
 * the root. Some buttons get their handler here, while others are just stored in the popup's
 * fields with none attached. The popup component is the link between the tree and the code that
 * later drives it.
 */
#include "screens/popup_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "screens/high_result_popup.h"
#include "screens/lose_popup.h"

#include <nlohmann/json.hpp>

namespace {
using engine::Color;
using engine::UIFactory;
using engine::UIPlacement;

const Color kShade{0.05f, 0.06f, 0.12f, 0.72f};
// Also the text colour of the high-result popup, which has no card and writes straight onto the
// dark shade; tinting the card tints those texts.
const Color kCard = Color::FromHex(0xFFFFFF);
const Color kInk = Color::FromHex(0x2B2D42);
const Color kAccent = Color::FromHex(0xFF7A3D);
const Color kGood = Color::FromHex(0x2EC27E);

// The root of a popup: a full-screen element that dims the game and swallows presses meant for it.
engine::GameObject* Root(const char* name, engine::Transform* parent) {
    // With a parent the popup is an element stretched over it; without one it becomes a canvas of
    // its own.
    engine::GameObject* root =
        parent ? UIFactory::Element(name, parent, UIPlacement::Stretch()) : UIFactory::Canvas(name, 20, nullptr);
    // Covers a parent that is not under a canvas: the popup then gets one, with sort order 20.
    // Under an existing canvas nothing is added, and that canvas decides the order.
    if (!root->GetComponent<engine::Canvas>() && !root->GetComponentInParent<engine::Canvas>())
        root->AddComponent<engine::Canvas>()->sortOrder = 20;
    // Made first, so the shade precedes the popup's card and texts among the root's children.
    UIFactory::Panel("Shade", &root->GetTransform(), UIPlacement::Stretch(), kShade);
    return root;
}

engine::Text* TextOf(engine::GameObject* o) { return o->GetComponent<engine::Text>(); }

// Reads the cube colours for the high-result popup. Missing data, or data without a "colors"
// array, gives an empty list and no error, so users of the list must accept an empty one.
std::vector<Color> CubePictures() {
    std::vector<Color> out;
    const auto data = engine::Resources::LoadJson("Datas/CubeColors");
    if (!data || !data->contains("colors") || !(*data)["colors"].is_array()) return out;
    const auto& colors = (*data)["colors"];
    // Entry i of the list colours 2^(i+1); the pictures start at 128, entry 6.
    for (size_t i = 6; i < colors.size(); ++i) {
        if (!colors[i].is_string()) continue;
        const std::string s = colors[i].get<std::string>();
        // Takes just the form of '#' and six digits: "#2EC27E" is read in base 16 as 0x2EC27E.
        // Shorter forms such as "#FFF" are passed over.
        if (s.size() == 7 && s[0] == '#')
            out.push_back(Color::FromHex(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16))));
    }
    return out;
}

// A button of a popup: the click sound is the popup's own business (its operations play it).
engine::Button* PopupButton(const char* name, engine::Transform* parent, const UIPlacement& at, const char* text, Color color,
                            float fontSize) {
    // Returns the component and not the object, so a caller can chain onClick.Add or store the
    // button in a popup field.
    return UIFactory::Button(name, parent, at, text, color, fontSize)->GetComponent<engine::Button>();
}

// Builds the lose popup: a card with title and scores, and over it several full-size panels that
// each hold one group of controls. Since each panel covers the whole card, hiding one moves
// nothing in the others. No panel is hidden here, so what is visible has to be decided after the
// build.
engine::GameObject* MakeLosePopup(engine::Transform* parent) {
    engine::GameObject* root = Root("LosePopup", parent);
    // Deactivated before the component is added, so the popup does not become active with empty
    // fields.
    root->SetActive(false);
    auto* popup = root->AddComponent<LosePopup>();
    popup->type = PopupType::LosePopup;
    engine::Transform* r = &root->GetTransform();
    const Color muted = Color::FromHex(0x8D99AE);
    const Color grey = Color::FromHex(0x6C757D);

    auto* card = UIFactory::Panel("Card", r, UIPlacement::At({0.5f, 0.5f}, {460, 740}), kCard, 36);
    engine::Transform* c = &card->GetTransform();
    UIFactory::Label("Title", c, UIPlacement::At({0.5f, 1}, {420, 70}, {0, -60}), "Board full!", 48, kInk);
    UIFactory::Label("ScoreCaption", c, UIPlacement::At({0.5f, 1}, {400, 36}, {0, -118}), "Score", 26, muted);
    popup->scoreText = TextOf(UIFactory::Label("Score", c, UIPlacement::At({0.5f, 1}, {400, 80}, {0, -168}), "0", 72, kAccent));
    UIFactory::Label("BestCaption", c, UIPlacement::At({0.5f, 1}, {200, 40}, {-40, -228}), "Best", 26, muted);
    popup->bestScoreText = TextOf(UIFactory::Label("Best", c, UIPlacement::At({0.5f, 1}, {200, 40}, {60, -228}), "0", 30, kInk));
    popup->highscoreText =
        TextOf(UIFactory::Label("NewBest", c, UIPlacement::At({0.5f, 1}, {300, 36}, {0, -266}), "New best!", 28, kGood));

    // The panels cover the card; their controls sit at fixed heights above its bottom edge. The continue
    // offer sits in the "again" panel; the gameplay manager shows the lose text or the offer.
    auto panel = [&](const char* name, engine::Transform* parent) {
        return UIFactory::Element(name, parent, UIPlacement::Stretch());
    };
    // `y` is the height of the control's centre: 76 high at 372 covers 334 to 410 above the card's
    // bottom edge.
    auto bottomUp = [](float width, float height, float y) { return UIPlacement::At({0.5f, 0}, {width, height}, {0, y}); };
    popup->againPanel = panel("AgainPanel", c);
    popup->losePanel = panel("LosePanel", c);
    // Spans 390 to 430, which overlaps the continue button (334 to 410) and the offer's text (414
    // to 450), so this panel and the offer have to be shown as alternatives.
    UIFactory::Label("LoseText", &popup->losePanel->GetTransform(), bottomUp(420, 40, 410),
                     "Reach the door to open the next stage", 22, muted, engine::TextAlign::Center, false);
    // Nested in the "again" panel: hiding that one hides the offer too, while the offer can also
    // be hidden alone.
    popup->AdPanel = panel("AdPanel", &popup->againPanel->GetTransform());
    engine::Transform* ad = &popup->AdPanel->GetTransform();
    UIFactory::Label("AdText", ad, bottomUp(420, 36, 432), "Continue this stage once", 24, kInk, engine::TextAlign::Center,
                     false);
    PopupButton("Continue", ad, bottomUp(340, 76, 372), "Watch & continue", kGood, 30)
        ->onClick.Add(engine::Callback<>::Bind(popup, &LosePopup::WatchADToContinue));

    popup->coinRewardPanel = panel("CoinRewardPanel", c);
    engine::Transform* coins = &popup->coinRewardPanel->GetTransform();
    engine::GameObject* coinIcon =
        UIFactory::Panel("CoinIcon", coins, UIPlacement::At({0.5f, 0}, {36, 36}, {-110, 285}), Color::FromHex(0xFFC300));
    coinIcon->GetComponent<engine::UIImage>()->sprite = "sprites/coin.png";
    popup->coinCountText = TextOf(UIFactory::Label("Coins", coins, UIPlacement::At({0.5f, 0}, {60, 40}, {-60, 285}), "0", 30,
                                                   kAccent, engine::TextAlign::Left));
    UIFactory::Label("CoinsText", coins, UIPlacement::At({0.5f, 0}, {200, 40}, {70, 285}), "coins this run", 22, kInk,
                     engine::TextAlign::Left, false);
    PopupButton("KeepCoins", coins, bottomUp(340, 70, 215), "Watch & keep them", kAccent, 28)
        ->onClick.Add(engine::Callback<>::Bind(popup, &LosePopup::RewardsTaken));
    PopupButton("GiveUpCoins", coins, bottomUp(340, 54, 143), "Give them up", grey, 24)
        ->onClick.Add(engine::Callback<>::Bind(popup, &LosePopup::UserDoesntWantToEarn));

    popup->tryAgainPanel = panel("TryAgainPanel", c);
    // Stored without a handler, unlike the continue and coin buttons. It covers 158 to 242, the
    // same area as the two coin buttons, so this panel and the coin panel would collide if shown
    // together.
    popup->nextLevelButton =
        PopupButton("PlayAgain", &popup->tryAgainPanel->GetTransform(), bottomUp(300, 84, 200), "Play again", kAccent, 34);

    // Always there: the way back to the menu, and the switches (hidden while a run is lost).
    popup->rewardPanel = panel("RewardPanel", c);
    engine::Transform* bottom = &popup->rewardPanel->GetTransform();
    PopupButton("Menu", bottom, bottomUp(220, 56, 60), "Menu", grey, 26)
        ->onClick.Add(engine::Callback<>::Bind(popup, &LosePopup::Menu));
    // The on and off buttons of a pair share one place, and their handlers are not attached here.
    // On the 460-wide card the music pair spans 20 to 120, the menu button 120 to 340 and the
    // vibration pair 340 to 440, so there is no room to widen one alone.
    popup->soundOnButton = PopupButton("SoundOn", bottom, UIPlacement::At({0, 0}, {100, 48}, {70, 60}), "Music", kGood, 20);
    popup->soundOffButton = PopupButton("SoundOff", bottom, UIPlacement::At({0, 0}, {100, 48}, {70, 60}), "Music off", grey, 18);
    popup->vibrationButtonOn =
        PopupButton("VibrationOn", bottom, UIPlacement::At({1, 0}, {100, 48}, {-70, 60}), "Vibrate", kGood, 20);
    popup->vibrationButtonOff =
        PopupButton("VibrationOff", bottom, UIPlacement::At({1, 0}, {100, 48}, {-70, 60}), "No vibrate", grey, 18);
    // Activated once the popup's fields are filled.
    root->SetActive(true);
    return root;
}

// Builds the high-result popup with two sibling views, one for a newly reached cube and one for
// the highest cube. Both are left active, and the popup gets a reference to each so that it can
// switch between them.
engine::GameObject* MakeHighResultPopup(engine::Transform* parent) {
    engine::GameObject* root = Root("HighResultPopup", parent);
    root->SetActive(false);
    auto* popup = root->AddComponent<HighResultPopup>();
    popup->type = PopupType::HighResultPopup;
    popup->cubesIcons = CubePictures();
    engine::Transform* r = &root->GetTransform();

    auto* normal = UIFactory::Element("NormalView", r, UIPlacement::Stretch());
    engine::Transform* n = &normal->GetTransform();
    UIFactory::Label("Title", n, UIPlacement::At({0.5f, 0.5f}, {500, 80}, {0, 260}), "Amazing!", 60, kCard);
    // The accent colour and the number 128 are starting values; the image and the label are stored
    // in the popup so that both can be changed for the cube reached.
    auto* cube = UIFactory::Panel("Cube", n, UIPlacement::At({0.5f, 0.5f}, {230, 230}, {0, 40}), kAccent, 40);
    popup->cubeImg = cube->GetComponent<engine::UIImage>();
    // A child stretched over the cube, so the number follows the cube's position and size.
    popup->numberTxt = TextOf(UIFactory::Label("Number", &cube->GetTransform(), UIPlacement::Stretch(), "128", 84, kCard));
    UIFactory::Label("Subtitle", n, UIPlacement::At({0.5f, 0.5f}, {500, 50}, {0, -130}), "New cube unlocked", 30, kCard,
                     engine::TextAlign::Center, false);
    popup->nextButton = UIFactory::Button("Next", n, UIPlacement::At({0.5f, 0.5f}, {280, 84}, {0, -250}), "Next", kGood, 36)
                            ->GetComponent<engine::Button>();
    popup->normalViewObj = normal;

    auto* end = UIFactory::Element("EndView", r, UIPlacement::Stretch());
    engine::Transform* e = &end->GetTransform();
    UIFactory::Label("Title", e, UIPlacement::At({0.5f, 0.5f}, {500, 80}, {0, 220}), "The highest cube!", 50, kCard);
    // A pattern, not finished text: {0} takes the count and {1} the plural ending, so 3 and "s"
    // give "You made it 3 times!".
    popup->endMessage = TextOf(UIFactory::Label("Message", e, UIPlacement::At({0.5f, 0.5f}, {480, 50}, {0, 60}),
                                                "You made it {0} time{1}!", 32, kCard, engine::TextAlign::Center, false));
    UIFactory::Label("Next", e, UIPlacement::At({0.5f, 0.5f}, {480, 40}, {0, 10}), "The board starts over.", 26, kCard,
                     engine::TextAlign::Center, false);
    popup->endViewNextButton =
        UIFactory::Button("Next", e, UIPlacement::At({0.5f, 0.5f}, {280, 84}, {0, -200}), "Play on", kGood, 36)
            ->GetComponent<engine::Button>();
    popup->endViewObj = end;
    root->SetActive(true);
    return root;
}
}  // namespace

// Hands over the builder functions without calling them, so no popup is built at this point. Each
// path is checked separately, and a template already present under a path is kept. Must run before
// a popup is opened by its path.
void PopupTemplates::Register() {
    if (!engine::Resources::HasTemplate("Popups/LosePopup"))
        engine::Resources::RegisterTemplate("Popups/LosePopup", MakeLosePopup);
    if (!engine::Resources::HasTemplate("Popups/HighResultPopup"))
        engine::Resources::RegisterTemplate("Popups/HighResultPopup", MakeHighResultPopup);
}
