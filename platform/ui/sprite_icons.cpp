// The drawings of the built-in icons, on 128 x 128 canvases unless said otherwise.
#include "platform/ui/sprite_icons.hpp"

#include <algorithm>
#include <cmath>

namespace dive {

using namespace sdf;

namespace {

constexpr int kIcon = 128;

// Shared by both speaker icons so their bodies match. The box reaches x = 42 and the cone starts
// at 36, so they overlap without a gap.
void speakerBody(ShapePainter& p) {
    p.add([](Vec2 q) { return roundedBox(q, {30, 64}, {12, 17}, 3); });
    p.add([](Vec2 q) { return polygon(q, {{36, 47}, {64, 22}, {64, 106}, {36, 81}}); });
}

}  // namespace

Sprite drawRounded() {
    // Sliced: the 24-pixel corners keep their shape however the panel stretches.
    ShapePainter p(64, 64);
    // The radius of 22 is less than the 24-pixel border, so the curve ends inside the corner slice
    // and the stretched parts have straight edges.
    p.add([](Vec2 q) { return roundedBox(q, {32, 32}, {32, 32}, 22); });
    return {p.toTexture("sprite rounded"), 24};
}

Sprite drawCircle() {
    ShapePainter p(kIcon, kIcon);
    // Stops one pixel short of the canvas edge.
    p.add([](Vec2 q) { return circle(q, {64, 64}, 63); });
    return {p.toTexture("sprite circle"), 0};
}

Sprite drawRing() {
    ShapePainter p(kIcon, kIcon);
    // Taking the absolute distance turns the circle into a band 6 pixels to either side of radius
    // 57, from 51 to 63, so its outer edge matches drawCircle().
    p.add([](Vec2 q) { return std::fabs(circle(q, {64, 64}, 57)) - 6; });
    return {p.toTexture("sprite ring"), 0};
}

Sprite drawPadlock() {
    ShapePainter p(kIcon, kIcon);
    p.add([](Vec2 q) { return arc(q, {64, 78}, 24, 11, {0, 1}, 90); });
    // The legs continue the arc's ends at x = 64 - 24 and 64 + 24, with half its thickness as
    // radius, and run down into the body, whose top is at y = 68.
    p.add([](Vec2 q) { return segment(q, {40, 78}, {40, 60}, 5.5f); });
    p.add([](Vec2 q) { return segment(q, {88, 78}, {88, 60}, 5.5f); });
    p.add([](Vec2 q) { return roundedBox(q, {64, 38}, {40, 30}, 8); });
    // The smaller of two distances is the union of the shapes, so the round hole and the slot are
    // cut as one keyhole, after the body is there.
    p.cut([](Vec2 q) { return std::min(circle(q, {64, 44}, 8), roundedBox(q, {64, 32}, {3.5f, 11}, 2)); });
    return {p.toTexture("sprite padlock"), 0};
}

Sprite drawSpeaker() {
    ShapePainter p(kIcon, kIcon);
    speakerBody(p);
    // Both waves share a centre just right of the cone, which ends at x = 64.
    p.add([](Vec2 q) { return arc(q, {66, 64}, 18, 8, {1, 0}, 45); });
    p.add([](Vec2 q) { return arc(q, {66, 64}, 36, 8, {1, 0}, 48); });
    return {p.toTexture("sprite speaker"), 0};
}

Sprite drawSpeakerOff() {
    ShapePainter p(kIcon, kIcon);
    speakerBody(p);
    // The cross takes the place of the waves, clear of the cone.
    p.add([](Vec2 q) { return segment(q, {78, 46}, {112, 82}, 5); });
    p.add([](Vec2 q) { return segment(q, {78, 82}, {112, 46}, 5); });
    return {p.toTexture("sprite speaker-off"), 0};
}

Sprite drawArrow() {
    // Points right; turn the element or mirror it with a negative scale for other directions.
    ShapePainter p(kIcon, kIcon);
    // The shaft runs to x = 80, past the back of the head at 66, so no seam shows.
    p.add([](Vec2 q) { return segment(q, {18, 64}, {80, 64}, 9); });
    p.add([](Vec2 q) { return polygon(q, {{66, 102}, {114, 64}, {66, 26}}); });
    return {p.toTexture("sprite arrow"), 0};
}

Sprite drawClose() {
    ShapePainter p(kIcon, kIcon);
    p.add([](Vec2 q) { return segment(q, {30, 30}, {98, 98}, 9); });
    p.add([](Vec2 q) { return segment(q, {30, 98}, {98, 30}, 9); });
    return {p.toTexture("sprite close"), 0};
}

Sprite drawMenu() {
    ShapePainter p(kIcon, kIcon);
    // Bars 14 pixels thick, 28 apart, leave gaps as wide as the bars.
    for (float y : {36.0f, 64.0f, 92.0f}) p.add([y](Vec2 q) { return segment(q, {26, y}, {102, y}, 7); });
    return {p.toTexture("sprite menu"), 0};
}

Sprite drawPlay() {
    ShapePainter p(kIcon, kIcon);
    // The triangle's centroid is near x = 61, close to the canvas centre, although its bounding
    // box is centred on 73.
    p.add([](Vec2 q) { return polygon(q, {{38, 22}, {38, 106}, {108, 64}}) + 0.0f; });
    return {p.toTexture("sprite play"), 0};
}

Sprite drawMarker() {
    // Points down, for a pointer sitting above a strip.
    ShapePainter p(kIcon, kIcon);
    // y goes up, so the vertex at y = 18 is the lower tip.
    p.add([](Vec2 q) { return polygon(q, {{20, 110}, {108, 110}, {64, 18}}); });
    return {p.toTexture("sprite marker"), 0};
}

}  // namespace dive
