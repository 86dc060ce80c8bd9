#pragma once
// The OpenGL renderer of the scene and the UI. The window module creates it once its GL context is
// current and calls Render() in the engine's render phase; game code never touches it.
#include "engine/core/math.h"
#include "engine/render/image.h"

#include <memory>
#include <string>

namespace engine {

struct RendererSettings {
    bool gles = false;         // the context is OpenGL ES 3.0 (else desktop OpenGL 3.3 core)
    int msaaSamples = 4;       // 0 or 1: no multisampling
    int shadowMapSize = 2048;  // texels per side
    // Adaptive 3D resolution: when frames take longer than `frameBudgetSeconds`, the scene (never the
    // UI) is drawn at a lower resolution, down to this share of each side, and scaled up; with room to
    // spare it climbs back to `maxSceneScale`. 1: always full resolution.
    float minSceneScale = 1.0f;
    // The highest share of each side the scene is drawn at, and the first (below 1: a lower resolution
    // from the start, and always when the lowest share is the same).
    float maxSceneScale = 1.0f;
    float frameBudgetSeconds = 1.0f / 60.0f;
    // Below this share of each side, meshes with a coarser version (Mesh::coarser) are drawn with it, in
    // the scene and into the shadow map: there a cube's rounded edge is a few pixels wide, and each small
    // triangle costs a software rasteriser about as much as its pixels. 0: never.
    float coarseMeshesBelowScale = 0.0f;
    // Keep the last frame's scene image and draw again only the part where something changed (the same
    // pixels as drawing it all). False: every frame draws the whole scene.
    bool redrawChangedOnly = true;
    // Send the driver only the triangles of a mesh whose front the eye (or the light, into the shadow map)
    // sees, picked on the CPU (FacingTriangles): the same pixels for less of the driver's vertex and
    // set-up work. A material with a top colour is then also sent in runs of one colour, each through
    // the program without the choice between its colours where it can. False: every mesh is sent whole
    // and the driver culls.
    bool sendFacingTrianglesOnly = true;
    // Frames the driver may hold at once, 1 to kMostFramesInFlight (gl::FrameFences): with 2, the main
    // thread sends a frame while the driver still draws the one before, instead of the two taking turns.
    static constexpr int kMostFramesInFlight = 3;
    int framesInFlight = 2;
    // The window's buffer keeps its pixels from one frame to the next (an offscreen window is a single
    // buffer that a swap leaves alone): the kept picture is the window's own, with no copy in or out.
    bool windowKeepsPicture = false;
    // Part of the path of the library the GL driver builds its shader code with. The renderer builds
    // every program when it starts, and the driver what is left at each camera's first frame (which
    // readies every way of drawing); after each of those the renderer returns that library's code to the
    // system. With a software driver it is the largest part of what the game holds in memory, and
    // nothing builds code in play; should something still do, the system reads the code back in. Empty:
    // the code stays.
    std::string driverCompilerLibrary;
};

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
    int labels = 0;
    int sprites = 0;
    int particles = 0;
    int meshTriangles = 0;     // of the meshes, cube particles and shadow casters drawn
    int trianglesLeftOut = 0;  // of meshTriangles, turned away and so not sent (sendFacingTrianglesOnly)
    int uiCommands = 0;
    int uiDrawCalls = 0;         // of drawCalls, the UI's
    float sceneScale = 1;        // share of each side of the drawable the scene was drawn at
    float sceneRedrawn = 1;      // share of the scene's pixels drawn again this frame (0: the kept image)
    float shadowMapRedrawn = 0;  // share of the shadow map's texels drawn again this frame
    int programsBuilt = 0;       // shader programs compiled this frame (all are compiled when the renderer starts)
};

class Renderer {
public:
    // Null (and `error` says why) when the context lacks what the renderer needs.
    static std::unique_ptr<Renderer> Create(const RendererSettings& settings, std::string* error = nullptr);
    ~Renderer();

    // Draws the main camera's view of the scene, then the UI draw queue (which it clears), into the
    // default framebuffer of `drawableSize` pixels; reads the frame back when a screenshot wants it.
    // Waits first until the GPU has finished the previous frame, so the driver never queues more than
    // one frame (which would add latency and memory while it falls behind).
    void Render(Vec2 drawableSize);
    // How long the frame just drawn kept the game busy, from its input to the end of Render (no swap,
    // no pacing): what the adaptive resolution steers by.
    void NoteFrameSeconds(double busySeconds);
    // Waits until the driver has drawn every frame sent (before the window shows the last one).
    void FinishFrames();
    // Draws the scene at `scale` of each side from the next frame on, within the settings' lowest and
    // highest, whatever frames cost (tests).
    void HoldSceneScale(float scale);
    // The default framebuffer as it is now (after Render, before the buffers are swapped).
    Image ReadFrame(Vec2 drawableSize) const;
    const RenderStats& LastStats() const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
