#include "platform/ui/ui_graphic.hpp"

namespace dive {

void UiEmit::quad(const Rect2& local, Color c, const Texture* texture, Vec2 uvMin, Vec2 uvMax, bool alphaTexture) const {
    if (!list) return;
    Color col = final(c);
    if (col.a <= 0.0f) return;
    Rect2 s{placement.space.toScreen(local.min), placement.space.toScreen(local.max)};
    // A negative scale mirrors the quad: swap the texture coordinates with the corners.
    if (s.min.x > s.max.x) {
        std::swap(s.min.x, s.max.x);
        std::swap(uvMin.x, uvMax.x);
    }
    if (s.min.y > s.max.y) {
        std::swap(s.min.y, s.max.y);
        std::swap(uvMin.y, uvMax.y);
    }
    if (s.width() <= 0.0f || s.height() <= 0.0f) return;
    list->quads.push_back(UiQuad{s.min, s.max, uvMin, uvMax, col, texture, alphaTexture});
}

}  // namespace dive
