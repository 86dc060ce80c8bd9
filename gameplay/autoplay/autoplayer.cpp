/*
 * Plays the game through pointer events, as a finger would, without moving a cube itself. OnUpdate
 * steps through three phases: Waiting rates the lanes against the board, picks a target x and
 * presses; Pressing makes the first move; Dragging corrects the finger each frame until the held
 * object is on target. Lifting the finger launches it and leads back to Waiting after a pause.
 * While waiting it also gets past the high-result popup and taps a booster on a crowded board;
 * after a loss it presses play again when `playAgain` is set.
 */
#include "gameplay/autoplay/autoplayer.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/cube.h"
#include "gameplay/draggable_object.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/gameplay_rules.h"
#include "gameplay/player.h"
#include "screens/high_result_popup.h"
#include "screens/lose_popup.h"
#include "services/ui_service.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPathHalfWidth = 0.95f;  // a board cube this close to the lane (in x) is in the launched cube's way
constexpr float kOnBoardHeight = 1.2f;   // cubes higher than this are in the air
constexpr float kMaxFingerStep = 60.0f;  // pixels per frame
constexpr float kFirstMove = 14.0f;      // pixels: past the event system's drag threshold

int Exponent(int32_t n) { return std::max(GameRules::Log2Floor(n), 0); }

engine::Vec2 Screen() { return engine::Canvas::ScreenSize(); }
}  // namespace

// Higher is better. Only the first cube in the way matters, the one with the smallest z, since a
// launched cube travels from the lose line towards larger z.
float Autoplayer::RateLane(float x, int32_t number, const std::vector<BoardCube>& board, float loseLineZ) {
    const BoardCube* first = nullptr;
    bool doubleExists = false;
    for (const BoardCube& c : board) {
        // Looked for on the whole board, before the lane test: a merge makes number * 2, which
        // could then merge with that cube wherever it is.
        if (c.number == number * 2) doubleExists = true;
        if (c.position.y > kOnBoardHeight || std::abs(c.position.x - x) >= kPathHalfWidth) continue;
        if (!first || c.position.z < first->position.z) first = &c;
    }
    // An open lane rates 300 or 310, below even the worst merge, which stays above 1000 - 150 *
    // 0.95 = 857.5.
    if (!first) return 300.0f + (doubleExists ? 0.0f : 10.0f);
    const float offCentre = std::abs(first->position.x - x);
    if (first->number == number) {
        // A clean hit merges; the bigger the merge and the more it can chain, the better.
        return 1000.0f + 10.0f * static_cast<float>(Exponent(number)) + (doubleExists ? 300.0f : 0.0f) - 150.0f * offCentre;
    }
    // No merge: the cube comes to rest just before the one it hits. Close to the lose line that is the
    // shot that loses the game; elsewhere, resting next to a near number keeps merges in reach.
    const float restZ = first->position.z - 1.0f;
    // Each step between the exponents costs 20 and each unit of depth adds 6: exponents 3 and 5
    // with restZ 4 give 100 - 40 + 24 = 84. Resting within 1.2 of the lose line, or past it, then
    // takes off 800.
    float rating = 100.0f - 20.0f * static_cast<float>(std::abs(Exponent(first->number) - Exponent(number))) + 6.0f * restZ;
    if (restZ < loseLineZ + 1.2f) rating -= 800.0f;
    return rating;
}

Autoplayer::LaneChoice Autoplayer::ChooseLane(int32_t number, const std::vector<BoardCube>& board, float loseLineZ, int laneCount,
                                              const std::vector<float>& jitter) {
    LaneChoice best{0, -1e9f};
    // The lanes are evenly spaced with both edges included: five lanes over a half width w lie at
    // -w, -w/2, 0, w/2 and w. Fewer than two would divide by zero in n - 1.
    const int n = std::max(laneCount, 2);
    for (int i = 0; i < n; ++i) {
        const float x = -GameRules::kLauncherHalfWidth +
                        2 * GameRules::kLauncherHalfWidth * static_cast<float>(i) / static_cast<float>(n - 1);
        const float rating =
            RateLane(x, number, board, loseLineZ) + (i < static_cast<int>(jitter.size()) ? jitter[static_cast<size_t>(i)] : 0.0f);
        // The strict comparison keeps the leftmost of equal lanes, unless the jitter has already
        // told them apart.
        if (rating > best.rating) best = {x, rating};
    }
    return best;
}

bool Autoplayer::NearlyFull(const std::vector<BoardCube>& board, float loseLineZ, int crowdedCubes, float dangerMargin) {
    // The count includes cubes in the air. The danger test below skips them, since they have not
    // come to rest near the line.
    if (static_cast<int>(board.size()) >= crowdedCubes) return true;
    for (const BoardCube& c : board)
        if (c.position.y <= kOnBoardHeight && c.position.z < loseLineZ + dangerMargin) return true;
    return false;
}

bool Autoplayer::PressBoosterWhenCrowded(const std::vector<BoardCube>& board) {
    BoostersManager* boosters = BoostersManager::Instance();
    if (!boosters || !NearlyFull(board, loseLineZ, crowdedCubes, dangerMargin)) return false;
    // The index doubles as the BoosterTypesMM value passed to Amount, so the first two buttons
    // must stand in the order of that enum. At most one is tapped per call.
    for (size_t i = 0; i < boosters->buttons.size() && i < 2; ++i) {
        engine::Button* button = boosters->buttons[i].Get();
        if (!button || !button->interactable || !button->Owner().ActiveInHierarchy()) continue;
        if (boosters->Amount(static_cast<BoostersManager::BoosterTypesMM>(i)) <= 0) continue;
        if (auto* rect = button->GetComponent<engine::RectTransform>()) {
            Tap(rect->ScreenRect().Center());
            ++boostersUsed;
            return true;
        }
    }
    return false;
}

bool Autoplayer::ReadyToLaunch() const {
    GameplayManager* manager = GameplayManager::Instance();
    if (!manager || manager->IsLost() || manager->isInTransition || !manager->player) return false;
    const Player& player = *manager->player;
    if (!player.IsListening() || !player.Dragging() || engine::Time::TimeScale() <= 0) return false;
    if (UIService* ui = UIService::Instance(); ui && ui->ArePopupsOpen()) return false;
    // A new cube must reach 95% of its scale before it is launched. Without a LastCube a booster
    // is held, and there is no scale to wait for.
    return !player.LastCube || player.LastCube->VisualScale().x >= 0.95f;
}

// Down and Up at the same spot with no Move between make a click, not a drag.
void Autoplayer::Tap(engine::Vec2 at) {
    engine::PointerInput::Queue({engine::RawPointerEvent::Type::Down, at, 0});
    engine::PointerInput::Queue({engine::RawPointerEvent::Type::Up, at, 0});
}

// True as long as the high-result popup is on top, tapped or not, so that OnUpdate does not aim
// behind it. After a tap the count starts again, which leaves the popup 30 frames to close before
// another.
bool Autoplayer::PressPopupButton() {
    // The popup on top, when it is the high-result one: no search through every object each frame.
    UIService* ui = UIService::Instance();
    auto* popup = ui ? dynamic_cast<HighResultPopup*>(ui->CurrentActivePopup()) : nullptr;
    if (!popup) {
        popupFrames = 0;
        return false;
    }
    // Looks at the celebration for a moment (popups stop game time, so frames are counted), then goes on.
    if (++popupFrames < 30) return true;
    for (engine::Button* button : {popup->nextButton.Get(), popup->endViewNextButton.Get()}) {
        if (!button || !button->Owner().ActiveInHierarchy()) continue;
        if (auto* rect = button->GetComponent<engine::RectTransform>()) {
            Tap(rect->ScreenRect().Center());
            ++popupsClosed;
            popupFrames = 0;
            return true;
        }
    }
    return true;
}

bool Autoplayer::PressPlayAgain() {
    // This search runs only after a loss, so its cost does not fall on normal play.
    LosePopup* popup = engine::FindAnyComponent<LosePopup>();
    if (!popup || !popup->nextLevelButton) return false;
    // Takes in the result for two seconds, then plays again.
    if (++lostFrames < 120) return true;
    if (auto* rect = popup->nextLevelButton->GetComponent<engine::RectTransform>()) {
        Tap(rect->ScreenRect().Center());
        // The count must climb from here back to 120 before a second tap, about 28 minutes at 60
        // frames per second.
        lostFrames = -100000;  // once: the level reloads
    }
    return true;
}

void Autoplayer::OnUpdate() {
    GameplayManager* manager = GameplayManager::Instance();
    if (!manager) return;
    if (manager->IsLost()) {
        if (playAgain) PressPlayAgain();
        return;
    }
    // Checked only while waiting: taps and drags share pointer id 0, and a tap during a drag would
    // end it.
    if (phase == Phase::Waiting && PressPopupButton()) return;

    Player* player = manager->player.Get();
    Cube* cube = player ? player->LastCube.Get() : nullptr;
    DraggableObject* held = player ? player->Dragging() : nullptr;
    const float W = Screen().x;
    // Ends the gesture. It also runs when nothing is held any more or the drag has taken too long,
    // so that the finger does not stay down; `launches` counts those cases too.
    auto lift = [&] {
        engine::PointerInput::Queue({engine::RawPointerEvent::Type::Up, finger, 0});
        ++launches;
        phase = Phase::Waiting;
        cooldown = pauseSeconds;
    };

    switch (phase) {
        case Phase::Waiting: {
            cooldown -= engine::Time::DeltaTime();
            if (cooldown > 0 || !ReadyToLaunch()) return;
            std::vector<BoardCube> board;
            // The cube about to be launched is left out, or it would stand in its own way.
            for (const auto& c : manager->Cubes())
                if (c && c.Get() != cube) board.push_back({c->GetTransform().Position(), c->Number()});
            if (cube && PressBoosterWhenCrowded(board)) {
                cooldown = pauseSeconds;  // the booster takes the cube's place; it is aimed next time
                return;
            }
            if (cube) {
                // One random value up to 1 per lane varies the choice between near-equal lanes,
                // while a bonus of hundreds for a merge still decides.
                std::vector<float> jitter(static_cast<size_t>(laneCount));
                for (float& j : jitter) j = engine::Random::Range(0.0f, 1.0f);
                targetX = ChooseLane(cube->Number(), board, loseLineZ, laneCount, jitter).x;
            } else {
                // A booster: at the resting cube nearest the lose line, the one that threatens the run.
                const BoardCube* nearest = nullptr;
                for (const BoardCube& c : board)
                    if (c.position.y <= kOnBoardHeight && (!nearest || c.position.z < nearest->position.z)) nearest = &c;
                // A cube may rest further out than the launcher reaches, hence the clamp. With no
                // resting cube the aim is the middle.
                targetX = std::clamp(nearest ? nearest->position.x : 0.0f, -GameRules::kLauncherHalfWidth,
                                     GameRules::kLauncherHalfWidth);
            }
            finger = {W * 0.5f, Screen().y * 0.22f};
            engine::PointerInput::Queue({engine::RawPointerEvent::Type::Down, finger, 0});
            dragFrames = 0;
            phase = Phase::Pressing;
            return;
        }
        case Phase::Pressing: {
            if (!held) {
                lift();
                return;
            }
            const float error = targetX - held->GetTransform().Position().x;
            if (std::abs(error) < aimTolerance) {
                lift();
                return;
            }
            // A screen width of finger travel moves the held object by 2 * sensitivity. On a 1080
            // pixel screen, an error of half the sensitivity asks for 270 pixels, cut to 60; one
            // of 5 pixels is raised to 14 in the same direction, or the drag would not begin.
            const float px = error * W / (2 * Player::sensitivity);
            finger.x +=
                std::abs(px) < kFirstMove ? std::copysign(kFirstMove, px) : std::clamp(px, -kMaxFingerStep, kMaxFingerStep);
            engine::PointerInput::Queue({engine::RawPointerEvent::Type::Move, finger, 0});
            phase = Phase::Dragging;
            return;
        }
        case Phase::Dragging: {
            ++dragFrames;
            if (!held || dragFrames > 90) {
                lift();
                return;
            }
            // Measured anew from where the object is now, so an overshoot from the first move is
            // taken back here.
            const float error = targetX - held->GetTransform().Position().x;
            if (std::abs(error) < aimTolerance) {
                lift();
                return;
            }
            // No smallest step is needed once the drag has begun, so the last corrections can be
            // fine.
            const float px = std::clamp(error * W / (2 * Player::sensitivity), -kMaxFingerStep, kMaxFingerStep);
            finger.x = std::clamp(finger.x + px, 1.0f, W - 1.0f);
            engine::PointerInput::Queue({engine::RawPointerEvent::Type::Move, finger, 0});
            return;
        }
    }
}
