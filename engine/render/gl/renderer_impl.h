#pragma once
// The renderer's state, shared by its passes (scene_pass.cpp, ui_pass.cpp). Private to engine/render.
#include "engine/render/adaptive_resolution.h"
#include "engine/render/gl/font_cache.h"
#include "engine/render/gl/frame_fences.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_changes.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class TextLabel3D;
class TrailRenderer;

// The 8 corners of the box [lo, hi] placed by `model`.
std::array<Vec3, 8> BoxCorners(const Mat4& model, const Vec3& lo, const Vec3& hi);
// Whether a mesh is drawn into the shadow map (opaque and lit, casting shadows).
bool CastsIntoMap(const MeshRenderer& m);

struct Renderer::Impl {
    RendererSettings settings;
    gl::Program depth, sky, sprite, stretch;
    // The mesh program's variants (engine/render/gl/shaders.cpp), all built when the renderer starts
    // (BuildPrograms); indexed by the MeshVariant bits.
    enum MeshVariant { kMeshLit = 1, kMeshShadowed = 2, kMeshTextured = 4, kMeshGradient = 8, kMeshTop = 16, kMeshVariants = 32 };
    std::array<std::unique_ptr<gl::Program>, kMeshVariants> meshPrograms;
    // The frame each variant last had the view and light set for.
    std::array<uint64_t, kMeshVariants> meshProgramFrame{};
    uint64_t frameSerial = 0;
    // The sprite programs with fills and rounded corners, for the UI and world sprites alike, and with
    // rounded corners only, for the UI's runs without a fill.
    gl::Program spriteShaped;
    gl::Program spriteRounded;
    enum class ShapedState { NotBuilt, Ready, Failed } spriteShapedState = ShapedState::NotBuilt;
    gl::MeshCache meshes;
    gl::TextureCache textures;
    gl::FontCache fonts;
    std::unique_ptr<gl::DynamicBuffer> dynamic;
    std::shared_ptr<Mesh> particleCube;
    GLuint emptyVao = 0;

    // Multisampled scene target, resolved into the default framebuffer.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0, sceneSamples = 0;
    bool msaaFailed = false;
    // Some default framebuffers differ in format from the multisampled target, and ES refuses to resolve
    // across formats: then the resolve goes through a single-sampled RGBA8 buffer first.
    GLuint resolveFbo = 0, resolveColor = 0;
    int resolveWidth = 0, resolveHeight = 0;
    bool resolveInTwoSteps = false;

    // Adaptive resolution: below full scale the scene is drawn into this target, then stretched over
    // the default framebuffer (without multisampling: it only comes into play when frames run late).
    // Where the window's buffer keeps its pixels, only the parts drawn again are stretched, and the UI
    // drawn over them: `stretchedParts`, in the window's pixels. The colour is a texture, read by the
    // stretch program.
    GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0;
    int scaledWidth = 0, scaledHeight = 0;
    std::vector<PixelRect> stretchedParts;
    AdaptiveResolution resolution{1.0f, 0.0};
    // The camera whose first frame also warmed the driver up (Render), by instance id.
    uint64_t warmedCamera = 0;
    bool primedFrame = false;  // this frame: until NoteFrameSeconds
    // Without multisampling or a lower resolution, a copy of the last scene picture (the default
    // framebuffer's contents do not survive a swap): the next frame draws again only what changed
    // (settings.redrawChangedOnly).
    GLuint keptFbo = 0, keptColor = 0;
    int keptWidth = 0, keptHeight = 0;
    enum class SceneTarget { None, Default, Kept, Multisampled, Scaled } lastTarget = SceneTarget::None;
    SceneChanges changes;
    // The parts of the scene target this frame draws again, none overlapping (none: nothing changed; one
    // covering the target: all).
    std::vector<PixelRect> redrawParts;
    bool redrawWhole = true;
    // While several parts are drawn in one pass: the depth buffer around them is cleared to the near
    // plane, so that every draw lands only in the parts.
    bool depthMasked = false;
    // This frame's scene is drawn at a scale below settings.coarseMeshesBelowScale: meshes with a
    // coarser version are drawn with it (MeshDrawn).
    bool coarseMeshes = false;
    // The part being drawn on its own, or null while all of them are.
    const PixelRect* drawingPart = nullptr;
    // The pixels each drawable of this frame covers, for leaving out those outside every part drawn.
    std::unordered_map<const void*, PixelRect> covers;
    // Where a label's text lies on its plane (label units) and where it is read from.
    struct LabelPlacement {
        GLuint texture = 0;
        Vec2 uvMin{0, 0}, uvMax{1, 1};
        float x0 = 0, y0 = 0, w = 0, h = 0;
        float outline = 0;  // how far the outline copies reach beyond the text (0: no outline)
    };
    // Where each label of this frame with text to draw lies (PlaceLabels), for every pass and part.
    std::unordered_map<const TextLabel3D*, LabelPlacement> placements;
    uint64_t changeSerial = 0;   // counts the frames FindChanges looked at
    float shadowTexelWorld = 0;  // the side of a shadow-map texel in world units, this frame
    // Fences after the last frames' commands (RendererSettings::framesInFlight).
    gl::FrameFences fences{gl::GlSyncDriver()};
    std::vector<uint32_t> pickedIndices;  // the triangles of the mesh being drawn that face the eye

    GLuint shadowFbo = 0, shadowTexture = 0;
    Mat4 lightViewProj{1.0f};
    bool shadowsReady = false;
    bool shadowsOn = false;  // this frame: a map was drawn and the light casts shadows
    // What the shadow map holds: drawn from these casters under this light view.
    struct ShadowCaster {
        const MeshRenderer* who;  // names it from frame to frame; never followed
        const Mesh* mesh;
        uint64_t version;
        Mat4 model;
        PixelRect texels;  // the map texels its depth can reach
        bool SameAs(const ShadowCaster& o) const { return mesh == o.mesh && version == o.version && model == o.model; }
    };
    std::vector<ShadowCaster> shadowMapCasters;
    // The map texels that differ from last frame's map: where casters moved, came or went. Whole when
    // the light's view changed or the map is new, empty when nothing changed.
    PixelRect ShadowMapChanges(const std::vector<ShadowCaster>& casters) const;
    Mat4 shadowMapViewProj{1.0f};
    bool shadowMapCurrent = false;

    RenderStats stats;

    // This frame's UI: consecutive quads that share a texture, a program and a clip rectangle are drawn
    // as one run.
    struct UiRun {
        GLuint texture = 0;  // 0: any (no quad of the run reads a texture)
        bool shaped = false;
        bool fills = false;  // a quad of the run is cut by a fill (shaped)
        bool clip = false;
        PixelRect clipRect;  // with `clip`
        GLsizei first = 0, count = 0;
        PixelRect bounds;  // the pixels its quads can cover
        bool Joins(const UiRun& next, bool mixPrograms) const {
            return (texture == next.texture || !texture || !next.texture) && (mixPrograms || shaped == next.shaped) &&
                   clip == next.clip && (!clip || clipRect == next.clipRect);
        }
        void Take(const UiRun& next) {
            count += next.count;
            if (!texture) texture = next.texture;
            shaped = shaped || next.shaped;
            fills = fills || next.fills;
            bounds = bounds.Union(next.bounds);
        }
    };
    std::vector<UiRun> uiRuns;
    std::vector<gl::DynamicVertex> uiVertices;
    std::vector<UiChanges::Item> uiItems;
    // The UI is part of the kept picture (drawn over the scene in the window's buffer): where it differs
    // from last frame's, that part is drawn again too.
    UiChanges uiChanges;

    // What this frame draws, gathered from the world in creation order.
    struct Frame {
        Camera* camera = nullptr;
        Light* light = nullptr;
        std::vector<MeshRenderer*> meshes;
        std::vector<TextLabel3D*> labels;
        std::vector<SpriteRenderer*> sprites;
        std::vector<ParticleSystem*> particles;
        std::vector<TrailRenderer*> trails;
        // Empties the lists, keeping their room for the next frame's.
        void Clear();
    } frame;

    // Where each mesh and world label of this frame is drawn (Gather). A resting cube's physics nudges it
    // by a few hundred-thousandths of a unit from frame to frame, far below a pixel: a drawable is drawn
    // where it was drawn last until its transform has moved on by more than kModelTolerance in any
    // element, so a still board stays still for the change tracking and slow motion still shows.
    static constexpr float kModelTolerance = 1e-3f;
    struct DrawnModel {
        const void* drawable;
        Mat4 model;
    };
    // This frame's and the last, each in the order of the drawables' addresses; the two swap every frame,
    // so a frame allocates nothing for them.
    std::vector<DrawnModel> drawnModels, lastModels;
    const Mat4& ModelOf(const void* drawable) const;

    // What every 3D step needs of the camera.
    struct SceneView {
        Mat4 viewProj{1.0f};
        Vec3 cameraPos{0};
        Vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes in the world, for billboards
    };
    SceneView litView;  // the view meshes are drawn with this frame
    // World labels lie on surfaces (depth-tested) or float over everything (drawn last, no depth test).
    enum class LabelLayer { OnSurfaces, OnTop };

    bool Init(std::string& error);
    // The scene at `scale` of each side (below 1: into the lower-resolution target, stretched over the
    // window), then the prepared UI over it, into the default framebuffer of `width` x `height`.
    void DrawFrame(int width, int height, float scale);
    void Release();
    void Gather();
    bool EnsureSceneTarget(int width, int height);
    bool EnsureScaledTarget(int width, int height);
    void ReleaseScaledTarget();
    // Stretches the scaled target over the whole of the window's buffer, bound with its viewport.
    void StretchScene(int width, int height);
    // The window's buffer, its viewport, and the stretch program reading the scaled target, with depth,
    // blending and culling off; then one stretch, over the whole buffer or what the scissor leaves; then
    // the depth mask back on.
    void UseStretch(int width, int height);
    void DrawStretch();
    void EndStretch();
    // Stretches only the parts of the scaled target drawn again this frame (`redrawParts`) over the
    // window's buffer, each widened by the texel the filter blends in; sets `stretchedParts`.
    void StretchParts(int fromWidth, int fromHeight, int width, int height);
    void ResolveScene(int width, int height);
    bool EnsureKeptTarget(int width, int height);
    // Copies a part of the kept picture to the default framebuffer (`toScreen`) or back.
    void CopyKept(bool toScreen, const PixelRect& part);
    void ReleaseKeptTarget();
    // Fits and draws the shadow map for this frame's camera (there must be one).
    void RenderShadowMap();
    // Compares this frame's drawables with the last frame's and sets `redrawParts` and `covers`
    // (engine/render/gl/redraw_region.cpp). `forgetImage`: the kept image is gone, draw it all.
    // `uiInPicture`: the UI is drawn into the kept picture, so where it changed is drawn again too. Without
    // settings.redrawChangedOnly it only sets the whole target as the one part. The UI's changes are in
    // the window's pixels (`windowWidth` x `windowHeight`), the parts in the target's.
    void FindChanges(int width, int height, bool forgetImage, bool uiInPicture, int windowWidth, int windowHeight);
    // Fills `placements` for this frame's labels.
    void PlaceLabels();
    // Whether a drawable of this frame lies in a part being drawn again.
    bool Redraws(const void* drawable) const;
    // The 3D scene into the bound target, in the parts drawn again: DrawSceneOnce in each part, or, when
    // `partsInOnePass` allows it, in all of them at once.
    void RenderScene(bool partsInOnePass);
    // The steps below, in this order, within the scissor and mask set.
    void DrawSceneOnce();
    void ClearSceneTarget();
    static SceneView ViewOf(const Camera& camera);
    // The mesh drawing state for this frame's view: depth test, back faces culled, the shadow map bound.
    void UseLit(const SceneView& view);
    // The mesh program for a material (and whether the mesh receives shadows), in use and with this
    // frame's view and light set; null when its variant does not compile (logged once).
    gl::Program* MeshProgram(const Material& material, bool receiveShadows);
    // The same for a variant given by its MeshVariant bits.
    gl::Program* MeshProgram(int variant);
    // Builds a variant's program into its slot (replacing what was there); false and `error` when it fails.
    bool BuildMeshProgram(int variant, std::string& error);
    // Draws an opaque mesh of a material with a top colour in runs of one colour each, when its triangles
    // are picked (sendFacingTrianglesOnly); false, having drawn nothing, when they are not.
    bool DrawInColourRuns(const Material& material, int variant, const std::shared_ptr<Mesh>& mesh, const Mat4& model,
                          const Vec3& eye);
    // The mesh drawn for `mesh` this frame: itself, or its coarser version (coarseMeshes).
    const std::shared_ptr<Mesh>& AtThisScale(const std::shared_ptr<Mesh>& mesh) const;
    // The mesh `m` is drawn with in the scene and the shadow map this frame.
    const std::shared_ptr<Mesh>& MeshDrawn(const MeshRenderer& m) const;
    // Draws the opaque meshes and returns the transparent ones for the blended step.
    std::vector<MeshRenderer*> DrawOpaqueMeshes(const SceneView& view);
    void DrawCubeParticles(const SceneView& view);
    void DrawSky(const Camera& camera);
    void UseSprite(const SceneView& view);
    // Puts a shaped sprite program in use with this projection (the one with fills, or with `fills` false
    // the one with rounded corners only) and returns true; where they cannot be built (logged once), puts
    // the plain one in use and returns false (fills and corners drawn whole).
    bool UseShapedSprite(const Mat4& viewProj, bool fills = true);
    // Where a label's text lies on its plane and where it is read from; false when it has no text to draw.
    bool PlaceLabel(const TextLabel3D& label, LabelPlacement& out);
    const LabelPlacement* PlacementOf(const TextLabel3D* label) const;
    void DrawLabels(const SceneView& view, LabelLayer layer);
    void DrawBlended(const SceneView& view, const std::vector<MeshRenderer*>& blendedMeshes);
    // Sprites that share a texture and a program, in the order given, in one draw.
    void DrawSprites(const SceneView& view, const std::vector<const SpriteRenderer*>& run);
    void DrawBillboardParticles(const SceneView& view);
    void DrawTrails(const SceneView& view);
    // The driver builds code of its own for each way a draw is made (program, depth and blend state, kind
    // of texture, kind of target) the first time it meets it: a first trail, label over everything or
    // popup in play would wait for it. This clears a corner of the bound target under a scissor and draws
    // a small quad there in each way the blended steps of the scene draw (sprites, particles, trails,
    // labels on surfaces and on top) with each kind of texture, and with `window` also in each way the UI
    // draws. It leaves that corner drawn over: PrimeWindow puts the window's back, and the lower-resolution
    // target is freed after it.
    void PrimeTarget(int width, int height, bool window);
    static constexpr int kPrimedCorner = 4;  // pixels on a side
    // PrimeTarget on the window's buffer after a frame, keeping the frame's picture.
    void PrimeWindow(int width, int height);
    // Builds this frame's UI quads and draw runs from the UI draw queue (`uiRuns`, `uiVertices`) and
    // sums each quad up for the change tracking (`uiItems`, with settings.redrawChangedOnly).
    void PrepareUI(int width, int height);
    // Draws the prepared UI over the bound target: all of it, or only inside `parts` (the parts of the
    // kept picture drawn again this frame).
    void RenderUI(int width, int height, const std::vector<PixelRect>* parts);
    // Builds the shaped sprite programs unless they are built; false (logged once) where they cannot be.
    bool BuildShapedSprite();
    // Builds every program the passes use, then lets the driver free its shader compiler. False (and
    // `error` says why) when the context cannot build what every scene draws with; a program it cannot
    // build that only some materials need is logged, and those draws are skipped.
    bool BuildPrograms(std::string& error);
    // Returns the code of the driver's shader compiler (settings.driverCompilerLibrary) to the system,
    // after the renderer's programs and each camera's first frame are built.
    void ReleaseCompilerCode() const;
};

}  // namespace engine
