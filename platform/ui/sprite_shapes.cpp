/*
 * Measures signed distances from a point to simple shapes and turns them into a coverage grid that
 * becomes a white texture. A painter starts fully clear; add and cut, templates in the header,
 * sample a distance function at pixel centres and merge the result into cov_. Order matters,
 * because a cut removes what was drawn before it and a later add can fill the hole again.
 * toTexture copies the grid and leaves the painter unchanged.
 */
#include "platform/ui/sprite_shapes.hpp"

#include <algorithm>
#include <cmath>

namespace dive::sdf {

float circle(Vec2 p, Vec2 center, float radius) { return (p - center).length() - radius; }

float roundedBox(Vec2 p, Vec2 center, Vec2 half, float radius) {
    // Capped at the smaller half extent, or the inner box would turn inside out: half {10, 4} with
    // radius 6 uses 4, which makes the short ends fully round.
    radius = std::min({radius, half.x, half.y});
    Vec2 q{std::fabs(p.x - center.x) - half.x + radius, std::fabs(p.y - center.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // At most one of the first two terms is nonzero: the first outside the inner box, the second
    // (negative depth to the nearest side) within it.
    return outside.length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = Vec2::dot(ba, ba);
    // h is the nearest point's position from a (0) to b (1); clamping it makes the ends round. A
    // zero-length segment becomes a disc around a.
    float h = len2 > 0.0f ? std::clamp(Vec2::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).length() - radius;
}

float polygon(Vec2 p, std::initializer_list<Vec2> points) {
    std::vector<Vec2> v(points);
    // Too few points enclose nothing, so the result is a distance far enough away to give zero
    // coverage.
    if (v.size() < 3) return 1e9f;
    float d = Vec2::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        float t = std::clamp(Vec2::dot(w, e) / Vec2::dot(e, e), 0.0f, 1.0f);
        Vec2 b = w - e * t;
        d = std::min(d, Vec2::dot(b, b));
        // The sign flips at every edge that crosses the point's horizontal line on one side.
        // Pairing >= with < counts a vertex shared by two edges once.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float arc(Vec2 p, Vec2 center, float radius, float thickness, Vec2 dir, float halfAngleDeg) {
    Vec2 d = p - center;
    float ring = std::fabs(d.length() - radius) - thickness * 0.5f;
    float angle = std::acos(std::clamp(Vec2::dot(d.normalized(), dir.normalized()), -1.0f, 1.0f)) * kRad2Deg;
    if (angle <= halfAngleDeg) return ring;
    // Past the end of the arc: the distance to the rounded end cap.
    float a = halfAngleDeg * kDeg2Rad;
    Vec2 n = dir.normalized();
    // Picks the end cap on the point's own side of dir; the next line rotates dir by the half
    // angle towards it.
    float side = n.x * d.y - n.y * d.x >= 0.0f ? 1.0f : -1.0f;
    Vec2 end{n.x * std::cos(a) - side * n.y * std::sin(a), n.y * std::cos(a) + side * n.x * std::sin(a)};
    return (p - (center + end * radius)).length() - thickness * 0.5f;
}

}  // namespace dive::sdf

namespace dive {

ShapePainter::ShapePainter(int w, int h) : w_(w), h_(h), cov_(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f) {}

void ShapePainter::setCoverage(int x, int y, float c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float& v = cov_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
    v = std::clamp(c, 0.0f, 1.0f);
}

float ShapePainter::coverage(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0.0f;
    return cov_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
}

TexturePtr ShapePainter::toTexture(const std::string& name, TextureWrap wrap) const {
    auto t = std::make_shared<Texture>(w_, h_, name);
    t->wrap = wrap;
    uint8_t* px = t->pixels();
    for (size_t i = 0; i < cov_.size(); ++i) {
        px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
        // Adding 0.5 rounds to nearest instead of truncating: coverage 0.5 gives 127.5 + 0.5 =
        // 128.
        px[i * 4 + 3] = static_cast<uint8_t>(std::clamp(cov_[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    t->markChanged();
    return t;
}

}  // namespace dive
