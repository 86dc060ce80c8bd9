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
const Color kCard = Color::FromHex(0xFFFFFF);
const Color kInk = Color::FromHex(0x2B2D42);
const Color kAccent = Color::FromHex(0xFF7A3D);
const Color kGood = Color::FromHex(0x2EC27E);

// The root of a popup: a full-screen element that dims the game and swallows presses meant for it.
engine::GameObject* Root(const char* name, engine::Transform* parent) {
    engine::GameObject* root =
        parent ? UIFactory::Element(name, parent, UIPlacement::Stretch()) : UIFactory::Canvas(name, 20, nullptr);
    if (!root->GetComponent<engine::Canvas>() && !root->GetComponentInParent<engine::Canvas>())
        root->AddComponent<engine::Canvas>()->sortOrder = 20;
    UIFactory::Panel("Shade", &root->GetTransform(), UIPlacement::Stretch(), kShade);
    return root;
}

engine::Text* TextOf(engine::GameObject* o) { return o->GetComponent<engine::Text>(); }

std::vector<Color> CubePictures() {
    std::vector<Color> out;
    const auto data = engine::Resources::LoadJson("Datas/CubeColors");
    if (!data || !data->contains("colors") || !(*data)["colors"].is_array()) return out;
    const auto& colors = (*data)["colors"];
    // Entry i of the list colours 2^(i+1); the pictures start at 128, entry 6.
    for (size_t i = 6; i < colors.size(); ++i) {
        if (!colors[i].is_string()) continue;
        const std::string s = colors[i].get<std::string>();
        if (s.size() == 7 && s[0] == '#')
            out.push_back(Color::FromHex(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16))));
    }
    return out;
}

engine::GameObject* MakeLosePopup(engine::Transform* parent) {
    engine::GameObject* root = Root("LosePopup", parent);
    root->SetActive(false);
    auto* popup = root->AddComponent<LosePopup>();
    popup->type = PopupType::LosePopup;
    engine::Transform* r = &root->GetTransform();

    auto* card = UIFactory::Panel("Card", r, UIPlacement::At({0.5f, 0.5f}, {440, 520}), kCard, 36);
    engine::Transform* c = &card->GetTransform();
    UIFactory::Label("Title", c, UIPlacement::At({0.5f, 1}, {400, 70}, {0, -70}), "Board full!", 48, kInk);
    UIFactory::Label("ScoreCaption", c, UIPlacement::At({0.5f, 1}, {400, 40}, {0, -140}), "Score", 26, Color::FromHex(0x8D99AE));
    popup->scoreText = TextOf(UIFactory::Label("Score", c, UIPlacement::At({0.5f, 1}, {400, 80}, {0, -195}), "0", 72, kAccent));
    UIFactory::Label("BestCaption", c, UIPlacement::At({0.5f, 1}, {200, 40}, {-40, -262}), "Best", 26, Color::FromHex(0x8D99AE));
    popup->bestScoreText = TextOf(UIFactory::Label("Best", c, UIPlacement::At({0.5f, 1}, {200, 40}, {60, -262}), "0", 30, kInk));
    popup->highscoreText =
        TextOf(UIFactory::Label("NewBest", c, UIPlacement::At({0.5f, 1}, {300, 40}, {0, -300}), "New best!", 30, kGood));

    // The panels the gameplay manager picks from.
    popup->losePanel = UIFactory::Element("LosePanel", c, UIPlacement::At({0.5f, 0}, {400, 40}, {0, 166}));
    UIFactory::Label("LoseText", &popup->losePanel->GetTransform(), UIPlacement::Stretch(), "Try to reach the door!", 24, kInk,
                     engine::TextAlign::Center, false);
    popup->AdPanel = UIFactory::Element("AdPanel", c, UIPlacement::At({0.5f, 0}, {400, 40}, {0, 166}));
    UIFactory::Label("AdText", &popup->AdPanel->GetTransform(), UIPlacement::Stretch(), "So close to the next door!", 24, kInk,
                     engine::TextAlign::Center, false);
    popup->coinRewardPanel = UIFactory::Element("CoinRewardPanel", c, UIPlacement::At({0.5f, 0}, {400, 40}, {0, 130}));
    popup->coinCountText =
        TextOf(UIFactory::Label("Coins", &popup->coinRewardPanel->GetTransform(), UIPlacement::Stretch(), "0", 26, kAccent));
    popup->tryAgainPanel = UIFactory::Element("TryAgainPanel", c, UIPlacement::At({0.5f, 0}, {400, 40}, {0, 130}));
    popup->againPanel = UIFactory::Element("AgainPanel", c, UIPlacement::At({0.5f, 0}, {10, 10}));
    popup->rewardPanel = UIFactory::Element("RewardPanel", c, UIPlacement::At({0.5f, 0}, {10, 10}));

    auto* button = UIFactory::Button("PlayAgain", c, UIPlacement::At({0.5f, 0}, {300, 84}, {0, 62}), "Play again", kAccent, 34);
    popup->nextLevelButton = button->GetComponent<engine::Button>();
    root->SetActive(true);
    return root;
}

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
    auto* cube = UIFactory::Panel("Cube", n, UIPlacement::At({0.5f, 0.5f}, {230, 230}, {0, 40}), kAccent, 40);
    popup->cubeImg = cube->GetComponent<engine::UIImage>();
    popup->numberTxt = TextOf(UIFactory::Label("Number", &cube->GetTransform(), UIPlacement::Stretch(), "128", 84, kCard));
    UIFactory::Label("Subtitle", n, UIPlacement::At({0.5f, 0.5f}, {500, 50}, {0, -130}), "New cube unlocked", 30, kCard,
                     engine::TextAlign::Center, false);
    popup->nextButton = UIFactory::Button("Next", n, UIPlacement::At({0.5f, 0.5f}, {280, 84}, {0, -250}), "Next", kGood, 36)
                            ->GetComponent<engine::Button>();
    popup->normalViewObj = normal;

    auto* end = UIFactory::Element("EndView", r, UIPlacement::Stretch());
    engine::Transform* e = &end->GetTransform();
    UIFactory::Label("Title", e, UIPlacement::At({0.5f, 0.5f}, {500, 80}, {0, 220}), "The highest cube!", 50, kCard);
    popup->endMessage =
        TextOf(UIFactory::Label("Message", e, UIPlacement::At({0.5f, 0.5f}, {480, 120}, {0, 40}),
                                "You made it {0} time{1}. The board starts over.", 30, kCard, engine::TextAlign::Center, false));
    popup->endViewNextButton =
        UIFactory::Button("Next", e, UIPlacement::At({0.5f, 0.5f}, {280, 84}, {0, -200}), "Play on", kGood, 36)
            ->GetComponent<engine::Button>();
    popup->endViewObj = end;
    root->SetActive(true);
    return root;
}
}  // namespace

void PopupTemplates::Register() {
    if (!engine::Resources::HasTemplate("Popups/LosePopup"))
        engine::Resources::RegisterTemplate("Popups/LosePopup", MakeLosePopup);
    if (!engine::Resources::HasTemplate("Popups/HighResultPopup"))
        engine::Resources::RegisterTemplate("Popups/HighResultPopup", MakeHighResultPopup);
}
