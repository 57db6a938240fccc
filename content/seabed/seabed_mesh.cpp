#include "content/seabed/seabed_mesh.hpp"

#include <cmath>

#include "platform/math/noise.hpp"

namespace dive {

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
            float depthT = hi > lo ? (y - lo) / (hi - lo) : 0.5f;
            Color sand = Color::lerp(c.deepSand, c.sand, depthT);
            float steep = scalar::clamp01((0.93f - normal.y) * 6.0f);
            Color base = Color::lerp(sand, c.rock, steep);
            float weed = scalar::clamp01((perlinNoise(x * 0.05f + 9.0f, z * 0.05f) - 0.62f) * 5.0f) * (1.0f - steep);
            base = Color::lerp(base, c.weed, weed * 0.7f);
            // Fine speckle so the sand does not look like plastic.
            float speck = perlinNoise(x * 0.9f, z * 0.9f) * 0.16f + 0.92f;
            col.push_back(Color{base.r * speck, base.g * speck, base.b * speck, 1.0f});
        }
    }
    std::vector<uint32_t> tri;
    tri.reserve(static_cast<size_t>((n - 1) * (n - 1) * 6));
    for (int iz = 0; iz + 1 < n; ++iz) {
        for (int ix = 0; ix + 1 < n; ++ix) {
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

MeshPtr buildRockMesh(Rng& rng, Color tint) {
    // An icosphere subdivided once, pushed in and out by noise.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<uint32_t> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2,
                               10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5,
                               2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (auto& p : v) p = p.normalized();
    for (int level = 0; level < 2; ++level) {
        std::vector<uint32_t> nf;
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
