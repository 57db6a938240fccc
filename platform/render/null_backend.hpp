#pragma once
// The backend for headless runs and tests: no pixels, but the same plan, camera math and figures as the GL
// one.
#include "platform/render/render_backend.hpp"

namespace dive {

class NullBackend final : public RenderBackend {
public:
    NullBackend(int width, int height) : size_{width < 1 ? 1 : width, height < 1 ? 1 : height} {}
    const char* name() const override { return "null"; }
    std::string describe() const override;
    TargetSize targetSize() const override { return size_; }
    void execute(const FramePlan& plan) override;
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void present() override {}
    void resize(int width, int height) { size_ = {width < 1 ? 1 : width, height < 1 ? 1 : height}; }
    uint64_t framesExecuted() const { return frames_; }

private:
    TargetSize size_;
    uint64_t frames_ = 0;
};

}  // namespace dive
