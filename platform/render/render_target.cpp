/*
 * Holds the target size and frame counter in one process-wide state.
 */
#include "platform/render/render_target.hpp"

#include <algorithm>

namespace dive {

namespace {
struct TargetState {
    int w = 1280, h = 720;
    uint64_t frames = 0;
};
TargetState& state() {
    static TargetState s;
    return s;
}
}  // namespace

namespace RenderTarget {
int width() {
    return state().w;
}
int height() {
    return state().h;
}
void setSize(int w, int h) {
    // A size of 0 or less becomes 1, so aspect ratios never divide by zero.
    state().w = std::max(1, w);
    state().h = std::max(1, h);
}
uint64_t framesRendered() {
    return state().frames;
}
uint64_t beginFrame() {
    // Incremented first: frame numbers start at 1.
    return ++state().frames;
}
void reset() {
    state() = TargetState{};
}
}  // namespace RenderTarget

}  // namespace dive
