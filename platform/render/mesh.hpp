#pragma once
// A procedural mesh: vertex arrays and a triangle list, kept on the CPU; the renderer uploads it again
// whenever its version changes. Triangles are clockwise seen from their front side.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/color.hpp"
#include "platform/render/bounds.hpp"

namespace dive {

class Mesh {
public:
    explicit Mesh(std::string name = {});
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    ~Mesh();

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Setters copy into the existing storage, so a mesh refilled each frame with the same sizes does not
    // allocate.
    const std::vector<Vec3>& positions() const { return positions_; }
    void setPositions(std::span<const Vec3> p);
    const std::vector<Vec3>& normals() const { return normals_; }
    void setNormals(std::span<const Vec3> n);
    const std::vector<Vec2>& uv() const { return uv_; }
    void setUv(std::span<const Vec2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::span<const Color> c);
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    void setTriangles(std::span<const uint32_t> indices);
    void setTriangles(std::span<const int> indices);
    // Hand a whole array over without copying: the mesh takes `data`, and `data` receives the mesh's old array
    // (for the caller to refill next time).
    void swapPositions(std::vector<Vec3>& data);
    void swapNormals(std::vector<Vec3>& data);
    void swapUv(std::vector<Vec2>& data);
    void swapColors(std::vector<Color>& data);
    void clear();

    int vertexCount() const { return static_cast<int>(positions_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

    // Area-weighted vertex normals from the triangles (front side by the clockwise rule).
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) {
        bounds_ = b;
        markChanged();
    }

    // A hint that the mesh changes often (every frame): the GPU copy is kept in a streaming buffer.
    void markDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    // Empty when the mesh can be drawn; otherwise what is wrong with it (index out of range, odd array
    // sizes).
    std::string validate() const;
    // validate() == "", remembered until the triangles or an array's length change: new vertex values alone
    // (a mesh refilled every frame) need no new check.
    bool drawable() const;

    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }
    uint32_t id() const { return id_; }

private:
    std::string name_;
    std::vector<Vec3> positions_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 1;
    uint32_t id_;
    uint64_t trianglesVersion_ = 1;
    struct Layout {
        uint64_t triangles = 0;
        size_t positions = 0, normals = 0, uv = 0, colors = 0;
        bool operator==(const Layout&) const = default;
    };
    Layout layout() const;
    mutable Layout checkedLayout_;
    mutable bool checkedOk_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace dive
