/*
 * Holds a mesh's vertex and triangle arrays on the CPU and tracks their changes with two counters.
 * Changes to the arrays or bounds call markChanged(), which raises version_, while
 * trianglesVersion_ rises only when the indices are replaced or cleared. drawable() relies on the
 * second counter: it compares a small Layout with the last one checked and runs the full
 * validate() only when they differ. The id ties the object to its GPU copy, which the destructor
 * queues for release.
 */
#include "platform/render/mesh.hpp"

#include <atomic>

#include "platform/render/gpu_release.hpp"

namespace dive {

// Ids start at 1, so the 0 a renderer's cache begins with does not match a new mesh. The counter
// is atomic, so meshes made on different threads get different ids.
static uint32_t nextMeshId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(nextMeshId()) {}

// A copy is a new mesh with its own GPU copy.
Mesh::Mesh(const Mesh& o)
    : name_(o.name_),
      positions_(o.positions_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      triangles_(o.triangles_),
      bounds_(o.bounds_),
      dynamic_(o.dynamic_),
      id_(nextMeshId()) {}

// The target keeps its own id and raises its versions instead, so its existing GPU copy is
// refreshed rather than replaced.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name_ = o.name_;
    positions_ = o.positions_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    colors_ = o.colors_;
    triangles_ = o.triangles_;
    ++trianglesVersion_;
    bounds_ = o.bounds_;
    dynamic_ = o.dynamic_;
    markChanged();
    return *this;
}

Mesh::~Mesh() {
    queueGpuRelease(GpuResourceKind::Mesh, id_);
}

template <class T>
static void assign(std::vector<T>& dst, std::span<const T> src) {
    // vector::assign reuses the capacity already there. The source must not be a view of dst
    // itself, which assign does not allow.
    dst.assign(src.begin(), src.end());
}

// The bounds stay as they were: call recalculateBounds() or setBounds() after moving vertices.
void Mesh::setPositions(std::span<const Vec3> p) {
    assign(positions_, p);
    markChanged();
}
void Mesh::setNormals(std::span<const Vec3> n) {
    assign(normals_, n);
    markChanged();
}
void Mesh::setUv(std::span<const Vec2> uv) {
    assign(uv_, uv);
    markChanged();
}
void Mesh::setColors(std::span<const Color> c) {
    assign(colors_, c);
    markChanged();
}
void Mesh::setTriangles(std::span<const uint32_t> indices) {
    assign(triangles_, indices);
    ++trianglesVersion_;
    markChanged();
}
void Mesh::swapPositions(std::vector<Vec3>& data) {
    positions_.swap(data);
    markChanged();
}
void Mesh::swapNormals(std::vector<Vec3>& data) {
    normals_.swap(data);
    markChanged();
}
void Mesh::swapUv(std::vector<Vec2>& data) {
    uv_.swap(data);
    markChanged();
}
void Mesh::swapColors(std::vector<Color>& data) {
    colors_.swap(data);
    markChanged();
}
void Mesh::setTriangles(std::span<const int> indices) {
    triangles_.resize(indices.size());
    // A negative index can never be valid; map it past any vertex so validate() reports it.
    for (size_t i = 0; i < indices.size(); ++i)
        triangles_[i] = indices[i] < 0 ? UINT32_MAX : static_cast<uint32_t>(indices[i]);
    ++trianglesVersion_;
    markChanged();
}

void Mesh::clear() {
    positions_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    ++trianglesVersion_;
    bounds_ = {};
    markChanged();
}

void Mesh::recalculateNormals() {
    normals_.assign(positions_.size(), Vec3{});
    const size_t n = positions_.size();
    // An incomplete triangle at the end is ignored, and so is one with an index past the vertices.
    // Edges of length 1 at a right angle give a face vector of length 1, edges of length 2 give 4,
    // so the larger triangle counts four times as much.
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Not normalised: longer for larger triangles, which weights the sum by area.
        Vec3 face = Vec3::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (auto& v : normals_) {
        Vec3 u = v.normalized();
        // Vertices that no triangle uses, or whose faces cancel out, have no direction and get up
        // instead of a zero normal.
        v = u == Vec3{} ? Vec3::up() : u;
    }
    markChanged();
}

void Mesh::recalculateBounds() {
    markChanged();  // renderers cache their world bounds per mesh version
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions_[0], hi = positions_[0];
    for (const auto& p : positions_) {
        lo = Vec3::min(lo, p);
        hi = Vec3::max(hi, p);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
}

std::string Mesh::validate() const {
    const size_t n = positions_.size();
    // A count of 0 means the mesh does not have that array, which is allowed; otherwise there must
    // be one entry per vertex.
    auto sized = [n](size_t count, const char* what) -> std::string {
        if (count != 0 && count != n)
            return std::string(what) + " has " + std::to_string(count) + " entries for " + std::to_string(n) +
                   " vertices";
        return {};
    };
    if (auto e = sized(normals_.size(), "normals"); !e.empty()) return e;
    if (auto e = sized(uv_.size(), "uv"); !e.empty()) return e;
    if (auto e = sized(colors_.size(), "colors"); !e.empty()) return e;
    if (triangles_.size() % 3 != 0)
        return "triangles has " + std::to_string(triangles_.size()) + " indices, not a multiple of 3";
    for (size_t i = 0; i < triangles_.size(); ++i)
        if (triangles_[i] >= n)
            return "triangle index " + std::to_string(i) + " is " +
                   (triangles_[i] == UINT32_MAX ? std::string("negative") : std::to_string(triangles_[i])) +
                   ", past the " + std::to_string(n) + " vertices";
    return {};
}

Mesh::Layout Mesh::layout() const {
    return {trianglesVersion_, positions_.size(), normals_.size(), uv_.size(), colors_.size()};
}

bool Mesh::drawable() const {
    const Layout now = layout();
    // checkedLayout_ starts with triangle version 0 and the mesh with 1, so the first call does
    // check. Refilling 1000 positions with 1000 others keeps the layout equal; 999 others force a
    // new check.
    if (!(checkedLayout_ == now)) {
        checkedLayout_ = now;
        checkedOk_ = validate().empty();
    }
    return checkedOk_;
}

}  // namespace dive
