// Renders the shop and the boosters offscreen and writes one PNG of each, for looking at them:
// shop_screenshots OUTPUT_FOLDER (run with SDL_VIDEODRIVER=offscreen). The shop talks to an in-process
// platform server, so its balance and results are the real ones.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screenshot.h"
#include "engine/window/window.h"
#include "gameplay/booster.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/player.h"
#include "gameplay/pool_object_manager.h"
#include "gameplay/scene/gameplay_scene.h"
#include "progress/game_data_manager.h"
#include "progress/online/health_manager.h"
#include "screens/indicator_controller.h"
#include "screens/shop_panel.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "sdk/pay/zenko_pay.h"
#include "tests/progress/support/progress_harness.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The static counter lasts for the whole run, so the server that main shares meets a new name for
// each picture: player1 for the first, player2 for the next.
std::string NextName() {
    static int players = 0;
    return "player" + std::to_string(++players);
}

// The request names the frame after the current one, which is the frame run on the next line, so
// it has to come first. Success needs both checks: the last written path must be this one, so an
// earlier picture cannot count, and no failure may be reported.
bool Shoot(progresstest::GameRun& game, const std::string& path) {
    engine::Screenshot::Request(path, engine::Time::FrameCount() + 1);
    game.H().Frame();
    const bool ok = engine::Screenshot::LastWritten() == path && !engine::Screenshot::LastFailed();
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

// Gives the run an offscreen window to render into. On failure it prints the reason and returns
// false, and the calling picture function gives up before creating anything to draw.
bool Window(progresstest::GameRun& game) {
    engine::WindowSettings window;
    window.surface = engine::WindowSurface::Offscreen;
    std::string error;
    if (engine::Window::Install(game.H().GetEngine(), window, &error)) return true;
    std::printf("no offscreen window: %s\n", error.c_str());
    return false;
}

// The shop over a plain screen, signed in as a player with `coins`; `stage` then acts on it.
bool ShopPicture(twofold_server::testing::TestServer& server, const std::string& path, int coins,
                 const std::function<void(progresstest::GameRun&, ShopPanel&)>& stage = {}) {
    const std::string token = server.AddPlayer(NextName(), coins);
    progresstest::GameRun game(server, token, coins);
    if (!Window(game)) return false;
    // This function loads no scene, so it makes the camera by hand.
    engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    ZenkoSDK::ZenkoSDKManager::Instance();
    game.LoadAtLogin();
    GameDataManager::Instance()->UpdateEXP(1250);
    engine::GameObject::Create("Energy")->AddComponent<HealthManager>()->currentHealth = 2;
    ShopPanel* shop = ShopPanel::Open();
    // The panel gets a frame and the pending work is settled before the stage runs, so a stage may
    // press buttons straight away.
    game.H().Frame();
    game.Settle();
    // Calling an empty std::function throws, and the plain shop picture passes no stage.
    if (stage) stage(game, *shop);
    // This time is added to whatever the stage ran itself: the success picture gets 0.15 + 0.4
    // seconds after its purchase has settled.
    game.H().Seconds(0.4f);
    game.Settle();
    return Shoot(game, path);
}

// The Gameplay scene on a quiet board with `stage` set on it.
bool GameplayPicture(twofold_server::testing::TestServer& server, const std::string& path,
                     const std::function<void(progresstest::GameRun&)>& stage) {
    progresstest::GameRun game(server, server.AddPlayer(NextName(), 10), 10);
    if (!Window(game)) return false;
    // The build list is reached through static calls and this function runs several times in one
    // process, so the list is emptied before the same names are registered again.
    engine::SceneManager::ClearBuildList();
    // These scenes have empty builders; only Gameplay is built for real.
    for (const char* name : {"Login", "Init", "Menu"}) engine::SceneManager::Register(name, [](engine::Scene&) {});
    engine::SceneManager::Register("Gameplay", BuildGameplayScene);
    engine::SceneManager::LoadScene("Gameplay");
    game.H().Seconds(2.5f);
    // Unlike in ShopPicture, no time passes after the stage except the single frame in Shoot, so a
    // stage must run the frames its effect needs.
    stage(game);
    return Shoot(game, path);
}

// Puts the same amounts, 2 and 3, into the manager and the game data before the press, so both
// agree that the booster is in stock. It needs a live BoostersManager, hence its use from stages,
// after the scene has loaded.
void Equip(BoostersManager::BoosterTypesMM type) {
    BoostersManager* boosters = BoostersManager::Instance();
    boosters->boostersAmount = {2, 3};
    GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Bomb, 2);
    GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Thunder, 3);
    boosters->OnBoosterPressed(type);
}

}  // namespace

// The &= operator does not short-circuit, so one failed picture leaves the later ones to be tried
// and only turns the exit code to 1.
int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    twofold_server::testing::TestServer server;
    bool ok = true;
    ok &= ShopPicture(server, out + "/shop_panel.png", 1234);
    ok &= ShopPicture(server, out + "/shop_confirmation.png", 40,
                      [](auto&, ShopPanel& shop) { shop.indicators->BuyBoosterBomb(); });
    ok &= ShopPicture(server, out + "/shop_confirmation_waiting.png", 40, [](auto& game, ShopPanel& shop) {
        shop.indicators->BuyBoosterThunder();
        // The popup is reached through a static pointer, so the buy press has to come first. The
        // status is set directly and Confirm is not called, which holds the waiting look for the
        // picture.
        ZenkoSDK::ZenkoPay::CurrentConfirmationPopup->UpdateStatus(ZenkoSDK::TransactionStatus::Waiting);
        (void)game;
    });
    ok &= ShopPicture(server, out + "/shop_purchase_success.png", 40, [](auto& game, ShopPanel& shop) {
        shop.indicators->BuyBoosterBomb();
        ZenkoSDK::ZenkoPay::CurrentConfirmationPopup->Confirm();
        game.Settle();
        game.H().Seconds(0.15f);
    });
    // Takes the same path as the success picture, with 14 coins instead of 40 and the other
    // booster. Nothing here forces the result; it comes from confirming.
    ok &= ShopPicture(server, out + "/shop_purchase_insufficient.png", 14, [](auto& game, ShopPanel& shop) {
        shop.indicators->BuyBoosterThunder();
        ZenkoSDK::ZenkoPay::CurrentConfirmationPopup->Confirm();
        game.Settle();
    });
    ok &= GameplayPicture(server, out + "/bomb_in_launcher.png", [](auto& game) {
        Equip(BoostersManager::BoosterTypesMM::Bomb);
        game.H().Seconds(0.3f);
    });
    ok &= GameplayPicture(server, out + "/heart_in_launcher.png", [](auto& game) {
        Equip(BoostersManager::BoosterTypesMM::Heart);
        game.H().Seconds(0.3f);
    });
    ok &= GameplayPicture(server, out + "/heart_hit.png", [](auto& game) {
        GameplayManager& manager = *GameplayManager::Instance();
        Player& player = *manager.player;
        Cube* target =
            PoolObjectManager::Instance()->GetCubeFromPool({0, 0.5f, 3.5f}, engine::QuatIdentity(), nullptr, 512, false);
        target->AlreadySpawned();
        manager.AddCube(target);
        Equip(BoostersManager::BoosterTypesMM::Heart);
        game.H().Frames(3);
        // The loop below ends when the target's number stops being 512 or after 120 frames, so a
        // shot that misses cannot hang the run.
        player.OnRelease();
        // Until just after the hit, while the effect is bright.
        for (int i = 0; i < 120 && target->Number() == 512; ++i) game.H().Frame();
        // With the frame in Shoot, the picture shows the third frame after the number changed.
        game.H().Frames(2);
    });
    return ok ? 0 : 1;
}
