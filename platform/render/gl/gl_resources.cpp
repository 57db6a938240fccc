/*
 * Keeps GL copies of meshes and textures so that a draw can ask for one by its CPU object and get
 * GL names back. Both caches look up the object's id, compare the version stored at the last
 * upload with the current one, and upload again only when they differ. Mesh arrays are packed into
 * one interleaved buffer by way of a scratch buffer that the uploads share; textures go up as they
 * are. TextureCache::init has to run before missing textures can read as white. Everything here,
 * releases included, needs the GL context current.
 */
#include "platform/render/gl/gl_resources.hpp"

#include "platform/render/gl/gl_api.hpp"

#include <algorithm>
#include <cstring>

#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

namespace dive::gl {

namespace {
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes, with no padding: the stride and the byte counts given to GL rest on this.
static_assert(sizeof(PackedVertex) == 36);

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

// A new entry starts at version 0, so a mesh gets its first upload only if its own version is not
// 0. The reference stays good while other meshes are added, until this id is released.
const GpuMesh& MeshCache::get(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    if (g.version != mesh.version()) upload(mesh, g);
    return g;
}

// The positions set the vertex count; normals, uvs and colours that run short are filled with
// defaults, so a mesh may leave them out.
void MeshCache::upload(const Mesh& mesh, GpuMesh& g) {
    // The vertex array remembers the attribute pointers and the index buffer, so they are set
    // once; later uploads only replace the buffers' contents.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, color)));
        // Only the divisor is fixed here. The pointers of the instance attributes depend on the
        // batch and are set in drawMeshBatch.
        for (int i = 0; i < kInstanceAttribCount; ++i) glVertexAttribDivisor(kInstanceAttrib + i, 1);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
        // The index buffer binding belongs to the vertex array, so this also makes g.ibo the
        // target of the index upload below.
        glBindVertexArray(g.vao);
    }
    const auto& pos = mesh.positions();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    const size_t n = pos.size();
    scratch_.resize(n * sizeof(PackedVertex));
    auto* out = reinterpret_cast<PackedVertex*>(scratch_.data());
    for (size_t i = 0; i < n; ++i) {
        PackedVertex& v = out[i];
        v.position[0] = pos[i].x;
        v.position[1] = pos[i].y;
        v.position[2] = pos[i].z;
        Vec3 nn = i < nrm.size() ? nrm[i] : Vec3::up();
        v.normal[0] = nn.x;
        v.normal[1] = nn.y;
        v.normal[2] = nn.z;
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        v.uv[0] = t.x;
        v.uv[1] = t.y;
        Color c = i < col.size() ? col[i] : Color::white();
        v.color[0] = toByte(c.r);
        v.color[1] = toByte(c.g);
        v.color[2] = toByte(c.b);
        v.color[3] = toByte(c.a);
    }
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t vbytes = scratch_.size();
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // A dynamic mesh of unchanged size is overwritten in place; 100 vertices stay at 3600 bytes. A
    // change of size, or a static mesh, gets new storage.
    if (vbytes == g.vertexBytes && mesh.isDynamic())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), scratch_.data());
    else
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), scratch_.data(), usage);
    const auto& idx = mesh.triangles();
    const size_t ibytes = idx.size() * sizeof(uint32_t);
    if (ibytes == g.indexBytes && mesh.isDynamic())
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), idx.data(), usage);
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    g.vertexBytes = vbytes;
    g.indexBytes = ibytes;
    g.indexCount = static_cast<int>(idx.size());
    g.version = mesh.version();
}

void MeshCache::release(uint32_t id) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) return;
    GpuMesh& g = it->second;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    meshes_.erase(it);
}

// release takes the id by value, so it may erase the very entry the id was read from.
void MeshCache::clear() {
    while (!meshes_.empty()) release(meshes_.begin()->first);
}

void TextureCache::init() {
    if (white_) return;
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter wants mipmaps; with a single level the texture would be
    // incomplete and not read white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// An upload binds the texture to whichever unit is active, so callers select their unit before
// calling and bind the returned name themselves.
unsigned TextureCache::get(const Texture* t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return white_;
    Entry& e = textures_[t->id()];
    if (e.version == t->version()) return e.name;
    if (!e.name) glGenTextures(1, &e.name);
    glBindTexture(GL_TEXTURE_2D, e.name);
    // Rows are tightly packed. A 5-pixel R8 row is 5 bytes, where the default alignment of 4 would
    // step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool single = t->format() == TextureFormat::R8;
    const GLenum layout = single ? GL_RED : GL_RGBA;
    if (e.width == t->width() && e.height == t->height() && e.format == t->format())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), layout, GL_UNSIGNED_BYTE, t->pixels());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0, layout,
                     GL_UNSIGNED_BYTE, t->pixels());
    // Filter, wrap and mipmaps are read only during an upload, so a change to them shows once the
    // version changes too.
    const bool nearest = t->filter == TextureFilter::Nearest;
    const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    if (t->mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    }
    e.version = t->version();
    e.width = t->width();
    e.height = t->height();
    e.format = t->format();
    return e.name;
}

void TextureCache::release(uint32_t id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
}

// Takes the white texel as well, so init must run again before the cache is used.
void TextureCache::clear() {
    for (auto& [id, e] : textures_) glDeleteTextures(1, &e.name);
    textures_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace dive::gl
