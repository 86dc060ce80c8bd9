#pragma once
// Shader sources of the renderer, without their version line (Program::Build adds the one of the context).
namespace engine::gl::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kScreenTriangleVertex;
extern const char* const kSkyFragment;
extern const char* const kStretchFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kSpriteShapedFragment;

}  // namespace engine::gl::shaders
