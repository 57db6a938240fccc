/*
 * Turns a height grid into vertex-coloured ground and makes lumpy rocks to scatter over it. The
 * near ground has one vertex per grid sample; the far ground samples the height function on a
 * coarser grid with a square hole in the middle, and hangs a skirt from the near ground's border.
 * Both are coloured by one function with the near ground's lowest and highest heights, so the
 * tones carry on across the join. Ground vertices include the field's origin, while rocks are
 * built around their own centre.
 */
#include "content/seabed/seabed_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/math/noise.hpp"
#include "platform/math/scalar.hpp"

namespace dive {

namespace {

// Blends in layers: sand by height, then rock by slope, then weed where rock leaves room. y is
// compared with lo and hi, so all three must be measured from the same zero. A level field, with
// hi equal to lo, takes the middle tone instead of dividing by zero.
Color groundColor(float x, float y, float z, Vec3 normal, float lo, float hi, const SeabedColors& c) {
    float depthT = hi > lo ? scalar::clamp01((y - lo) / (hi - lo)) : 0.5f;
    Color sand = Color::lerp(c.deepSand, c.sand, depthT);
    // Rock begins where normal.y falls under 0.93, a slope of about 22 degrees, and is complete
    // near 0.76, about 40 degrees.
    float steep = scalar::clamp01((0.93f - normal.y) * 6.0f);
    if (c.bareRock > 0.0f) {
        // Patches of bare rock on the level too (lava fields, scoured ground), their edges a little ragged.
        const float patch = perlinNoise(x * 0.035f + 31.0f, z * 0.035f - 12.0f) + 0.08f * perlinNoise(x * 0.3f, z * 0.3f);
        // The patch threshold falls as bareRock grows: 0.525 at 0.5 and 0.15 at 1. Taking the
        // larger value means a patch can add rock but never thin it on a slope.
        steep = std::max(steep, scalar::clamp01((patch - (0.9f - 0.75f * c.bareRock)) * 9.0f));
    }
    Color base = Color::lerp(sand, c.rock, steep);
    float weed = scalar::clamp01((perlinNoise(x * 0.05f + 9.0f, z * 0.05f) - 0.62f) * 5.0f) * (1.0f - steep);
    base = Color::lerp(base, c.weed, weed * 0.7f);
    // Fine speckle so the sand does not look like plastic.
    float speck = perlinNoise(x * 0.9f, z * 0.9f) * 0.16f + 0.92f;
    return Color{base.r * speck, base.g * speck, base.b * speck, 1.0f};
}

}  // namespace

MeshPtr buildSeabedMesh(const Heightfield& h, const SeabedColors& c) {
    auto mesh = std::make_shared<Mesh>("seabed");
    int n = h.resolution;
    std::vector<Vec3> pos;
    std::vector<Vec3> nrm;
    std::vector<Color> col;
    std::vector<Vec2> uv;
    pos.reserve(static_cast<size_t>(n * n));
    float lo = h.minHeight(), hi = h.maxHeight();
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            float x = h.origin.x - h.size * 0.5f + static_cast<float>(ix) * h.cell();
            float z = h.origin.z - h.size * 0.5f + static_cast<float>(iz) * h.cell();
            float y = h.origin.y + h.at(ix, iz);
            Vec3 normal = h.normalAt(x, z);
            pos.push_back({x, y, z});
            nrm.push_back(normal);
            uv.push_back({static_cast<float>(ix) / 8.0f, static_cast<float>(iz) / 8.0f});
            col.push_back(groundColor(x, y, z, normal, lo, hi, c));
        }
    }
    std::vector<uint32_t> tri;
    tri.reserve(static_cast<size_t>((n - 1) * (n - 1) * 6));
    for (int iz = 0; iz + 1 < n; ++iz) {
        for (int ix = 0; ix + 1 < n; ++ix) {
            // Vertices were added row by row, so the one at (ix, iz) is number iz * n + ix. With n
            // = 3, cell (1, 0) has i = 1, right = 2, up = 4 and diag = 5.
            auto i = static_cast<uint32_t>(iz * n + ix);
            uint32_t right = i + 1, up = i + static_cast<uint32_t>(n), diag = up + 1;
            // Clockwise seen from above (+y), in a left-handed frame.
            tri.insert(tri.end(), {i, up, diag, i, diag, right});
        }
    }
    mesh->setPositions(pos);
    mesh->setNormals(nrm);
    mesh->setColors(col);
    mesh->setUv(uv);
    mesh->setTriangles(tri);
    mesh->recalculateBounds();
    return mesh;
}

MeshPtr buildSeabedApron(const Heightfield& inner, const SeabedParams& p, float apron, const SeabedColors& c) {
    auto mesh = std::make_shared<Mesh>("seabed apron");
    const float half = inner.size * 0.5f;
    const float lo = inner.minHeight(), hi = inner.maxHeight();
    // The square's edge falls on cell lines, so the apron's inner vertices lie on the square's border.
    const int innerCells = std::max(1, static_cast<int>(std::lround(half / 10.0f)));
    const float cell = half / static_cast<float>(innerCells);
    // Rounded up, so the ground reaches at least apron units past the square. A 400-unit square
    // with an apron of 260 gives 20 + 26 = 46 cells each way from the centre, and n = 93.
    const int cells = innerCells + std::max(1, static_cast<int>(std::ceil(apron / cell)));
    const int n = 2 * cells + 1;
    std::vector<Vec3> pos;
    std::vector<Vec3> nrm;
    std::vector<Color> col;
    std::vector<Vec2> uv;
    auto height = [&](float lx, float lz) { return std::min(seabedHeight(p, lx, lz), hi); };
    auto addVertex = [&](float lx, float lz, float y, Vec3 normal) {
        const float x = inner.origin.x + lx, z = inner.origin.z + lz;
        pos.push_back({x, inner.origin.y + y, z});
        nrm.push_back(normal);
        uv.push_back({lx / 20.0f, lz / 20.0f});
        col.push_back(groundColor(x, inner.origin.y + y, z, normal, lo, hi, c));
        return static_cast<uint32_t>(pos.size() - 1);
    };
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            const float lx = static_cast<float>(ix - cells) * cell, lz = static_cast<float>(iz - cells) * cell;
            // Central differences over two cells give the slope. The height function also answers
            // beyond the grid, so the outermost vertices need no special case.
            const float dx = height(lx + cell, lz) - height(lx - cell, lz);
            const float dz = height(lx, lz + cell) - height(lx, lz - cell);
            addVertex(lx, lz, height(lx, lz), Vec3(-dx, 2.0f * cell, -dz).normalized());
        }
    }
    std::vector<uint32_t> tri;
    for (int iz = 0; iz + 1 < n; ++iz) {
        for (int ix = 0; ix + 1 < n; ++ix) {
            // With 46 cells each way and 20 of them inner, columns and rows 26 to 65 form the
            // hole. Only their triangles are left out; the vertices stay, which keeps the iz * n +
            // ix numbering valid.
            const bool insideX = ix >= cells - innerCells && ix + 1 <= cells + innerCells;
            const bool insideZ = iz >= cells - innerCells && iz + 1 <= cells + innerCells;
            if (insideX && insideZ) continue;  // the detailed square draws here
            auto i = static_cast<uint32_t>(iz * n + ix);
            uint32_t right = i + 1, up = i + static_cast<uint32_t>(n), diag = up + 1;
            tri.insert(tri.end(), {i, up, diag, i, diag, right});
        }
    }
    // The skirt: the square's own edge, then the same edge a little lower, seen from either side.
    constexpr float kSkirt = 3.0f;
    const int m = inner.resolution;
    // The four sides run round the border in one direction, each starting at the corner where the
    // one before ended, with k from 0 to m - 1.
    auto edge = [&](int k, int side) {  // k-th vertex along one side of the square's border
        switch (side) {
            case 0: return std::pair{k, 0};
            case 1: return std::pair{m - 1, k};
            case 2: return std::pair{m - 1 - k, m - 1};
            default: return std::pair{0, m - 1 - k};
        }
    };
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k + 1 < m; ++k) {
            uint32_t top[2], bottom[2];
            for (int e = 0; e < 2; ++e) {
                const auto [ix, iz] = edge(k + e, side);
                const float lx = -half + static_cast<float>(ix) * inner.cell();
                const float lz = -half + static_cast<float>(iz) * inner.cell();
                // Heights come from the detailed grid, not from the coarser apron, so the skirt's
                // top follows the square's own edge vertices.
                const float y = inner.at(ix, iz);
                const Vec3 normal = inner.normalAt(inner.origin.x + lx, inner.origin.z + lz);
                top[e] = addVertex(lx, lz, y, normal);
                bottom[e] = addVertex(lx, lz, y - kSkirt, normal);
            }
            // The same two triangles go in twice with opposite winding, so back-face culling
            // cannot hide the skirt from one side.
            tri.insert(tri.end(), {top[0], bottom[0], bottom[1], top[0], bottom[1], top[1]});
            tri.insert(tri.end(), {top[0], bottom[1], bottom[0], top[0], top[1], bottom[1]});
        }
    }
    mesh->setPositions(pos);
    mesh->setNormals(nrm);
    mesh->setColors(col);
    mesh->setUv(uv);
    mesh->setTriangles(tri);
    mesh->recalculateBounds();
    return mesh;
}

MeshPtr buildRockMesh(Rng& rng, Color tint) {
    // An icosphere subdivided once, pushed in and out by noise.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<uint32_t> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2,
                               10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5,
                               2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (auto& p : v) p = p.normalized();
    // Each pass splits every face in four: 20 faces become 80, then 320.
    for (int level = 0; level < 2; ++level) {
        std::vector<uint32_t> nf;
        // An edge shared by two faces gets its midpoint twice. The copies are equal, and the later
        // displacement depends on position alone, so no crack opens between the faces.
        auto mid = [&](uint32_t a, uint32_t b) {
            v.push_back(((v[a] + v[b]) * 0.5f).normalized());
            return static_cast<uint32_t>(v.size() - 1);
        };
        for (size_t i = 0; i < f.size(); i += 3) {
            uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
            uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            nf.insert(nf.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f = std::move(nf);
    }
    float sx = rng.range(0.8f, 1.4f), sy = rng.range(0.45f, 0.9f), sz = rng.range(0.8f, 1.3f);
    float seed = rng.range(0.0f, 100.0f);
    std::vector<Color> col;
    // Flat-shaded look: every triangle gets its own vertices.
    std::vector<Vec3> pos;
    std::vector<uint32_t> tri;
    for (size_t i = 0; i < f.size(); ++i) {
        Vec3 p = v[f[i]];
        float n = perlinNoise(p.x * 1.7f + seed, p.z * 1.7f + p.y * 0.9f) * 0.55f + 0.7f;
        pos.push_back({p.x * sx * n, p.y * sy * n, p.z * sz * n});
        float shade = 0.8f + 0.3f * perlinNoise(p.x * 3.0f + seed, p.y * 3.0f);
        col.push_back(Color{tint.r * shade, tint.g * shade, tint.b * shade, 1.0f});
        tri.push_back(static_cast<uint32_t>(i));
    }
    // This face list already winds clockwise seen from outside in our left-handed frame.
    auto mesh = std::make_shared<Mesh>("rock");
    mesh->setPositions(pos);
    mesh->setColors(col);
    mesh->setTriangles(tri);
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace dive
