#pragma once
// GPU-side caches and helpers of the renderer: shader programs, uploaded meshes and textures, and a
// streaming vertex buffer for sprites, particles, trails and the UI. Private to engine/render.
#include "engine/core/math.h"
#include "engine/render/facing_triangles.h"
#include "engine/render/gl/gl.h"
#include "engine/render/image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::gl {

class Program {
public:
    // Compiles the two stages with the version line of the context (ES 3.0 or desktop 3.3 core), then
    // `defines` ("#define NAME 1" lines) in front of both.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, bool gles, std::string& error,
               const std::string& defines = {});
    ~Program();
    void Use() const { glUseProgram(id); }
    bool IsBuilt() const { return id != 0; }
    // `uniform` is a string literal: locations are cached by its address (no string built per call).
    GLint Location(const char* uniform);
    void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
    void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
    void Set(const char* uniform, const Vec2& v) { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, const Vec3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const Color& c) { glUniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
    void Set(const char* uniform, const Mat4& m) { glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, &m[0][0]); }
    void Set(const char* uniform, const glm::mat3& m) { glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id = 0;
    std::unordered_map<const char*, GLint> locations;
};

struct GpuMesh {
    std::weak_ptr<Mesh> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    // The mesh's triangle planes, and a second vertex array over the same vertices whose index buffer
    // holds the triangles of one draw that face the eye (DrawTriangles).
    FacingTriangles facing;
    GLuint facingVao = 0, facingIbo = 0;
    size_t facingCapacity = 0;  // indices
};

// Draws the triangles of `indices` (the mesh's own, picked by g.facing) from the mesh's vertices.
void DrawTriangles(GpuMesh& g, const std::vector<uint32_t>& indices);
// The same in steps: `indices` go up once, then each draw takes `count` of them from `first` on.
void UploadTriangles(GpuMesh& g, const std::vector<uint32_t>& indices);
void DrawUploaded(GpuMesh& g, size_t first, size_t count);

class MeshCache {
public:
    ~MeshCache();
    // Uploads on first use and after the mesh changed.
    GpuMesh& Get(const std::shared_ptr<Mesh>& mesh);
    // Frees the buffers of meshes that no longer exist.
    void Collect();

private:
    std::unordered_map<uint64_t, GpuMesh> meshes;
};

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

// An RGBA texture; with `mipmaps`, every smaller level down to 1 x 1 is the 2 x 2 average of the one above.
GLuint UploadTexture(const Image& image, bool mipmaps);

// Images under assets/ by path, with the built-in sprites standing in for missing files and white for
// the rest (logged once per path).
class TextureCache {
public:
    ~TextureCache();
    const GpuTexture& Get(const std::string& assetPath);
    GLuint White();

private:
    std::map<std::string, GpuTexture> textures;
    GLuint white = 0;
};

// How the shaped sprite program cuts a quad: a fill (0 none, 1 horizontal, 2 vertical, 3 radial from the
// top, clockwise) up to `fillAmount` of the quad's uv, and corners rounded by `corner` pixels of a quad
// `size` pixels wide and high. The plain sprite program ignores it.
struct QuadShape {
    float fill = 0;
    float fillAmount = 1;
    float corner = 0;
    Vec2 size{0, 0};
    bool Plain() const { return fill == 0 && corner <= 0; }
};

struct DynamicVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    Vec3 shape{0, 1, 0};  // fill, fill amount, corner radius: QuadShape
    Vec2 size{0, 0};      // QuadShape::size
};

// Vertices streamed for sprites, particles, trails, labels and the UI (triangles). Each batch goes into
// the next free part of one buffer without waiting for draws that still read earlier parts; a full buffer
// is swapped for fresh storage (the driver keeps the old one until its draws are done).
class DynamicBuffer {
public:
    DynamicBuffer();
    ~DynamicBuffer();
    // Copies `vertices` into the buffer and returns the index of the first, for DrawRange.
    GLint Append(const std::vector<DynamicVertex>& vertices);
    // Draws `count` vertices from `first` (as Append returned), with the buffer's vertex layout bound.
    void DrawRange(GLint first, GLsizei count);
    void Draw(const std::vector<DynamicVertex>& vertices);

private:
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;  // vertices
    size_t used = 0;      // vertices written since the storage was last renewed
};

// Appends the two triangles of a quad given by corners in counter-clockwise order from bottom-left.
void AppendQuad(std::vector<DynamicVertex>& out, const Vec3 corners[4], const Color& color, Vec2 uvMin = {0, 0},
                Vec2 uvMax = {1, 1}, const QuadShape& shape = {});

}  // namespace engine::gl
