/*
 * Works out how many pixels one canvas unit covers and how large the screen is in those units.
 * created() replaces unusable scene values and logs each one, so a bad scene still gets a usable
 * canvas. scale() and placement() read the screen size on every call, so a resize takes effect at
 * the next one.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(Canvas);

namespace {
constexpr const char* kScaleModes[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
}

void Canvas::visit(Fields& f) {
    f("sortOrder", sortOrder);
    f.enumField("scaleMode", scaleMode, kScaleModes);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("scaleFactor", scaleFactor);
    f("fitSize", fitSize);
}

void Canvas::created() {
    // Scene files are checked for types by the loader; the values are ours to check.
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) {
        logError("Canvas on '", object().path(), "': referenceResolution must be positive, got [",
                 referenceResolution.x, ", ", referenceResolution.y, "]; using [1920, 1080]");
        referenceResolution = {1920, 1080};
    }
    // The negated form matters here and in the other checks: NaN fails every comparison, so it
    // lands in the repair branch too.
    if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f)) {
        logWarning("Canvas on '", object().path(), "': matchWidthOrHeight must be in 0..1, got ",
                   matchWidthOrHeight, "; clamped");
        matchWidthOrHeight = scalar::clamp01(std::isnan(matchWidthOrHeight) ? 0.5f : matchWidthOrHeight);
    }
    // Zero is valid and means no limit on that axis; one bad axis drops both.
    if (!(fitSize.x >= 0.0f && fitSize.y >= 0.0f && std::isfinite(fitSize.x) && std::isfinite(fitSize.y))) {
        logError("Canvas on '", object().path(), "': fitSize must be 0 or positive, got [", fitSize.x, ", ",
                 fitSize.y, "]; no fit");
        fitSize = {0, 0};
    }
    if (!(scaleFactor > 0.0f)) {
        logError("Canvas on '", object().path(), "': scaleFactor must be positive, got ", scaleFactor,
                 "; using 1");
        scaleFactor = 1.0f;
    }
}

float Canvas::scaleFor(const Canvas& c, float w, float h) {
    if (c.scaleMode == CanvasScaleMode::ConstantPixelSize) return c.scaleFactor > 0.0f ? c.scaleFactor : 1.0f;
    if (w <= 0.0f || h <= 0.0f || c.referenceResolution.x <= 0.0f || c.referenceResolution.y <= 0.0f) return 1.0f;
    float t = scalar::clamp01(c.matchWidthOrHeight);
    // Blending logarithms makes opposite ratios cancel: a 3840 x 540 screen against 1920 x 1080
    // gives 1 and -1, so an even match yields scale 1, where a plain average would give 1.25.
    float logW = std::log2(w / c.referenceResolution.x);
    float logH = std::log2(h / c.referenceResolution.y);
    float s = std::exp2(logW + (logH - logW) * t);
    // Fitting can only shrink the result: with fitSize.x 1200 on a screen 1080 wide, the scale is
    // held to 0.9 at most.
    if (c.fitSize.x > 0.0f) s = std::min(s, w / c.fitSize.x);
    if (c.fitSize.y > 0.0f) s = std::min(s, h / c.fitSize.y);
    return s;
}

float Canvas::scale() const {
    return scaleFor(*this, static_cast<float>(input::screenWidth()), static_cast<float>(input::screenHeight()));
}

UiPlacement Canvas::placement() const {
    float s = scale();
    float w = static_cast<float>(input::screenWidth()), h = static_cast<float>(input::screenHeight());
    UiPlacement p;
    p.space = {{0, 0}, {s, s}};
    // Dividing by the scale gives the size in canvas units: 1280 x 720 at scale 2/3 is laid out as
    // 1920 x 1080.
    p.local = {{0, 0}, {w / s, h / s}};
    return p;
}

}  // namespace dive
