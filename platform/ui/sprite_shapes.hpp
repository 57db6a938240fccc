#pragma once
// Signed distances of simple 2D shapes (negative inside, in pixels) and a painter that turns them into smooth
// white-on-clear sprites. The built-in icons are drawn with these at start-up.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/math/vec.hpp"

namespace dive::sdf {

float circle(Vec2 p, Vec2 center, float radius);
// A box with rounded corners; `half` is half its size.
float roundedBox(Vec2 p, Vec2 center, Vec2 half, float radius);
// A thick line with round ends.
float segment(Vec2 p, Vec2 a, Vec2 b, float radius);
// A closed polygon (any winding).
float polygon(Vec2 p, std::initializer_list<Vec2> points);
// A circle outline of the given thickness, limited to the directions within `halfAngleDeg` of `dir`.
float arc(Vec2 p, Vec2 center, float radius, float thickness, Vec2 dir, float halfAngleDeg);

}  // namespace dive::sdf

namespace dive {

// A coverage canvas, y up (row 0 is the bottom), sampled at pixel centres.
class ShapePainter {
public:
    ShapePainter(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    // Adds a shape; `distance` is called at every pixel centre.
    template <class F>
    void add(F distance) {
        apply(distance, false);
    }
    // Cuts a shape out.
    template <class F>
    void cut(F distance) {
        apply(distance, true);
    }
    void setCoverage(int x, int y, float c);
    float coverage(int x, int y) const;
    // White with the coverage as alpha.
    TexturePtr toTexture(const std::string& name, TextureWrap wrap = TextureWrap::Clamp) const;

private:
    template <class F>
    void apply(F distance, bool erase) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float d = distance(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                float c = d <= -0.5f ? 1.0f : d >= 0.5f ? 0.0f : 0.5f - d;
                float& v = cov_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
                v = erase ? std::min(v, 1.0f - c) : std::max(v, c);
            }
    }
    int w_, h_;
    std::vector<float> cov_;
};

}  // namespace dive
