/*
 * Owns the SDL window, its GL context and the renderer, and drives them each frame. Open starts
 * SDL video, the window, the context and the renderer in that order, each needing the one before,
 * and publishes the module through `current` only when all have succeeded. BeginFrame notes the
 * time and turns waiting SDL events into pointer, key and app-state input. Render draws through
 * the presenter and tells the renderer how long the frame took since BeginFrame, less the swap.
 * Shutdown takes it all down in reverse and can follow a failed Open or an earlier Shutdown.
 */
#include "engine/window/window_module.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/input/pointer_input.h"
#include "engine/render/gl/gl.h"

#include <EGL/egl.h>

namespace engine::window {
namespace {
// The module whose Open succeeded, or null. Not owned here: Shutdown clears it before the module
// goes away.
WindowModule* current = nullptr;

// Asks the window system to keep the window's buffer from one frame to the next; true when it will.
// Only an EGL surface can be asked (GLX has no such request).
bool AskToKeepPicture() {
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    if (!eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) return false;
    // The setting is read back, and only a surface that reports EGL_BUFFER_PRESERVED counts as
    // keeping its picture.
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}
}  // namespace

WindowModule* WindowModule::Current() { return current; }

WindowModule::~WindowModule() { Shutdown(); }

// On failure this fills `error` and leaves what it has made in the members, for Shutdown to
// release. Order matters: the driver hint is read by SDL_InitSubSystem, and the GL attributes by
// SDL_CreateWindow and SDL_GL_CreateContext, so each is set before the call that uses it.
bool WindowModule::Open(const WindowSettings& s, std::string& error) {
    settings = s;
    const bool offscreen = settings.surface == WindowSurface::Offscreen;
    // Override priority makes this win over an SDL_VIDEODRIVER environment variable, which a plain
    // hint would give way to.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // A mouse is a mouse and a finger a finger: no synthesized duplicates either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // On X11 the GL context comes through EGL, as on a phone, where the window's buffer can be asked to
    // keep its pixels between frames (see AskToKeepPicture); without EGL it falls back to GLX below.
    if (!offscreen && settings.redrawChangedOnly) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("no display: SDL video failed to start ({})", SDL_GetError());
        return false;
    }
    // Set only after success, so that Shutdown quits the video subsystem just when this module
    // started it.
    videoStarted = true;

    // Attributes last for the whole process; the reset drops those an earlier window may have set.
    SDL_GL_ResetAttributes();
    if (settings.api == GraphicsApi::GLES30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                              settings.height, flags);
    // A retry makes sense only when EGL was asked for. The GL library is unloaded in between so
    // that the second SDL_CreateWindow loads one with the hint off.
    if (!window && SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
        Log::Info("No EGL window ({}); trying GLX", SDL_GetError());
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        SDL_GL_UnloadLibrary();
        window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                  settings.height, flags);
    }
    if (!window) {
        error = fmt::format("cannot open a {}x{} window with OpenGL ({}; video driver '{}')", settings.width, settings.height,
                            SDL_GetError(), SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = fmt::format("cannot create an {} context ({})",
                            settings.api == GraphicsApi::GLES30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    // With 1 a swap waits for the display's refresh, with 0 it does not.
    SDL_GL_SetSwapInterval(!offscreen && settings.vsync ? 1 : 0);
    // glGetString may return null, which cannot be formatted as text, hence the "?" below. The
    // part in brackets is GL_RENDERER, the name of the GPU or software rasteriser.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* vendor = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    description = fmt::format("{} ({})", version ? version : "?", vendor ? vendor : "?");

    // Filled in once the context is current, since AskToKeepPicture asks the current EGL surface.
    // With redrawChangedOnly off, a window on screen is never asked and counts as not keeping its
    // picture.
    RendererSettings rs;
    rs.gles = settings.api == GraphicsApi::GLES30;
    rs.msaaSamples = settings.msaaSamples;
    rs.shadowMapSize = settings.shadowMapSize;
    rs.minSceneScale = settings.minSceneScale;
    rs.maxSceneScale = settings.maxSceneScale;
    rs.coarseMeshesBelowScale = settings.coarseMeshesBelowScale;
    rs.redrawChangedOnly = settings.redrawChangedOnly;
    rs.sendFacingTrianglesOnly = settings.sendFacingTrianglesOnly;
    rs.framesInFlight = settings.framesInFlight;
    rs.driverCompilerLibrary = settings.driverCompilerLibrary;
    // An offscreen window is an EGL pbuffer, a single buffer on which a swap has no effect; a window on
    // screen keeps its pixels only when the window system says it will.
    rs.windowKeepsPicture = offscreen ? settings.offscreenKeepsPicture : settings.redrawChangedOnly && AskToKeepPicture();
    std::string why;
    renderer = Renderer::Create(rs, &why);
    if (!renderer) {
        error = "the renderer cannot start: " + why;
        return false;
    }

    if (!offscreen) {
        Application::SetClipboardBackend(
            [] {
                // SDL hands over a string the caller must free, so it is copied before SDL_free;
                // null becomes empty text.
                char* text = SDL_GetClipboardText();
                std::string out = text ? text : "";
                SDL_free(text);
                return out;
            },
            [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
        Application::SetUrlOpener([](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("Cannot open {}: {}", url, SDL_GetError());
        });
    }
    // BeginFrame sets this again each frame; here it gives the size to code that runs before the
    // first one.
    PointerInput::SetScreenSize(DrawableSize());
    presenter.emplace(!offscreen);
    // Done after the last step that can fail, so Window's static calls never reach a half-open
    // module.
    current = this;
    Log::Info("Window {}x{} ({} pixels {}x{}), {} on '{}'; {}", settings.width, settings.height,
              offscreen ? "offscreen" : "on screen", static_cast<int>(DrawableSize().x), static_cast<int>(DrawableSize().y),
              description, SDL_GetCurrentVideoDriver(),
              rs.windowKeepsPicture ? "its buffer keeps each frame" : "its buffer does not keep frames");
    return true;
}

Vec2 WindowModule::DrawableSize() const {
    if (!window) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void WindowModule::BeginFrame() {
    if (!window) return;
    // Taken before the events are handled, so the time spent on input counts in what Render
    // reports.
    frameStart = std::chrono::steady_clock::now();
    PointerInput::SetScreenSize(DrawableSize());
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

// `type` is a RawPointerEvent::Type carried as an int, so callers must pass a value cast from that
// enum.
void WindowModule::QueuePointer(int type, Vec2 position, int pointerId) {
    PointerInput::Queue({static_cast<RawPointerEvent::Type>(type), position, pointerId});
}

// Several events can report the same state, such as RESTORED and SHOWN, and the engine is told
// only of changes. `paused` starts false, so the SHOWN event of a new window does nothing.
void WindowModule::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    engine.SetAppPaused(value);
}

void WindowModule::Handle(const SDL_Event& e) {
    // Mouse positions come in window units and need both sizes to become pixels; touches come as
    // fractions and need only the drawable size.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const Vec2 windowSize{static_cast<float>(ww), static_cast<float>(wh)};
    const Vec2 drawable = DrawableSize();
    using Type = RawPointerEvent::Type;
    switch (e.type) {
        case SDL_QUIT:
            engine.RequestQuit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The left button alone acts as a pointer, with id 0. A mouse event that SDL made from
            // a touch carries SDL_TOUCH_MOUSEID and is skipped, as the finger events below already
            // report that touch.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown = true;
                QueuePointer(static_cast<int>(Type::Down), WindowToScreen({e.button.x, e.button.y}, windowSize, drawable), 0);
            }
            break;
        case SDL_MOUSEMOTION:
            // Moves count only between a Down and its Up; a mouse that merely hovers queues
            // nothing.
            if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                QueuePointer(static_cast<int>(Type::Move), WindowToScreen({e.motion.x, e.motion.y}, windowSize, drawable), 0);
            break;
        case SDL_MOUSEBUTTONUP:
            // Without a Down seen before it, as when the press began outside the window, an Up is
            // dropped.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown = false;
                QueuePointer(static_cast<int>(Type::Up), WindowToScreen({e.button.x, e.button.y}, windowSize, drawable), 0);
            }
            break;
        case SDL_FINGERDOWN:
            // Press gives the finger the id that its moves and its Up will carry. A finger whose
            // Down was not seen has none, and the cases below ignore it.
            QueuePointer(static_cast<int>(Type::Down), TouchToScreen({e.tfinger.x, e.tfinger.y}, drawable),
                         fingers.Press(e.tfinger.fingerId));
            break;
        case SDL_FINGERMOTION:
            if (int id = fingers.Find(e.tfinger.fingerId); id >= 0)
                QueuePointer(static_cast<int>(Type::Move), TouchToScreen({e.tfinger.x, e.tfinger.y}, drawable), id);
            break;
        case SDL_FINGERUP:
            // Release frees the id as it returns it, so the next finger down can take it again.
            if (int id = fingers.Release(e.tfinger.fingerId); id >= 0)
                QueuePointer(static_cast<int>(Type::Up), TouchToScreen({e.tfinger.x, e.tfinger.y}, drawable), id);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held key are dropped: holding it gives one down and, on release, one
            // up.
            if (!e.key.repeat) {
                const KeyCode key = KeyFromSdl(e.key.keysym.sym);
                if (key != KeyCode::None) Keyboard::QueueKey(key, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Focus and pause are separate states: a window that loses focus but stays visible
                // is not paused, a minimized one is.
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine.SetAppFocused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine.SetAppFocused(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    PointerInput::SetScreenSize(drawable);
                    break;
                default:
                    break;
            }
            break;
        // A phone's counterpart of minimizing. It is sent before the app leaves the foreground,
        // while the engine can still react.
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        default:
            break;
    }
}

void WindowModule::Render() {
    // The lambdas fill Steps by position: finishDrawing, swap, draw, now. Two of them have the
    // same signature as draw, so a changed order would still compile and show or wait for the
    // wrong frame.
    if (!window || !renderer || !presenter) return;
    const FramePresenter::Steady::duration swapping = presenter->Frame({
        [this] { renderer->FinishFrames(); },
        [this] { SDL_GL_SwapWindow(window); },
        [this] { renderer->Render(DrawableSize()); },
        [] { return FramePresenter::Steady::now(); },
    });
    // If 20 ms have passed since BeginFrame and 6 ms of them went into the swap, the renderer is
    // told 0.014 seconds. The game's own update in between is included.
    renderer->NoteFrameSeconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart - swapping).count());
}

void WindowModule::Shutdown() {
    // A module whose Open failed never became current, and must leave alone the hooks it did not
    // set.
    if (current == this) {
        current = nullptr;
        Application::SetClipboardBackend(nullptr, nullptr);
        Application::SetUrlOpener(nullptr);
    }
    // The renderer's GL objects can be deleted only while the context exists, and the context
    // belongs to the window, so they go in this order. Clearing the pointers and the flag makes a
    // second call harmless.
    renderer.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

}  // namespace engine::window
