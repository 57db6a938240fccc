#pragma once
// GPU copies of meshes and textures, keyed by their ids and refreshed when their version moves on.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/texture.hpp"

namespace dive {
class Mesh;
}  // namespace dive

namespace dive::gl {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    size_t vertexBytes = 0, indexBytes = 0;
    int indexCount = 0;
};

// Vertex layout of every mesh: attributes 0..3; 4..9 come per instance from the frame's instance buffer
// (the model matrix's columns, the tint, the parameters).
inline constexpr int kInstanceAttrib = 4;
inline constexpr int kInstanceAttribCount = 6;

class MeshCache {
public:
    const GpuMesh& get(const Mesh& mesh);
    void release(uint32_t id);
    void clear();
    size_t size() const { return meshes_.size(); }

private:
    void upload(const Mesh& mesh, GpuMesh& g);
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    std::vector<uint8_t> scratch_;
};

class TextureCache {
public:
    void init();
    // The GL name of the texture, uploaded if new or changed; a white texel for nullptr.
    unsigned get(const Texture* t);
    unsigned white() const { return white_; }
    void release(uint32_t id);
    void clear();

private:
    struct Entry {
        unsigned name = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        TextureFormat format = TextureFormat::Rgba8;
    };
    std::unordered_map<uint32_t, Entry> textures_;
    unsigned white_ = 0;
};

}  // namespace dive::gl
