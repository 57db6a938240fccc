/*
 * Turns an image component into quads: a flat rectangle when there is no texture, nine slices when
 * a sliced sprite has a border, otherwise one quad that may be shrunk to keep the picture's
 * proportions. The picture is looked up again on each emit, so a changed sprite or texture shows
 * without a further call. Sizes here are in the element's local units; UiEmit::quad applies the
 * tint and the mapping to the screen.
 */
#include "platform/ui/ui_image.hpp"

#include <algorithm>

#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(UiImage);

void UiImage::visit(Fields& f) {
    visitGraphic(f);
    f.enumField("sprite", sprite, kSpriteNames);
    f("sliced", sliced);
    f("cornerScale", cornerScale);
    f("preserveAspect", preserveAspect);
}

const Texture* UiImage::currentTexture() const {
    if (texture) return texture.get();
    return getSprite(sprite).texture.get();
}

namespace {

// With a 16 pixel border on a 64 pixel texture and 0.5 units per pixel, the corners are 8 units
// and u is cut at 0, 0.25, 0.75 and 1. In a rectangle 10 units wide they shrink to 5 while the
// texture cuts stay put.
void nineSlice(const UiEmit& e, const Rect2& r, Color c, const Texture& tex, float borderPx, float unitsPerPx) {
    float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    // Corners shrink together when the element is smaller than two of them.
    float b = borderPx * unitsPerPx;
    b = std::min({b, r.width() * 0.5f, r.height() * 0.5f});
    float ub = borderPx / tw, vb = borderPx / th;
    const float xs[4] = {r.min.x, r.min.x + b, r.max.x - b, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b, r.max.y - b, r.max.y};
    const float us[4] = {0.0f, ub, 1.0f - ub, 1.0f};
    const float vs[4] = {0.0f, vb, 1.0f - vb, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Where the corners meet, the middle column or row has no extent and is skipped.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            e.quad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, c, &tex, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        }
}

}  // namespace

void UiImage::emit(const UiEmit& e) {
    const Rect2& r = e.placement.local;
    const Texture* tex = currentTexture();
    if (!tex) {
        e.quad(r, color);
        return;
    }
    // A texture set by code counts as borderless, even if the sprite it hides has a border.
    float border = texture ? 0.0f : getSprite(sprite).border;
    if (sliced && border > 0.0f) {
        nineSlice(e, r, color, *tex, border, cornerScale);
        return;
    }
    Rect2 box = r;
    if (preserveAspect && tex->width() > 0 && tex->height() > 0 && r.width() > 0 && r.height() > 0) {
        float aspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
        Vec2 c = r.center();
        float w = r.width(), h = r.height();
        // A square picture in a 200 by 100 rectangle has 2 > 1, so the width drops to 100 and the
        // box stays centred.
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        box = {{c.x - w * 0.5f, c.y - h * 0.5f}, {c.x + w * 0.5f, c.y + h * 0.5f}};
    }
    e.quad(box, color, tex);
}

}  // namespace dive
