/*
 * Builds the login scene in code: the SDK manager, then a root object holding the login manager
 * and its canvas with the backdrop and three panels. The root stays inactive until the manager's
 * fields are filled, and its activation starts the login. From then on the manager decides which
 * panel shows, and the buttons only call back into it. The SDK manager has to come first, since
 * the login manager uses its instance without a null check.
 */
#include "sdk/login/login_scene.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/login/process_deep_link_mngr.h"
#include "sdk/manager/sdk_setup.h"
#include "sdk/manager/sdk_ui.h"
#include "sdk/manager/transform_rotater.h"
#include "sdk/manager/zenko_sdk_manager.h"

namespace {

using engine::Vec2;
using ZenkoSDK::ProcessDeepLinkMngr;
namespace ui = ZenkoSDK::ui;
namespace colors = ZenkoSDK::ui::colors;

constexpr int kLoginCanvasSortOrder = 50;  // over the game's canvases, under the SDK's popups
const Vec2 kPanelSize{460, 340};
const Vec2 kPanelOffset{0, -70};

void BuildSdkManager() {
    // Keeps a manager that exists already, so building this scene again adds no second one.
    if (engine::FindAnyComponent<ZenkoSDK::ZenkoSDKManager>(true)) return;
    auto* object = engine::GameObject::Create("ZenkoSDKManager");
    auto* canvasObject = engine::GameObject::Create("ZenkoCanvas", &object->GetTransform());
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    // Above kLoginCanvasSortOrder, so that popups cover the login panels.
    canvas->sortOrder = 100;
    auto* manager = object->AddComponent<ZenkoSDK::ZenkoSDKManager>();
    manager->ZenkoCanvas = canvas;
}

// A number cube of the game, tilted, as decoration behind the title.
void Cube(engine::Transform& parent, const char* number, Vec2 anchor, Vec2 offset, float size, const engine::Color& color,
          float tilt) {
    auto* cube = ui::Rect(std::string("Cube") + number, parent, anchor, {size, size}, offset);
    ui::AddImage(*cube, color, size * 0.2f);
    cube->GetTransform().SetLocalEulerAngles({0, 0, tilt});
    auto* label = ui::Fill("Number", cube->GetTransform());
    // The digit takes half the cube's side, 48 for the cube of 96, so both scale together.
    ui::AddText(*label, number, size * 0.5f, colors::Card, true);
}

void Backdrop(engine::Transform& canvas) {
    auto* sky = ui::Fill("Background", canvas);
    ui::AddImage(*sky, colors::Sky);
    // The offset of 85 is half the height of 170, which rests a rectangle placed by its centre on
    // the canvas's lower edge.
    auto* ground = ui::Rect("Horizon", canvas, {0.5f, 0}, {540, 170}, {0, 85});
    ui::AddImage(*ground, colors::SkyLight);
    Cube(canvas, "2", {0.5f, 1}, {-150, -130}, 86, colors::Gold, -12);
    Cube(canvas, "4", {0.5f, 1}, {0, -112}, 96, colors::Red, 4);
    Cube(canvas, "8", {0.5f, 1}, {150, -136}, 86, colors::Blue, 14);
    auto* title = ui::Rect("Title", canvas, {0.5f, 1}, {500, 80}, {0, -250});
    ui::AddText(*title, "TWOFOLD", 68, colors::Card, true);
    auto* tagline = ui::Rect("Tagline", canvas, {0.5f, 1}, {500, 32}, {0, -302});
    ui::AddText(*tagline, "Merge the cubes, open the door", 22, engine::Color(1, 1, 1, 0.9f));
    auto* version = ui::Rect("Version", canvas, {0.5f, 0}, {400, 24}, {0, 28});
    ui::AddText(*version, "version " + engine::Application::Version(), 16, colors::InkSoft);
}

// The returned object fills the canvas and is what the manager switches on and off; the visible
// card is its child. The three panels share this layout, and callers add their own spinner or
// button to the card.
engine::GameObject* Panel(const char* name, engine::Transform& canvas, const char* title, const char* line1, const char* line2) {
    auto* panel = ui::Fill(name, canvas);
    auto* card = ui::Card("Card", panel->GetTransform(), kPanelSize, kPanelOffset);
    auto& c = card->GetTransform();
    auto* heading = ui::Rect("Heading", c, {0.5f, 1}, {420, 46}, {0, -64});
    ui::AddText(*heading, title, 34, colors::Ink, true);
    auto* first = ui::Rect("Line1", c, {0.5f, 1}, {420, 30}, {0, -116});
    ui::AddText(*first, line1, 20, colors::InkSoft);
    auto* second = ui::Rect("Line2", c, {0.5f, 1}, {420, 30}, {0, -144});
    ui::AddText(*second, line2, 20, colors::InkSoft);
    return panel;
}

// Works only for objects made by Panel: the child is found by the name "Card" and used without a
// null check, so a rename has to be made in both places.
engine::Transform& CardOf(engine::GameObject* panel) { return panel->GetTransform().Find("Card")->Owner().GetTransform(); }

}  // namespace

void BuildLoginScene(engine::Scene&) {
    BuildSdkManager();

    // Built inactive so the manager sees its panels when it wakes up at activation.
    auto* root = engine::GameObject::Create("ProcessDeepLinkMngr");
    root->SetActive(false);
    auto* canvasObject = engine::GameObject::Create("LoginCanvas", &root->GetTransform());
    canvasObject->AddComponent<engine::Canvas>()->sortOrder = kLoginCanvasSortOrder;
    auto& canvas = canvasObject->GetTransform();
    Backdrop(canvas);

    auto* manager = root->AddComponent<ProcessDeepLinkMngr>();
    // The buttons hold this handle instead of the bare pointer, and a click after the manager is
    // gone does nothing.
    engine::Handle<ProcessDeepLinkMngr> self(manager);

    auto* init = Panel("InitPanel", canvas, "Signing in", "Connecting to your Zenko account.", "This takes a moment.");
    // Goes into the card, not the panel, so it moves along when kPanelOffset changes.
    auto* spinner = ui::Rect("Spinner", CardOf(init), {0.5f, 0}, {64, 64}, {0, 76});
    ui::AddImage(*spinner, colors::Blue, 0, "ui/spinner.png");
    spinner->AddComponent<ZenkoSDK::TransformRotater>()->Speed = 240;

    auto* connect = Panel("ConnectWithZenkoPanel", canvas, "Play with Zenko", "Sign in through the Zenko app",
                          "to keep your coins and progress.");
    ui::PillButton("OpenZenko", CardOf(connect), {0.5f, 0}, {320, 80}, {0, 76}, "Open Zenko", colors::Gold, colors::Ink, [self] {
        if (self) self->ConnectWithZenkoButton();
    });

    auto* download =
        Panel("DownloadPanel", canvas, "Get the Zenko app", "Twofold keeps your progress", "with your Zenko account.");
    ui::PillButton("DownloadZenko", CardOf(download), {0.5f, 0}, {320, 80}, {0, 76}, "Download Zenko", colors::Blue, colors::Card,
                   [self] {
                       if (self) self->DownloadButton();
                   });

    // Development builds with a preset token get a shortcut past the launcher.
    const std::string& preset = ZenkoSDK::PresetAccessToken();
    if (engine::Application::IsDevelopmentBuild() && !preset.empty()) {
        // Attached to the panel itself, below the card. Measured from the centre, the card ends at
        // -70 - 170 = -240 and the button starts at -300 + 28 = -272, which leaves a gap of 32.
        // Changing kPanelSize or kPanelOffset means checking this again.
        for (auto* panel : {connect, download})
            ui::PillButton("TestAccount", panel->GetTransform(), {0.5f, 0.5f}, {260, 56}, {0, -300}, "Use test account",
                           colors::Card, colors::Blue, [self] {
                               if (self) self->onLogin();
                           });
    }

    // Has to happen before SetActive(true): the manager's OnCreate picks a panel at once through
    // these fields, and an empty handle would be skipped silently, leaving that panel as it was
    // built.
    manager->InitPanel = init;
    manager->ConnectWithZenkoPanel = connect;
    manager->DownloadPanel = download;
    manager->LoginCanvas = canvasObject;
    // Read by onLogin, which the test account button calls.
    manager->_accessToken = preset;
    root->SetActive(true);
}
