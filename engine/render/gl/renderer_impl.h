#pragma once
// The renderer's state, shared by its passes (scene_pass.cpp, ui_pass.cpp). Private to engine/render.
#include "engine/render/gl/font_cache.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/renderer.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class TextLabel3D;
class TrailRenderer;

struct Renderer::Impl {
    RendererSettings settings;
    gl::Program lit, depth, sky, sprite;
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

    GLuint shadowFbo = 0, shadowTexture = 0;
    Mat4 lightViewProj{1.0f};
    bool shadowsReady = false;

    RenderStats stats;

    // What this frame draws, gathered from the world in creation order.
    struct Frame {
        Camera* camera = nullptr;
        Light* light = nullptr;
        std::vector<MeshRenderer*> meshes;
        std::vector<TextLabel3D*> labels;
        std::vector<SpriteRenderer*> sprites;
        std::vector<ParticleSystem*> particles;
        std::vector<TrailRenderer*> trails;
    } frame;

    bool Init(std::string& error);
    void Release();
    void Gather();
    bool EnsureSceneTarget(int width, int height);
    void ResolveScene(int width, int height);
    void RenderShadowMap();
    void RenderScene(int width, int height);
    void RenderUI(int width, int height);
};

}  // namespace engine
