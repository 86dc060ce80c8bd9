/*
 * Builds the ranking's window, rows and tabs in code and registers a factory for each under its
 * resource path. RegisterRankingTemplates reads the settings once into a RankingLook, and each
 * factory keeps its own copy, so a template built later still uses the values read at
 * registration. Tabs go through View, which settles a component's fields while the object is
 * inactive. DefaultRow calls the tab builders directly, while a customizable row starts empty.
 * Player data is not filled in here: that is left to each view's Setup.
 */
#include "screens/ranking/ranking_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "screens/ranking/customizable_ranking_player.h"
#include "screens/ranking/default_ranking_player.h"
#include "screens/ranking/fake_flag_tab_mb.h"
#include "screens/ranking/fake_ping_tab_mb.h"
#include "screens/ranking/player_crown_position_tab_mb.h"
#include "screens/ranking/player_name_tab_mb.h"
#include "screens/ranking/player_score_tab_mb.h"
#include "screens/ranking/ranking_sprites.h"
#include "screens/ranking/tournament_ranking.h"
#include "services/widgets/color_gradient.h"

#include <functional>

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::UIFactory;
using engine::UIPlacement;
using engine::Vec2;

namespace {

// Defaults for what LoadLook can replace; each field has a key of the same name in the data. A new
// setting needs a default here and a line in LoadLook.
struct RankingLook {
    Color dimColor{0.04f, 0.05f, 0.1f, 0.72f};
    Color windowColor = Color::FromHex(0x2B3A67);
    Color titleColor = Color::FromHex(0xFFD54A);
    std::string title = "TOURNAMENT";
    Vec2 windowSize{500, 790};
    float windowRaise = 45;  // canvas units above the centre: the test buttons stay visible below
    Vec2 rowSize{468, 70};
    float rowSpacing = 6;
    Color evenRankColor = Color::FromHex(0x4A5C96);
    Color oddRankColor = Color::FromHex(0x3A4A7D);
    Color closeColor = Color::FromHex(0xE8334F);
    Color textColor{1, 1, 1, 1};
    Color scoreColor = Color::FromHex(0xFFE066);
    float titleFontSize = 38;
    float nameFontSize = 28;
    float scoreFontSize = 28;
    float tabSpacing = 12;
    float leftPadding = 14;
    Vec2 crownTabSize{56, 56};
    Vec2 nameTabSize{170, 60};
    Vec2 scoreTabSize{100, 60};
    Vec2 flagTabSize{56, 56};
    Vec2 pingTabSize{76, 60};
    float timerToCheck = 1;
};

// Reads "Datas/Ranking"; a missing or wrong value is logged and keeps its default.
RankingLook LoadLook() {
    RankingLook look;
    auto json = engine::Resources::LoadJson("Datas/Ranking");
    // Without a usable object the defaults stand as a whole.
    if (!json || !json->is_object()) return look;
    // The const matters: operator[] on a const object inserts nothing and is undefined for a
    // missing key, so each lookup below comes after a contains check.
    const nlohmann::json& data = *json;
    // The three helpers share one pattern: an absent key returns silently, and the field is
    // written only once the value has passed its type check.
    auto color = [&](const char* key, Color& field) {
        if (!data.contains(key)) return;
        if (auto c = ColorGradient::ColorFromJson(data[key]))
            field = *c;
        else
            engine::Log::Error("Datas/Ranking: \"{}\" is not a colour", key);
    };
    auto number = [&](const char* key, float& field) {
        if (!data.contains(key)) return;
        // True for integers as well, so 38 and 38.5 both pass.
        if (data[key].is_number())
            field = data[key].get<float>();
        else
            engine::Log::Error("Datas/Ranking: \"{}\" is not a number", key);
    };
    auto size = [&](const char* key, Vec2& field) {
        if (!data.contains(key)) return;
        const nlohmann::json& v = data[key];
        // Tested from left to right, so v[0] and v[1] are read only from an array of exactly two:
        // [468, 70] passes, [468] is logged.
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            field = {v[0].get<float>(), v[1].get<float>()};
        else
            engine::Log::Error("Datas/Ranking: \"{}\" is not a size [w, h]", key);
    };
    color("dimColor", look.dimColor);
    color("windowColor", look.windowColor);
    color("titleColor", look.titleColor);
    color("evenRankColor", look.evenRankColor);
    color("oddRankColor", look.oddRankColor);
    color("closeColor", look.closeColor);
    color("textColor", look.textColor);
    color("scoreColor", look.scoreColor);
    if (data.contains("title") && data["title"].is_string()) look.title = data["title"].get<std::string>();
    size("windowSize", look.windowSize);
    size("rowSize", look.rowSize);
    size("crownTabSize", look.crownTabSize);
    size("nameTabSize", look.nameTabSize);
    size("scoreTabSize", look.scoreTabSize);
    size("flagTabSize", look.flagTabSize);
    size("pingTabSize", look.pingTabSize);
    number("rowSpacing", look.rowSpacing);
    number("windowRaise", look.windowRaise);
    number("titleFontSize", look.titleFontSize);
    number("nameFontSize", look.nameFontSize);
    number("scoreFontSize", look.scoreFontSize);
    number("tabSpacing", look.tabSpacing);
    number("leftPadding", look.leftPadding);
    number("timerToCheck", look.timerToCheck);
    return look;
}

// A view object under `parent`, built inactive so its components get their settings before they are
// created, then switched on.
GameObject* View(const char* name, Transform* parent, Vec2 size, const std::function<void(GameObject&)>& fill) {
    // Anchored to the left middle of the parent; DefaultRow sets pivot and offset afterwards.
    GameObject* object = UIFactory::Element(name, parent, UIPlacement::At({0, 0.5f}, size));
    object->SetActive(false);
    // Runs before View returns, so the tab builders' lambdas can capture look by reference.
    fill(*object);
    object->SetActive(true);
    return object;
}

engine::UIImage* Picture(GameObject& parent, const char* name, UIPlacement placement) {
    GameObject* object = UIFactory::Element(name, &parent.GetTransform(), placement);
    auto* image = object->AddComponent<engine::UIImage>();
    // Keeps the picture from taking presses meant for what lies behind it.
    image->raycastTarget = false;
    return image;
}

engine::Text* Label(GameObject& parent, const char* name, float fontSize, Color color, engine::TextAlign align) {
    // Stretched over the whole tab and left without text until the view's Setup writes it.
    GameObject* label = UIFactory::Label(name, &parent.GetTransform(), UIPlacement::Stretch(), "", fontSize, color, align);
    return label->GetComponent<engine::Text>();
}

GameObject* CrownTab(Transform* parent, const RankingLook& look) {
    return View("CrownTab", parent, look.crownTabSize, [](GameObject& o) {
        auto* view = o.AddComponent<PlayerCrownPositionTabMB>();
        // Only the image is wired here; the crown paths keep the defaults of
        // PlayerCrownPositionTabMB, which must match the names in RegisterRankingSprites.
        view->crownImagePlaceholder = Picture(o, "Crown", UIPlacement::Stretch());
    });
}

GameObject* NameTab(Transform* parent, const RankingLook& look) {
    return View("NameTab", parent, look.nameTabSize, [&](GameObject& o) {
        o.AddComponent<PlayerNameTabMB>()->playerName =
            Label(o, "Name", look.nameFontSize, look.textColor, engine::TextAlign::Left);
    });
}

GameObject* ScoreTab(Transform* parent, const RankingLook& look) {
    return View("ScoreTab", parent, look.scoreTabSize, [&](GameObject& o) {
        o.AddComponent<PlayerScoreTabMB>()->scoreText =
            Label(o, "Score", look.scoreFontSize, look.scoreColor, engine::TextAlign::Right);
    });
}

GameObject* FlagTab(Transform* parent, const RankingLook& look) {
    return View("FakeFlagTab", parent, look.flagTabSize, [](GameObject& o) {
        auto* view = o.AddComponent<FakeFlagTabMB>();
        view->flagImage = Picture(o, "Flag", UIPlacement::Stretch());
        view->flagSprites = {"sprites/flag_arg.png", "sprites/flag_spain.png", "sprites/flag_usa.png"};
    });
}

GameObject* PingTab(Transform* parent, const RankingLook& look) {
    return View("FakePingTab", parent, look.pingTabSize, [&](GameObject& o) {
        auto* view = o.AddComponent<FakePingTabMB>();
        // Must be in place before Setup runs, because Setup copies it into the running timer to
        // make the first update draw.
        view->timerToCheck = look.timerToCheck;
        // Light and number hang from opposite edges and take 18 + 54 = 72 of the default 76 units.
        // Each offset is half the part's width, 9 inwards from the left and 27 inwards from the
        // right.
        engine::UIImage* light = Picture(o, "Light", UIPlacement::At({0, 0.5f}, {18, 18}, {9, 0}));
        light->sprite = "sprites/circle.png";
        view->pingColor = light;
        GameObject* text = UIFactory::Label("Ping", &o.GetTransform(), UIPlacement::At({1, 0.5f}, {54, 60}, {-27, 0}), "", 24,
                                            look.textColor, engine::TextAlign::Right, false);
        view->ping = text->GetComponent<engine::Text>();
    });
}

// A row's background panel, and the row component's own object.
GameObject* Row(const char* name, Transform* parent, const RankingLook& look) {
    // The even colour is only a start: TournamentRanking::InitPlayer recolours the background by
    // the row's place in the list.
    GameObject* row = UIFactory::Panel(name, parent, UIPlacement::At({0.5f, 0.5f}, look.rowSize), look.evenRankColor, 14);
    row->GetComponent<engine::UIImage>()->raycastTarget = false;
    return row;
}

// Places crown and name from the left, gives the score the remaining width, then hands the three
// views to DefaultRankingPlayer.
GameObject* DefaultRow(Transform* parent, const RankingLook& look) {
    GameObject* row = Row("DefaultRow", parent, look);
    auto* player = row->AddComponent<DefaultRankingPlayer>();
    player->background = row->GetComponent<engine::UIImage>();
    GameObject* crown = CrownTab(&row->GetTransform(), look);
    GameObject* name = NameTab(&row->GetTransform(), look);
    GameObject* score = ScoreTab(&row->GetTransform(), look);
    // x is the left edge of the next tab. By default the crown sits at 14, the name at 14 + 56 +
    // 12 = 82, and the loop ends with 82 + 170 + 12 = 264, where the score may begin.
    float x = look.leftPadding;
    for (GameObject* tab : {crown, name}) {
        auto* rect = tab->GetComponent<engine::RectTransform>();
        // With the pivot on the left edge, the position is that edge and not the tab's middle, so
        // x can be used as it is.
        rect->pivot = {0, 0.5f};
        rect->anchoredPosition = {x, 0};
        x += rect->sizeDelta.x + look.tabSpacing;
    }
    // The score hangs from the right edge, and its width is worked out here instead of taken from
    // scoreTabSize: by default 468 - 264 - 14 = 190, so it spans 264 to 454.
    auto* scoreRect = score->GetComponent<engine::RectTransform>();
    scoreRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    scoreRect->pivot = {1, 0.5f};
    scoreRect->anchoredPosition = {-look.leftPadding, 0};
    scoreRect->sizeDelta.x = look.rowSize.x - x - look.leftPadding;  // the rest of the row: long scores fit
    player->playerPositionTab = crown->GetComponent<PlayerCrownPositionTabMB>();
    player->playerNameTab = name->GetComponent<PlayerNameTabMB>();
    player->playerScoreTab = score->GetComponent<PlayerScoreTabMB>();
    return row;
}

// Only the layout numbers go in, because the columns are made later, by each RankingTab from its
// own template.
GameObject* CustomizableRow(Transform* parent, const RankingLook& look) {
    GameObject* row = Row("CustomizableRow", parent, look);
    auto* player = row->AddComponent<CustomizableRankingPlayer>();
    player->background = row->GetComponent<engine::UIImage>();
    player->leftPadding = look.leftPadding;
    player->tabSpacing = look.tabSpacing;
    return row;
}

// Puts the TournamentRanking component on the canvas itself and wires what it works with: the two
// row colours, the close button and the grid.
GameObject* Window(const RankingLook& look) {
    GameObject* canvas = UIFactory::Canvas("TournamentRanking", 50);
    Transform* root = &canvas->GetTransform();
    auto* ranking = canvas->AddComponent<TournamentRanking>();
    ranking->evenRankColor = look.evenRankColor;
    ranking->oddRankColor = look.oddRankColor;
    UIFactory::Panel("Dim", root, UIPlacement::Stretch(), look.dimColor);  // takes the presses meant for the screen below
    GameObject* card = UIFactory::Panel("Card", root, UIPlacement::At({0.5f, 0.5f}, look.windowSize, {0, look.windowRaise}),
                                        look.windowColor, 28);
    // The title is the window's width less 130, shifted by half of that plus 24. At 500 it spans
    // 24 to 394, short of the close button, which starts at 500 - 48 - 34 = 418.
    Transform* cardRoot = &card->GetTransform();
    // Left of the close button, so a long title never runs under it.
    UIFactory::Label("Title", cardRoot,
                     UIPlacement::At({0, 1}, {look.windowSize.x - 130, 90}, {(look.windowSize.x - 130) / 2 + 24, -56}),
                     look.title, look.titleFontSize, look.titleColor);
    GameObject* close =
        UIFactory::Button("CloseButton", cardRoot, UIPlacement::At({1, 1}, {68, 68}, {-48, -50}), "X", look.closeColor, 34);
    // A press calls CloseRanking, which asks the manager to close the window; nothing is destroyed
    // here.
    close->GetComponent<engine::Button>()->onClick.Add(engine::Callback<>::Bind(ranking, &TournamentRanking::CloseRanking));
    const float gridTop = 110;
    // Hangs from the top of the card, 110 units down, with no height of its own. By default 790 -
    // 110 = 680 units remain, and nine rows take 9 * 70 + 8 * 6 = 678.
    GameObject* grid =
        UIFactory::Element("PlayerGrid", cardRoot, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {look.rowSize.x, 0}, {0, -gridTop}});
    auto* layout = grid->AddComponent<engine::GridLayout>();
    // One cell is exactly as wide as the grid, which leaves room for a single column.
    layout->cellSize = look.rowSize;
    layout->spacing = {0, look.rowSpacing};
    // InitPlayer moves rows under this rect, so it has to be set before the first row arrives.
    ranking->playerGridContainer = grid->GetComponent<engine::RectTransform>();
    return canvas;
}

// The builder is a template argument, so each one gets its own factory function. look is captured
// by value because the factory is called after the caller's local is gone.
template <GameObject* (*Build)(Transform*, const RankingLook&)>
engine::TemplateFactory Factory(const RankingLook& look) {
    return [look](Transform* parent) { return Build(parent, look); };
}

}  // namespace

void RegisterRankingTemplates() {
    RegisterRankingSprites();
    const RankingLook look = LoadLook();
    // The parent is ignored: the window makes its own canvas.
    engine::Resources::RegisterTemplate("Ranking/Window", [look](Transform*) { return Window(look); });
    engine::Resources::RegisterTemplate("Ranking/DefaultRow", Factory<DefaultRow>(look));
    engine::Resources::RegisterTemplate("Ranking/CustomizableRow", Factory<CustomizableRow>(look));
    // The five tab paths must equal what the classes in ranking_tab.h return from
    // ResourcesTabPath, or SetupTab won't find its template.
    engine::Resources::RegisterTemplate("Ranking/CrownTab", Factory<CrownTab>(look));
    engine::Resources::RegisterTemplate("Ranking/NameTab", Factory<NameTab>(look));
    engine::Resources::RegisterTemplate("Ranking/ScoreTab", Factory<ScoreTab>(look));
    engine::Resources::RegisterTemplate("Ranking/FakeFlagTab", Factory<FlagTab>(look));
    engine::Resources::RegisterTemplate("Ranking/FakePingTab", Factory<PingTab>(look));
}
