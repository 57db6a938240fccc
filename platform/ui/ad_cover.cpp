/*
 * Turns the ad service's current video state into quads for a full-screen cover, and a tap on the
 * skip button into a skip request. Nothing is cached: each call asks the service and the screen
 * size again. emit() and tap() both take the button from skipButtonRect(), so what is drawn and
 * what reacts stay the same area. All sizes are in 1920 x 1080 units multiplied by scale().
 */
#include "platform/ui/ad_cover.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_service.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/font_library.hpp"
#include "platform/ui/sprites.hpp"
#include "platform/ui/text_layout.hpp"

namespace dive {

namespace {

// Rounds up, so 2.3 seconds reads 3 and a negative time reads 0. The small subtraction absorbs
// float noise: 3.00001 still reads 3, not 4.
std::string withSeconds(const std::string& pattern, float seconds) {
    std::string n = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds) - 1e-4f)));
    std::string out = pattern;
    // Searching on from behind the inserted digits replaces each placeholder in one forward pass;
    // a pattern without one comes back unchanged.
    for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + n.size()))
        out.replace(at, 3, n);
    return out;
}

// Draws nothing without a font. The quads keep a pointer to the font's atlas, so the font has to
// outlive the draw list.
void text(UiDrawList& list, const std::string& s, const Rect2& px, float size, TextAlign align, Color c) {
    const Font* f = regularFont();
    if (!f || s.empty()) return;
    TextStyle st;
    st.font = f;
    st.size = size;
    st.align = align;
    st.wrap = false;
    TextLayout l = layoutText(s, st, px, 1.0f);
    for (const TextGlyph& g : l.glyphs) list.quads.push_back(UiQuad{g.box.min, g.box.max, g.uvMin, g.uvMax, c, &f->atlas(), true});
}

void plain(UiDrawList& list, const Rect2& px, Color c) { list.quads.push_back(UiQuad{px.min, px.max, {0, 0}, {1, 1}, c, nullptr, false}); }

}  // namespace

AdCover::AdCover() : service_(&AdService::instance()) {}

bool AdCover::showing() const { return service_ && inUse() && service_->video().playing; }

bool AdCover::skipAvailable() const { return showing() && service_->video().canSkip; }

// Laid out against 1920 x 1080 like a canvas that matches width and height evenly.
float AdCover::scale() const {
    float w = static_cast<float>(input::screenWidth()), h = static_cast<float>(input::screenHeight());
    if (w <= 0 || h <= 0) return 1.0f;
    // The geometric mean of both ratios: 3840 x 1080 gives sqrt(2 * 1), about 1.41.
    return std::sqrt((w / 1920.0f) * (h / 1080.0f));
}

// Anchored to the corner at maximum x and y: on a 1920 x 1080 screen it spans (1600, 930) to
// (1880, 1040).
Rect2 AdCover::skipButtonRect() const {
    float s = scale();
    float w = static_cast<float>(input::screenWidth()), h = static_cast<float>(input::screenHeight());
    float margin = 40 * s;
    return {{w - margin - 280 * s, h - margin - 110 * s}, {w - margin, h - margin}};
}

std::string AdCover::remainingLabel() const {
    return service_ ? withSeconds(remainingText, service_->video().secondsRemaining) : std::string();
}

std::string AdCover::skipLabel() const {
    if (!service_) return {};
    AdVideoState v = service_->video();
    return v.canSkip ? skipText : withSeconds(skipInText, v.secondsUntilSkip);
}

bool AdCover::tap(Vec2 down, Vec2 up) {
    if (!skipAvailable()) return false;
    Rect2 r = skipButtonRect();
    // The service has the last word: a tap on the button still returns false if skip() does.
    return r.contains(down) && r.contains(up) && service_->skip();
}

void AdCover::emit(UiDrawList& list) const {
    if (!showing()) return;
    AdVideoState v = service_->video();
    float s = scale();
    float w = static_cast<float>(input::screenWidth()), h = static_cast<float>(input::screenHeight());
    plain(list, {{0, 0}, {w, h}}, backgroundColor);

    // The "video": a slow pulse of light behind the title, so the screen is plainly alive while it plays.
    const Sprite& circle = getSprite(SpriteShape::Circle);
    // Maps the sine to 0..1, so the radius swings between 260 and 320 units and one pulse lasts
    // about 3.1 seconds of video time.
    float pulse = 0.5f + 0.5f * std::sin(v.elapsed * 2.0f);
    float r = (260.0f + 60.0f * pulse) * s;
    Vec2 c{w * 0.5f, h * 0.5f};
    list.quads.push_back(UiQuad{{c.x - r, c.y - r}, {c.x + r, c.y + r}, {0, 0}, {1, 1},
                                accentColor.withAlpha(0.15f + 0.1f * pulse), circle.texture.get(), false});
    text(list, title, {{0, 0}, {w, h}}, 72 * s, TextAlign::MiddleCenter, Color::white());

    float margin = 40 * s;
    text(list, remainingLabel(), {{margin, h - margin - 110 * s}, {w * 0.5f, h - margin}}, 44 * s,
         TextAlign::MiddleLeft, Color::gray(0.85f));

    Rect2 skip = skipButtonRect();
    if (v.canSkip) {
        const Sprite& rounded = getSprite(SpriteShape::Rounded);
        // A solid rounded button: nine slices of the rounded sprite.
        float b = std::min({rounded.border * s, skip.width() * 0.5f, skip.height() * 0.5f});
        // The border as a fraction of the texture's width. It serves for v as well as u, which
        // relies on a square sprite.
        float ub = rounded.border / static_cast<float>(rounded.texture->width());
        const float xs[4] = {skip.min.x, skip.min.x + b, skip.max.x - b, skip.max.x};
        const float ys[4] = {skip.min.y, skip.min.y + b, skip.max.y - b, skip.max.y};
        const float us[4] = {0, ub, 1 - ub, 1};
        // Corner slices keep their proportions while the edge and centre slices stretch to fill
        // the rest.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                list.quads.push_back(UiQuad{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], us[j]}, {us[i + 1], us[j + 1]},
                                            Color::gray(0.95f, 0.95f), rounded.texture.get(), false});
        text(list, skipLabel(), skip, 44 * s, TextAlign::MiddleCenter, Color(0.05f, 0.08f, 0.12f, 1));
    } else {
        text(list, skipLabel(), skip, 40 * s, TextAlign::MiddleCenter, Color::gray(0.7f));
    }

    // A video of unknown (zero) length shows an empty bar instead of dividing by zero; 3 of 15
    // seconds fills a fifth.
    float progress = v.duration > 0.0f ? std::clamp(v.elapsed / v.duration, 0.0f, 1.0f) : 0.0f;
    Rect2 bar{{margin, margin}, {w - margin, margin + 10 * s}};
    plain(list, bar, Color::gray(1.0f, 0.2f));
    plain(list, {bar.min, {bar.min.x + bar.width() * progress, bar.max.y}}, accentColor);
}

}  // namespace dive
