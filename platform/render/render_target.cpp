#include "platform/render/render_target.hpp"

#include <algorithm>

namespace dive {

namespace {
struct TargetState {
    int w = 1280, h = 720;
    uint64_t frames = 0;
};
TargetState& State() {
    static TargetState s;
    return s;
}
}  // namespace

namespace RenderTarget {
int width() {
    return State().w;
}
int height() {
    return State().h;
}
void setSize(int w, int h) {
    State().w = std::max(1, w);
    State().h = std::max(1, h);
}
uint64_t framesRendered() {
    return State().frames;
}
uint64_t beginFrame() {
    return ++State().frames;
}
void reset() {
    State() = TargetState{};
}
}  // namespace RenderTarget

}  // namespace dive
