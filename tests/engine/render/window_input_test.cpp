// Window events reach the engine as pointer, key and lifecycle input.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/testing/test_harness.h"
#include "engine/window/sdl_input.h"
#include "engine/window/window.h"
#include "engine/window/window_module.h"

#include <gtest/gtest.h>

#include <SDL.h>

using namespace engine;

TEST(WindowInput, WindowUnitsBecomeDrawablePixelsFromTheBottom) {
    struct Case {
        Vec2 window, windowSize, drawable, expected;
    };
    // Window y grows downwards and screen y upwards, so y is flipped and then scaled: 960 - 200 =
    // 760, which at two pixels per unit becomes 1520. The top left corner therefore maps to y 960,
    // not 0.
    const Case cases[] = {
        {{100, 200}, {540, 960}, {540, 960}, {100, 760}},
        {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // high-DPI: two pixels per unit
        {{0, 0}, {540, 960}, {540, 960}, {0, 960}},
    };
    for (const Case& c : cases) EXPECT_EQ(window::WindowToScreen(c.window, c.windowSize, c.drawable), c.expected);
    // Touches come as fractions of the window: 0.5 * 540 = 270, and (1 - 0.25) * 960 = 720.
    EXPECT_EQ(window::TouchToScreen({0.5f, 0.25f}, {540, 960}), Vec2(270, 720));
}

TEST(WindowInput, FingersGetTheLowestFreeIds) {
    window::FingerIds ids;
    EXPECT_EQ(ids.Press(1001), 0);
    EXPECT_EQ(ids.Press(1002), 1);
    // Release hands back the id the finger had, so the caller can still name the pointer that went
    // up.
    EXPECT_EQ(ids.Release(1001), 0);
    // Id 0 is free again and goes to the new finger, while finger 1002 keeps id 1 although it is
    // now the older one.
    EXPECT_EQ(ids.Press(1003), 0);
    EXPECT_EQ(ids.Find(1002), 1);
    // A finger that was never pressed gives -1 and not a usable id.
    EXPECT_EQ(ids.Release(4242), -1);
}

TEST(WindowInput, KeysMapToTheGamesKeyCodes) {
    EXPECT_EQ(window::KeyFromSdl(SDLK_a), KeyCode::A);
    EXPECT_EQ(window::KeyFromSdl(SDLK_z), KeyCode::Z);
    EXPECT_EQ(window::KeyFromSdl(SDLK_7), KeyCode::Alpha7);
    // The Android back button shares a key code with Escape, so game code handles both in one
    // place.
    EXPECT_EQ(window::KeyFromSdl(SDLK_AC_BACK), KeyCode::Escape);
    EXPECT_EQ(window::KeyFromSdl(SDLK_F1), KeyCode::F1);
    // A key without a mapping gives None.
    EXPECT_EQ(window::KeyFromSdl(SDLK_F12), KeyCode::None);
}

namespace {
// Writes focus and pause callbacks into one list, so that a test can check their order across both
// kinds.
struct AppEvents : Component {
    std::vector<std::string> seen;
    void OnAppFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
    void OnAppPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
};

// Installs an offscreen window into the harness engine and feeds it made-up SDL events through the
// real SDL queue, so the tests cover the whole way from the queue to engine input.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.surface = WindowSurface::Offscreen;
        ASSERT_TRUE(Window::Install(h.GetEngine(), settings));
        // Creating a window can queue events of its own. They are pumped in and thrown away here,
        // so that a test sees just what it pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Needs the window installed first, as the id is taken from the window of the current GL
        // context. The mouse, key and window events below carry it.
        windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    }
    // SDL copies the event into its queue, so a local is enough. A result of 1 means it was
    // queued, 0 that a filter dropped it.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // Only the window's input phase of a frame: the UI events phase after it would drain the pointer queue.
    void ReadWindowEvents() { h.GetEngine().GetModule<window::WindowModule>()->BeginFrame(); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            // SDL_Event is a union, so only the member that matches the type may be filled in. The
            // left button is marked as held in every motion, even one sent before the press.
            e.motion.windowID = windowId, e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = windowId, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        Push(e);
    }
    engine::testing::Harness h;
    Uint32 windowId = 0;
};
}  // namespace

TEST_F(WindowEvents, MouseDragArrivesAsPointerZeroWithBottomLeftOrigin) {
    // The pointer queue is reached through static calls and not through the harness, so it is
    // emptied before events are counted.
    PointerInput::Clear();
    Mouse(SDL_MOUSEMOTION, 5, 5);  // not pressed: no pointer event
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Mouse(SDL_MOUSEMOTION, 150, 210);
    Mouse(SDL_MOUSEBUTTONUP, 150, 210);
    ReadWindowEvents();
    const auto events = PointerInput::Drain();
    // Four events went in and three come out, because the move before the press is dropped.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, RawPointerEvent::Type::Down);
    EXPECT_EQ(events[0].position, Vec2(100, 760));
    EXPECT_EQ(events[1].type, RawPointerEvent::Type::Move);
    EXPECT_EQ(events[1].position, Vec2(150, 750));
    EXPECT_EQ(events[2].type, RawPointerEvent::Type::Up);
    EXPECT_EQ(events[2].pointerId, 0);
}

TEST_F(WindowEvents, TouchesArriveWithTheirOwnIds) {
    PointerInput::Clear();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    Push(e);
    // Only the type changes, so the release carries the same finger id and position as the press.
    e.type = SDL_FINGERUP;
    Push(e);
    ReadWindowEvents();
    const auto events = PointerInput::Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, RawPointerEvent::Type::Down);
    EXPECT_EQ(events[0].position, Vec2(270, 720));
    EXPECT_EQ(events[1].type, RawPointerEvent::Type::Up);
}

TEST_F(WindowEvents, KeysAreHeldFromTheFollowingFrame) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.keysym.sym = SDLK_b;
    Push(e);
    // Two frames, because a key read in one frame counts as held from the next.
    h.Frames(2);
    EXPECT_TRUE(Keyboard::GetKey(KeyCode::B));
    e.type = SDL_KEYUP;
    Push(e);
    h.Frames(2);
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::B));
}

TEST_F(WindowEvents, FocusMinimiseAndCloseReachTheEngine) {
    auto* app = GameObject::Create("App")->AddComponent<AppEvents>();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    // All four are queued before a single frame runs, so that frame must deliver them one by one
    // in order, without merging the opposite pairs.
    for (Uint8 kind :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = kind;
        Push(e);
    }
    h.Frame();
    EXPECT_EQ(app->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(h.GetEngine().QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    h.Frame();
    EXPECT_TRUE(h.GetEngine().QuitRequested());
}
