/*
 * Splits a mesh in two passes: the first files each triangle under the grid cell of its centre,
 * the second builds a small mesh for each cell that received any. While a tile is built, remap
 * translates the big mesh's vertex numbers into the tile's own, so a vertex shared by triangles
 * within the tile is stored once. Triangle indices must lie within the positions, which
 * Mesh::validate() can confirm beforehand.
 */
#include "platform/render/mesh_tiles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace dive {

std::vector<MeshTile> splitIntoTiles(const Mesh& mesh, float tileSize) {
    std::vector<MeshTile> out;
    const auto& pos = mesh.positions();
    const auto& tri = mesh.triangles();
    // Written as a negated comparison so that a NaN tile size is turned away as well.
    if (pos.empty() || tri.size() < 3 || !(tileSize > 0.0f)) return out;
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const Vec3& p : pos) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // A width of 25 with tiles of 10 gives 3 columns, the last reaching past the edge. A mesh with
    // no extent along an axis still gets one tile there.
    const int columns = std::max(1, static_cast<int>(std::ceil((maxX - minX) / tileSize)));
    const int rows = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / tileSize)));
    // Triangles by tile, in their original order.
    std::vector<std::vector<uint32_t>> byTile(static_cast<size_t>(columns * rows));
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const Vec3 c = (pos[tri[t]] + pos[tri[t + 1]] + pos[tri[t + 2]]) / 3.0f;
        // A centre exactly on the far edge would land one past the end: offset 20 with tiles of 10
        // gives 2, clamped to column 1 of 2.
        const int cx = std::clamp(static_cast<int>((c.x - minX) / tileSize), 0, columns - 1);
        const int cz = std::clamp(static_cast<int>((c.z - minZ) / tileSize), 0, rows - 1);
        byTile[static_cast<size_t>(cz * columns + cx)].push_back(static_cast<uint32_t>(t));
    }
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    // An attribute array is carried over only if it has one entry per vertex; otherwise the tiles
    // go without it.
    const bool hasN = nrm.size() == pos.size(), hasUv = uv.size() == pos.size(), hasC = col.size() == pos.size();
    constexpr uint32_t kUnused = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> remap(pos.size(), kUnused);
    std::vector<uint32_t> used;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const auto& tris = byTile[static_cast<size_t>(row * columns + column)];
            if (tris.empty()) continue;
            std::vector<Vec3> p, n;
            std::vector<Vec2> u;
            std::vector<Color> c;
            std::vector<uint32_t> indices;
            indices.reserve(tris.size() * 3);
            used.clear();
            for (uint32_t t : tris)
                for (int k = 0; k < 3; ++k) {
                    const uint32_t v = tri[t + static_cast<uint32_t>(k)];
                    // On first use in this tile the vertex is copied and numbered. Triangles 5,6,7
                    // and 6,5,8 become 0,1,2 and 1,0,3 with four vertices.
                    if (remap[v] == kUnused) {
                        remap[v] = static_cast<uint32_t>(p.size());
                        used.push_back(v);
                        p.push_back(pos[v]);
                        if (hasN) n.push_back(nrm[v]);
                        if (hasUv) u.push_back(uv[v]);
                        if (hasC) c.push_back(col[v]);
                    }
                    indices.push_back(remap[v]);
                }
            // The next tile must start with a clean table, or it would reuse numbers from this
            // one. Resetting just the used entries avoids a pass over the whole mesh per tile.
            for (uint32_t v : used) remap[v] = kUnused;
            auto m = std::make_shared<Mesh>(mesh.name() + " " + std::to_string(column) + "," + std::to_string(row));
            m->setPositions(p);
            if (hasN) m->setNormals(n);
            if (hasUv) m->setUv(u);
            if (hasC) m->setColors(c);
            m->setTriangles(indices);
            m->recalculateBounds();
            out.push_back({std::move(m), column, row});
        }
    return out;
}

}  // namespace dive
