/*
 * Turns shader text, meshes, images and per-frame vertices into GL objects and draws from them.
 * Meshes and textures go up when first asked for and stay cached; a mesh goes up again when its
 * version changes, and its buffers are freed once its owner has let it go. Draws of chosen
 * triangles reuse a mesh's vertices with a second index buffer, filled before the draw.
 * Short-lived vertices are instead appended to one streaming buffer and drawn by the index that
 * the append returned. Everything here, destructors included, calls GL and so needs the context to
 * be current.
 */
#include "engine/render/gl/gl_context.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/builtin_sprites.h"
#include "engine/render/mesh.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace engine::gl {
namespace {
// Returns 0 on failure, with the driver's log in `error` (cut at 2047 characters) and the shader
// object already deleted. GL copies the source text, so `source` need not outlive the call.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

// Both stages are compiled before a program object exists, so a failed compile leaves `id`
// untouched. Each failure puts the shader's name and the stage in front of the driver's log.
bool Program::Build(const char* name, const char* vertexSource, const char* fragmentSource, bool gles, std::string& error,
                    const std::string& defines) {
    // ES: positions need full precision (mediump vertices z-fight); colours in fragments do not.
    const std::string vertexHeader = (gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + defines;
    const std::string header = (gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n") + defines;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexHeader + vertexSource, error);
    if (!vs) {
        error = fmt::format("shader '{}' (vertex): {}", name, error);
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        error = fmt::format("shader '{}' (fragment): {}", name, error);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Shaders attached to a program are only marked for deletion here; GL frees them along with
    // the program, so no later path has to track them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = fmt::format("shader '{}' (link): {}", name, log);
        glDeleteProgram(id);
        // Back to 0, so that IsBuilt reports false and the destructor does not delete the name a
        // second time.
        id = 0;
        return false;
    }
    return true;
}

Program::~Program() {
    if (id) glDeleteProgram(id);
}

// A uniform the linker dropped or never saw gives -1, which is cached like any other location; GL
// ignores a glUniform call on -1, so setting it does nothing.
GLint Program::Location(const char* uniform) {
    auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, uniform);
    locations.emplace(uniform, loc);
    return loc;
}

namespace {
// Leaves the names in `m` as they were, so the caller must drop the entry right afterwards, as
// Collect and the destructor do.
void Free(GpuMesh& m) {
    const GLuint arrays[] = {m.vao, m.facingVao};
    const GLuint buffers[] = {m.vbo, m.ibo, m.facingIbo};
    glDeleteVertexArrays(2, arrays);  // names of 0 are skipped
    glDeleteBuffers(3, buffers);
}

// Records the layout in the vertex array bound now, reading from the buffer bound to
// GL_ARRAY_BUFFER now; both must be bound before the call. Locations 0, 1 and 2 are position,
// normal and uv, and the vertex shaders have to agree.
void BindVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
}
}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, m] : meshes) Free(m);
}

GpuMesh& MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    // A mesh not seen before gets an empty entry here, whose vao of 0 sends it through the upload
    // below. The reference stays good while other meshes are added, until Collect erases the
    // entry.
    GpuMesh& m = meshes[mesh->Id()];
    if (m.vao && m.version == mesh->Version()) return m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    // Held weakly, so the cache does not keep a mesh alive and Collect can tell when it is gone.
    m.mesh = mesh;
    m.version = mesh->Version();
    m.indexCount = static_cast<GLsizei>(mesh->indices.size());
    // Bound before the index buffer, because the GL_ELEMENT_ARRAY_BUFFER binding belongs to the
    // vertex array.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    BindVertexLayout();
    m.facing = FacingTriangles::Of(*mesh);
    // Made once and kept for later versions of the mesh. It needs its own vertex array: binding
    // facingIbo under m.vao would replace the mesh's full index list.
    if (m.facing.Kept() && !m.facingVao) {
        glGenVertexArrays(1, &m.facingVao);
        glGenBuffers(1, &m.facingIbo);
        glBindVertexArray(m.facingVao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.facingIbo);
        BindVertexLayout();
    }
    m.facingCapacity = 0;  // the next draw sizes the buffer for the mesh as it is now
    // Unbound so that a later index buffer binding elsewhere cannot change this mesh's vertex
    // array.
    glBindVertexArray(0);
    return m;
}

// `indices` must be no longer than the mesh's own index list, since the buffer is sized to that.
// The facing vertex array stays bound on return.
void UploadTriangles(GpuMesh& g, const std::vector<uint32_t>& indices) {
    if (!g.facingVao) return;
    glBindVertexArray(g.facingVao);
    // Sized once for the whole mesh, then overwritten for each draw: the driver has read the indices of
    // the last draw by the time it returns from it.
    if (g.facingCapacity < static_cast<size_t>(g.indexCount)) {
        g.facingCapacity = static_cast<size_t>(g.indexCount);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.facingCapacity * sizeof(uint32_t)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (!indices.empty())
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data());
}

// `first` and `count` are in indices, while GL wants a byte offset: a `first` of 6 starts 24 bytes
// in.
void DrawUploaded(GpuMesh& g, size_t first, size_t count) {
    if (count == 0 || !g.facingVao) return;
    glBindVertexArray(g.facingVao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(uint32_t)));
}

void DrawTriangles(GpuMesh& g, const std::vector<uint32_t>& indices) {
    if (indices.empty()) return;
    UploadTriangles(g, indices);
    DrawUploaded(g, 0, indices.size());
}

void MeshCache::Collect() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second);
            // erase returns the next entry, so the loop steps forward only when nothing was
            // removed.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// The new texture stays bound to the active unit, and the caller owns the name.
GLuint UploadTexture(const Image& image, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Unpack settings are context state; 0 means rows are tightly packed, whatever an earlier
    // upload set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without smaller levels the filter must not ask for them: GL's default minifying filter does,
    // and the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // The smaller levels are averaged here rather than by the driver: a software driver builds a
    // shader program for its own mipmap pass, a tenth of a second that the first screen would wait for.
    Image level = image;
    // Runs until both sides are 1, as a mipmapped texture needs the whole chain: a 4 x 4 image
    // adds level 1 at 2 x 2 and level 2 at 1 x 1.
    for (int i = 1; mipmaps && (level.width > 1 || level.height > 1); ++i) {
        level = level.Halved();
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.rgba.data());
    }
    return id;
}

TextureCache::~TextureCache() {
    for (auto& [path, t] : textures)
        if (t.id != white) glDeleteTextures(1, &t.id);
    if (white) glDeleteTextures(1, &white);
}

GLuint TextureCache::White() {
    if (!white) white = UploadTexture(*BuiltinSprites::Make("sprites/white.png"), false);
    return white;
}

// Tries the file, then the built-in sprite, then plain white. Whatever comes out is cached, white
// included, so a missing path is looked up and logged once, and a file added later is not noticed.
const GpuTexture& TextureCache::Get(const std::string& assetPath) {
    auto it = textures.find(assetPath);
    if (it != textures.end()) return it->second;
    std::optional<Image> image;
    const std::string file = Resources::AssetPath(assetPath);
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string error;
        image = Image::Load(file, &error);
        if (!image) Log::Warning("Sprite '{}': {}", assetPath, error);
    }
    if (!image) image = BuiltinSprites::Make(assetPath);
    GpuTexture& t = textures[assetPath];
    if (!image) {
        Log::Warning("Sprite '{}' was not found; drawing it plain", assetPath);
        t = {White(), 4, 4};  // shared with White(); freed once, by the destructor
        return t;
    }
    t = {UploadTexture(*image, true), image->width, image->height};
    return t;
}

DynamicBuffer::DynamicBuffer() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    // The vertex array remembers the buffer by name, so the layout set here still holds after
    // Append gives that buffer new storage.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    auto attribute = [](GLuint index, GLint components, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(DynamicVertex, position));
    attribute(1, 2, offsetof(DynamicVertex, uv));
    attribute(2, 4, offsetof(DynamicVertex, color));
    attribute(3, 3, offsetof(DynamicVertex, shape));
    attribute(4, 2, offsetof(DynamicVertex, size));
    glBindVertexArray(0);
}

DynamicBuffer::~DynamicBuffer() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
}

// The returned index holds only until storage is renewed, so a range must be drawn before a later
// Append can renew it.
GLint DynamicBuffer::Append(const std::vector<DynamicVertex>& vertices) {
    // Room for a busy frame's labels, sprites, particles and UI (a frame that draws only what changed
    // streams a few hundred vertices), so storage is renewed every few frames. The driver keeps the old
    // storage until the frame drawn from it is done, so both count while it is swapped: 230 KB each.
    constexpr size_t kMinimumCapacity = 4096;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (used + vertices.size() > capacity) {
        // With 4000 of 4096 used, 200 more do not fit: the size stays 4096, storage is renewed and
        // the batch starts at 0. A batch of 5000 would raise the capacity to 10000.
        capacity = std::max({capacity, kMinimumCapacity, vertices.size() * 2});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(DynamicVertex)), nullptr, GL_STREAM_DRAW);
        used = 0;
    }
    const GLint first = static_cast<GLint>(used);
    // Mapping a range of zero length is a GL error.
    if (vertices.empty()) return first;
    const size_t bytes = vertices.size() * sizeof(DynamicVertex);
    // Unsynchronised: this range is written for the first time since the storage was renewed, so no
    // draw still reads it and the driver need not wait for the draws queued before.
    void* target =
        glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(used * sizeof(DynamicVertex)), static_cast<GLsizeiptr>(bytes),
                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target) {
        std::memcpy(target, vertices.data(), bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        // Mapping can fail; this slower copy writes the same range.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(used * sizeof(DynamicVertex)), static_cast<GLsizeiptr>(bytes),
                        vertices.data());
    }
    used += vertices.size();
    return first;
}

void DynamicBuffer::DrawRange(GLint first, GLsizei count) {
    if (count <= 0) return;
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, first, count);
    glBindVertexArray(0);
}

void DynamicBuffer::Draw(const std::vector<DynamicVertex>& vertices) {
    if (vertices.empty()) return;
    DrawRange(Append(vertices), static_cast<GLsizei>(vertices.size()));
}

void AppendQuad(std::vector<DynamicVertex>& out, const Vec3 c[4], const Color& color, Vec2 uvMin, Vec2 uvMax,
                const QuadShape& shape) {
    const Vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    const Vec3 cut{shape.fill, shape.fillAmount, shape.corner};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both counter-clockwise.
    // Drawing is not indexed, so each quad adds six vertices.
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({c[i], uv[i], color, cut, shape.size});
}

}  // namespace engine::gl
