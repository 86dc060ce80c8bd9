// The shop headless: one 60 Hz frame with the shop panel open, and a coin purchase's work on the game's
// side against the in-process platform server (the popup, the confirm, and the frames in which the
// platform's two answers are handled: the credit, the result popup and the status), network waits left out.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "platform/http/http_client.h"
#include "progress/online/coin_balance.h"
#include "screens/indicator_controller.h"
#include "screens/shop_panel.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "sdk/pay/zenko_pay.h"
#include "tests/progress/support/progress_harness.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void BM_FrameWithShopOpen(benchmark::State& state) {
    twofold_server::testing::TestServer server;
    progresstest::GameRun game(server, server.AddPlayer("frame", 100), 100);
    ZenkoSDK::ZenkoSDKManager::Instance();
    game.LoadAtLogin();
    ShopPanel::Open();
    game.H().Frames(5);
    game.Settle();
    for (auto _ : state) game.H().Frame();
}
BENCHMARK(BM_FrameWithShopOpen)->Unit(benchmark::kMicrosecond);

void BM_PurchaseClientSide(benchmark::State& state) {
    twofold_server::testing::TestServer server;
    progresstest::GameRun game(server, server.AddPlayer("buyer", 1000000), 1000000);
    ZenkoSDK::ZenkoSDKManager::Instance();
    game.LoadAtLogin();
    IndicatorController& shop = *ShopPanel::Open()->indicators;
    game.H().Frames(5);
    game.Settle();
    double opening = 0, answers = 0, otherAnswers = 0;
    int answerFrames = 0, otherAnswerFrames = 0;
    for (auto _ : state) {
        // Earlier popups gone, so the offer opens a new one.
        game.H().Seconds(1.2f);
        game.Settle();
        const auto start = Clock::now();
        shop.BuyBoosterBomb();
        ZenkoSDK::ZenkoPay::CurrentConfirmationPopup->Confirm();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        opening += seconds;
        // Frames until the purchase is over; only those in which an answer was handled count.
        while (IndicatorController::PurchaseInFlight()) {
            const int32_t balance = CoinBalance::Get();
            const size_t inFlight = platform::HttpClient::Instance().InFlight();
            const auto frameStart = Clock::now();
            game.H().GetEngine().RunFrame(0.0f);
            const double frame = std::chrono::duration<double>(Clock::now() - frameStart).count();
            if (CoinBalance::Get() != balance || !IndicatorController::PurchaseInFlight()) {
                seconds += frame;
                answers += frame;
                ++answerFrames;
            } else if (platform::HttpClient::Instance().InFlight() != inFlight) {
                // The clock answer that the signed join waits for: the HTTP client's own work, for comparison.
                otherAnswers += frame;
                ++otherAnswerFrames;
            }
        }
        state.SetIterationTime(seconds);
    }
    // Microseconds per purchase: the popup and the confirm, and the frames that handled the answers.
    const double n = static_cast<double>(state.iterations());
    state.counters["opening_us"] = opening / n * 1e6;
    state.counters["answer_frames_us"] = answers / n * 1e6;
    state.counters["answer_frames"] = answerFrames / n;
    state.counters["clock_answer_frames_us"] = otherAnswerFrames > 0 ? otherAnswers / otherAnswerFrames * 1e6 : 0;
}
BENCHMARK(BM_PurchaseClientSide)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
