/*
 * Creates the debug menu's object tree in code and wires its buttons to DebugMenu, DebugGeneric
 * and CheatingController. BuildDebugOverlay reads the settings into an OverlayStyle, makes an
 * inactive root, then adds the open button, the panel and its three pages, storing the objects in
 * the menu's fields as it goes. The camera and generic builders place most controls on a shared
 * grid through Cell. The root is activated last, once the fields are filled and the panel is
 * hidden. DebugOverlayEnabled is a separate check that BuildDebugOverlay does not repeat, so it is
 * up to the caller to ask first.
 */
#include "gameplay/debug/debug_overlay.h"

// Sections: settings, small builders, the frame (button, panel, main page), the camera page, the
// generic page.

#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/color_pallette_manager.h"
#include "gameplay/debug/debug_generic.h"
#include "gameplay/player.h"
#include "gameplay/scene/scene_json.h"
#include "services/debug/cheating_controller.h"
#include "services/debug/debug_menu.h"

#include <fmt/format.h>

#include <string>

namespace {

using engine::Color;
using engine::GameObject;
using engine::UIFactory;
using engine::UIPlacement;
using engine::Vec2;

const char* const SETTINGS = "Datas/DebugMenu";

struct OverlayStyle {
    Color panel;
    Color button;
    Color accent;
    Color text;
    // Six digits reach at most 999999, well inside int32_t. A limit of ten would let in numbers
    // above 2147483647, which the generic page's parser turns down.
    int maxCubeDigits = 6;
};

Vec2 Vec2From(const SceneJson& s, const std::string& key, Vec2 fallback) {
    const std::vector<float> v = s.Floats(key);
    // The pair is taken whole or not at all: a list of one or three numbers gives the fallback for
    // both x and y.
    return v.size() == 2 ? Vec2{v[0], v[1]} : fallback;
}

// Each key falls back on its own, so an asset may give just "position" and keep the default anchor
// and size. Only anchorMin is read from the fallback, which suits the single-point placements both
// callers pass.
UIPlacement PlacementFrom(const SceneJson& s, UIPlacement fallback) {
    return UIPlacement::At(Vec2From(s, "anchor", fallback.anchorMin), Vec2From(s, "size", fallback.size),
                           Vec2From(s, "position", fallback.position));
}

// ---------------------------------------------------------------------------------------------------
// Small builders

engine::Button* AddButton(const std::string& name, engine::Transform* parent, const UIPlacement& at, const std::string& text,
                          Color color, const OverlayStyle& style, float fontSize = 22) {
    GameObject* object = UIFactory::Button(name, parent, at, text, color, fontSize, style.text);
    return object->GetComponent<engine::Button>();
}

template <typename T>
void OnClick(engine::Button* button, T* target, void (T::*method)()) {
    // Adding does not replace earlier listeners, which lets one button run several methods, as the
    // camera page's Save does.
    button->onClick.Add(engine::Callback<>::Bind(target, method));
}

engine::Text* AddLabel(const std::string& name, engine::Transform* parent, const UIPlacement& at, const std::string& text,
                       float fontSize, Color color, engine::TextAlign align = engine::TextAlign::Center) {
    return UIFactory::Label(name, parent, at, text, fontSize, color, align)->GetComponent<engine::Text>();
}

// A page inside the panel: fills it below the title row and fades in through its canvas group.
GameObject* Page(const std::string& name, engine::Transform* panel) {
    GameObject* page = UIFactory::Element(name, panel, UIPlacement::Stretch());
    page->AddComponent<engine::CanvasGroup>();
    // A page starts hidden, so the caller has to hand it to the menu, which keeps the reference
    // needed to show it.
    page->SetActive(false);
    return page;
}

// Row y positions from the top of a page, canvas units.
float Row(int index) { return -96.0f - 52.0f * static_cast<float>(index); }

// Places a control in a row shared equally by `columns` controls, where a width of 0 means the
// column's share less an 8 unit gap. Cell(1, 2, 6) has 80 units per column, so it is 72 wide at x
// = -240 + 80 * 2.5 = -40 and y = -148. Rows are 52 apart and cells 44 high, which leaves the same
// gap of 8 between rows.
UIPlacement Cell(int row, int column, int columns, float width = 0) {
    // The grid width is fixed and does not follow the panel size in the asset. In the default
    // panel of 520 it leaves a margin of 20 on both sides.
    const float panelWidth = 480;
    const float w = width > 0 ? width : panelWidth / static_cast<float>(columns) - 8;
    const float x = -panelWidth * 0.5f + panelWidth / static_cast<float>(columns) * (static_cast<float>(column) + 0.5f);
    return UIPlacement::At({0.5f, 1}, {w, 44}, {x, Row(row)});
}

// ---------------------------------------------------------------------------------------------------
// The camera page

void BuildCameraPage(DebugMenu* menu, engine::Transform* page, const OverlayStyle& style) {
    using Held = DebugMenu::HeldAction;
    // Title and value share a row without overlapping: the title covers x from -240 to -10 and the
    // value from -10 to 240.
    auto heading = [&](const char* name, int row, const char* text) {
        AddLabel(name, page, UIPlacement::At({0.5f, 1}, {230, 40}, {-125, Row(row)}), text, 24, style.text,
                 engine::TextAlign::Left);
    };
    auto value = [&](const char* name, int row) {
        return AddLabel(name, page, UIPlacement::At({0.5f, 1}, {250, 40}, {115, Row(row)}), "", 22, style.accent,
                        engine::TextAlign::Right);
    };
    heading("PositionTitle", 0, "Position");
    // The value labels start empty; the menu gets the pointers so that it can fill in the text.
    menu->Position = value("Position", 0);
    heading("RotationTitle", 2, "Rotation");
    menu->Rotation = value("Rotation", 2);
    heading("FovTitle", 4, "Field of view");
    menu->Fov = value("Fov", 4);

    // The held controls: a row of buttons under each heading.
    struct HeldButton {
        const char* name;
        const char* text;
        // `columns` is how many buttons share the row, so it must change in every entry of that
        // row when one is added or removed.
        int row, column, columns;
        Held action;
        // Tells apart buttons with the same action: 1 to 6 for Move and 1 to 4 for Rotate. Each
        // zoom direction has its own action, so it passes 0.
        int movement;
    };
    // Row and column decide where a button goes, not its place in this list. The movement numbers
    // are handed to the menu as they are, so they must agree with what DebugMenu expects.
    const HeldButton heldButtons[] = {
        {"Up", "Up", 1, 0, 6, Held::Move, 1},
        {"Right", "Right", 1, 1, 6, Held::Move, 2},
        {"Down", "Down", 1, 2, 6, Held::Move, 3},
        {"Left", "Left", 1, 3, 6, Held::Move, 4},
        {"Forward", "Fwd", 1, 4, 6, Held::Move, 5},
        {"Back", "Back", 1, 5, 6, Held::Move, 6},
        {"TurnLeft", "Yaw -", 3, 0, 4, Held::Rotate, 1},
        {"TiltDown", "Pitch +", 3, 1, 4, Held::Rotate, 2},
        {"TurnRight", "Yaw +", 3, 2, 4, Held::Rotate, 3},
        {"TiltUp", "Pitch -", 3, 3, 4, Held::Rotate, 4},
        {"ZoomIn", "Zoom in", 5, 0, 2, Held::ZoomIn, 0},
        {"ZoomOut", "Zoom out", 5, 1, 2, Held::ZoomOut, 0},
    };
    // These buttons are registered with the menu together with their action instead of getting a
    // click listener, because they act while held.
    for (const HeldButton& b : heldButtons)
        menu->AddHeldControl(AddButton(b.name, page, Cell(b.row, b.column, b.columns), b.text, style.button, style), b.action,
                             b.movement);

    OnClick(AddButton("ResetPosition", page, Cell(6, 0, 3), "Reset pos", style.accent, style), menu, &DebugMenu::ResetPosition);
    OnClick(AddButton("ResetRotation", page, Cell(6, 1, 3), "Reset rot", style.accent, style), menu, &DebugMenu::ResetRotation);
    OnClick(AddButton("ResetFov", page, Cell(6, 2, 3), "Reset fov", style.accent, style), menu, &DebugMenu::ResetFov);
    OnClick(AddButton("Copy", page, Cell(7, 0, 3), "Copy", style.button, style), menu, &DebugMenu::CopyData);
    OnClick(AddButton("Paste", page, Cell(7, 1, 3), "Paste", style.button, style), menu, &DebugMenu::PasteData);
    // One press stores all three camera values, through three listeners on the same button.
    engine::Button* save = AddButton("Save", page, Cell(7, 2, 3), "Save", style.button, style);
    OnClick(save, menu, &DebugMenu::SaveCameraPosition);
    OnClick(save, menu, &DebugMenu::SaveCameraRotation);
    OnClick(save, menu, &DebugMenu::SaveCameraFOV);
}

// ---------------------------------------------------------------------------------------------------
// The generic page

std::vector<ColorPallette> LoadPalettes() {
    std::vector<ColorPallette> out;
    // A missing asset becomes an empty object, so the result is an empty list and the page is
    // built without palette buttons.
    const nlohmann::json data = engine::Resources::LoadJson("Datas/Palettes").value_or(nlohmann::json::object());
    if (!data.contains("palettes") || !data["palettes"].is_array()) return out;
    // Entries that do not parse are skipped and the later ones move up: if the second of three is
    // bad, the third gets index 1. Button indices therefore refer to this list and not to the
    // asset's array.
    for (const auto& entry : data["palettes"])
        if (auto palette = ColorPallette::FromJson(entry)) out.push_back(*palette);
    return out;
}

void BuildGenericPage(GameObject* pageObject, const DebugOverlayTargets& targets, const OverlayStyle& style) {
    engine::Transform* page = &pageObject->GetTransform();
    // The component has to exist before the buttons below, since their callbacks bind to it. Its
    // palettes are loaded first too, because their count decides how many rows the palette buttons
    // take.
    auto* generic = pageObject->AddComponent<DebugGeneric>();
    generic->player = targets.player;
    generic->boostersManager = targets.boostersManager;
    generic->pallettes = LoadPalettes();
    auto* cheat = pageObject->AddComponent<CheatingController>();

    OnClick(AddButton("ClearData", page, Cell(0, 0, 2), "Clear data", style.accent, style), generic,
            &DebugGeneric::ResetPrefsHandler);
    OnClick(AddButton("Reload", page, Cell(0, 1, 2), "Reload scene", style.button, style), generic,
            &DebugGeneric::ReloadSceneHandler);
    OnClick(AddButton("PreviousLevel", page, Cell(1, 0, 2), "Previous level", style.button, style), generic,
            &DebugGeneric::PreviousLevelHandler);
    OnClick(AddButton("NextLevel", page, Cell(1, 1, 2), "Next level", style.button, style), generic,
            &DebugGeneric::NextLevelHandler);

    const ColorPalletteManager* palettes = ColorPalletteManager::Instance();
    // The label starts with the manager's ogPalette, or "-" without a manager;
    // ChangePalletteHandler rewrites it later with the same prefix.
    generic->currentPalette =
        AddLabel("CurrentPalette", page, Cell(2, 0, 1),
                 "current palette: " + (palettes ? palettes->ogPalette.name : std::string("-")), 22, style.accent);
    // Between one and four buttons share a row: two palettes get half the width each, seven get a
    // quarter each and wrap to a second row.
    const int paletteColumns = std::max(1, std::min(static_cast<int>(generic->pallettes.size()), 4));
    for (size_t i = 0; i < generic->pallettes.size(); ++i) {
        const int index = static_cast<int>(i);
        // Rows 0 to 2 are taken, so palettes start at row 3. Palette 5 lands in row 3 + 5 / 4 = 4,
        // column 1.
        engine::Button* b = AddButton(fmt::format("Palette {}", i), page, Cell(3 + index / 4, index % 4, paletteColumns),
                                      generic->pallettes[i].name, style.button, style, 20);
        // The callback keeps a handle, tested at each click, and its own copy of the index.
        engine::Handle<DebugGeneric> target(generic);
        b->onClick.Add(engine::Callback<>::Make(b, "palette", [target, index] {
            if (target) target->ChangePalletteHandler(index);
        }));
    }
    // First row below the palettes, with the division rounded up: no palettes give 3, four give 4
    // and five give 5. Everything further down is placed relative to it.
    const int after = 3 + (static_cast<int>(generic->pallettes.size()) + 3) / 4;

    using Type = BoostersManager::BoosterTypesMM;
    for (const auto& [name, text, type] :
         {std::tuple{"AddBomb", "+1 bomb", Type::Bomb}, std::tuple{"AddHeart", "+1 heart", Type::Heart}}) {
        engine::Button* b = AddButton(name, page, Cell(after, type == Type::Bomb ? 0 : 1, 2), text, style.button, style);
        engine::Handle<DebugGeneric> target(generic);
        // `type = type` makes a copy because a C++17 lambda cannot capture a structured binding by
        // name.
        b->onClick.Add(engine::Callback<>::Make(b, "booster", [target, type = type] {
            if (target) target->AddBoostHandler(type);
        }));
    }
    OnClick(AddButton("ClosePopups", page, Cell(after + 1, 0, 2), "Close popups", style.button, style), generic,
            &DebugGeneric::CloseAllPopups);
    OnClick(AddButton("Cheat", page, Cell(after + 1, 1, 2), "Cheat", style.accent, style), cheat, &CheatingController::Cheat);

    // The cube number: typed on a keypad (a phone has no keyboard here), then set on the launcher.
    const int keypadRow = after + 2;
    AddLabel("CubeTitle", page, UIPlacement::At({0.5f, 1}, {150, 40}, {-165, Row(keypadRow)}), "Cube", 24, style.text,
             engine::TextAlign::Left);
    GameObject* field = UIFactory::Panel("CubeField", page, UIPlacement::At({0.5f, 1}, {170, 44}, {-10, Row(keypadRow)}),
                                         Color(1, 1, 1, 0.12f), 8);
    // This label's text is the typed number itself: the keys edit it and ChangeCubeHandler parses
    // it, so there is no second copy to keep in step.
    generic->cubeInputField = AddLabel("Text", &field->GetTransform(), UIPlacement::Stretch(), "", 26, style.text);
    OnClick(
        AddButton("SetCube", page, UIPlacement::At({0.5f, 1}, {136, 44}, {172, Row(keypadRow)}), "Set cube", style.accent, style),
        generic, &DebugGeneric::ChangeCubeHandler);
    const int maxDigits = style.maxCubeDigits;
    engine::Handle<engine::Text> fieldText(generic->cubeInputField.Get());
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "<"};
    for (int k = 0; k < 11; ++k) {
        const std::string key = keys[k];
        // Six keys fit in a row, so 1 to 6 fill the first and 7, 8, 9, 0 and "<" the second. Key
        // "9" has k = 8, giving row keypadRow + 2, column 2.
        engine::Button* b = AddButton("Key " + key, page, Cell(keypadRow + 1 + k / 6, k % 6, 6), key, style.button, style, 24);
        b->onClick.Add(engine::Callback<>::Make(b, "key", [fieldText, key, maxDigits] {
            if (!fieldText) return;
            std::string& text = fieldText->text;
            // Erasing still works at the digit limit, and on an empty field it does nothing
            // because pop_back needs a character.
            if (key == "<") {
                if (!text.empty()) text.pop_back();
            } else if (static_cast<int>(text.size()) < maxDigits) {
                // Only digits can be typed, so the number is never negative. Leading zeros count
                // towards the limit: "007" uses three places and parses as 7.
                text += key;
            }
        }));
    }
}

}  // namespace

bool DebugOverlayEnabled() {
    // Tested first, so other builds return without loading the asset.
    if (!engine::Application::IsDevelopmentBuild()) return false;
    const nlohmann::json data = engine::Resources::LoadJson(SETTINGS).value_or(nlohmann::json::object());
    // A missing asset or a missing key leaves the overlay on; turning it off takes an explicit
    // false.
    return data.value("enabled", true);
}

DebugMenu* BuildDebugOverlay(const DebugOverlayTargets& targets) {
    // Each setting read below has a default, so the overlay can be built without the asset.
    const nlohmann::json data = engine::Resources::LoadJson(SETTINGS).value_or(nlohmann::json::object());
    const SceneJson s(data, SETTINGS);
    OverlayStyle style;
    style.panel = s.Color("panelColor", Color(0.1f, 0.11f, 0.17f, 0.9f));
    style.button = s.Color("buttonColor", Color::FromHex(0x3D5A80));
    style.accent = s.Color("accentColor", Color::FromHex(0xEE6C4D));
    style.text = s.Color("textColor", Color(1, 1, 1, 1));
    style.maxCubeDigits = s.Int("maxCubeDigits", 6);

    GameObject* root = UIFactory::Canvas("DebugMenu", s.Int("sortOrder", 150));
    // Kept inactive while components are added and fields filled, so the half-built menu is not
    // shown.
    root->SetActive(false);
    engine::Transform* r = &root->GetTransform();
    auto* menu = root->AddComponent<DebugMenu>();
    menu->player = targets.player.Get();

    const UIPlacement buttonAt = PlacementFrom(s.Child("debugButton"), UIPlacement::At({1, 1}, {64, 64}, {-42, -200}));
    engine::Button* open = AddButton("DebugButton", r, buttonAt, "DBG", Color(0, 0, 0, 0.35f), style, 18);
    OnClick(open, menu, &DebugMenu::OpenDebug);
    menu->debugButton = &open->Owner();

    GameObject* panel = UIFactory::Panel(
        "DebugContainers", r, PlacementFrom(s.Child("panel"), UIPlacement::At({0.5f, 0}, {520, 640}, {0, 340})), style.panel, 18);
    menu->debugContainers = panel;
    engine::Transform* p = &panel->GetTransform();
    // The title row ends 68 units below the panel's top, just above the first grid row, which
    // begins at 74.
    AddLabel("Title", p, UIPlacement::At({0.5f, 1}, {300, 50}, {0, -40}), "Debug", 30, style.text);
    const UIPlacement corner = UIPlacement::At({1, 1}, {56, 56}, {-40, -40});
    engine::Button* close = AddButton("CloseButton", p, corner, "X", style.accent, style, 26);
    OnClick(close, menu, &DebugMenu::CloseDebug);
    menu->closeButton = &close->Owner();
    engine::Button* back = AddButton("BackButton", p, UIPlacement::At({0, 1}, {56, 56}, {40, -40}), "<", style.button, style, 26);
    OnClick(back, menu, &DebugMenu::BackDebug);
    menu->backButton = &back->Owner();

    GameObject* options = Page("Options", p);
    menu->debugOptionsContainer = options;
    OnClick(AddButton("CameraPage", &options->GetTransform(), UIPlacement::At({0.5f, 1}, {360, 80}, {0, -150}), "Camera",
                      style.button, style, 30),
            menu, &DebugMenu::OpenCameraDebugHandler);
    OnClick(AddButton("GenericPage", &options->GetTransform(), UIPlacement::At({0.5f, 1}, {360, 80}, {0, -250}), "Generic",
                      style.button, style, 30),
            menu, &DebugMenu::OpenGenericDebugHandler);

    GameObject* camera = Page("Camera", p);
    menu->cameraDebug = camera;
    BuildCameraPage(menu, &camera->GetTransform(), style);
    GameObject* generic = Page("Generic", p);
    menu->genericDebug = generic;
    BuildGenericPage(generic, targets, style);

    auto* anim = panel->AddComponent<engine::Animator>();
    anim->SetUpdateMode(engine::TimeMode::Unscaled);  // the menu works while the game is paused
    // The menu gets the animator only if its controller loads.
    if (anim->LoadController("Animations/DebugMenu")) menu->anim = anim;

    // Sets the closed state before the root is switched on, so at first only the small debug
    // button shows.
    back->Owner().SetActive(false);
    close->Owner().SetActive(false);
    panel->SetActive(false);
    root->SetActive(true);
    return menu;
}
