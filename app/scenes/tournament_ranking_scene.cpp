/*
 * Puts together a development scene for trying the ranking window by hand. The ranking templates
 * are registered before any object is created; then come the camera, the ranking manager and the
 * test component, and last a canvas with a row of buttons. Each button is bound to a method of
 * that one test component, so the component has to exist before the row is built.
 */
#include "app/scenes/tournament_ranking_scene.h"

#include "app/scenes/test_buttons.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"
#include "screens/ranking/ranking_templates.h"
#include "screens/ranking/tournament_ranking_manager.h"
#include "screens/ranking/tournament_ranking_test.h"

using engine::Color;
using engine::UIFactory;
using engine::UIPlacement;

void BuildTournamentRankingScene(engine::Scene&) {
    RegisterRankingTemplates();
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->skyTopColor = Color::FromHex(0x2B3A67);
    camera->skyBottomColor = Color::FromHex(0x8E7CC3);

    engine::GameObject::Create("TournamentRankingManager")->AddComponent<TournamentRankingManager>();
    auto* test = engine::GameObject::Create("TournamentRankingTest")->AddComponent<TournamentRankingTest>();

    // Above the window's canvas, so the buttons stay usable while a window is open.
    engine::GameObject* canvas = UIFactory::Canvas("RankingTestCanvas", 60);
    engine::Transform* root = &canvas->GetTransform();
    using Test = TournamentRankingTest;
    // The empty braces take the default row: 120 wide with a gap of 8 makes a step of 128, so the
    // four centres lie at -192, -64, 64 and 192 from the middle.
    AddTestButtons<Test>(root, test, {},
                         {{"DefaultButton", "4 ROWS", 0x3CC47C, &Test::OnDefaultShowRankingManagerHandler},
                          {"TwoTabsButton", "2 TABS", 0x3C8DDE, &Test::OnCustomizableTwoShowRankingManagerHandler},
                          {"FourTabsButton", "4 TABS", 0x8E5BD6, &Test::OnCustomizableThreeShowRankingManagerHandler},
                          {"CloseTestButton", "CLOSE", 0xE8334F, &Test::OnCloseRankingManagerHandler}});
}
