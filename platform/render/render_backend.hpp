#pragma once
// The backend contract: execute a frame plan, present it, and read it back for screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace dive {

struct FramePlan;

struct TargetSize {
    int width = 1, height = 1;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // "OpenGL" or "null".
    virtual const char* name() const = 0;
    // One line for the start-up banner: the backend and, for GL, the driver's renderer and version.
    virtual std::string describe() const = 0;
    // The size in pixels the next frame is drawn at.
    virtual TargetSize targetSize() const = 0;
    // Draws the plan into the frame buffer.
    virtual void execute(const FramePlan& plan) = 0;
    // The frame just drawn, RGBA, top row first. False when the backend has no pixels (null).
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Shows the frame (swaps buffers).
    virtual void present() = 0;
    // Waits until the GPU has finished everything sent so far (benchmarks time whole frames with it).
    virtual void waitIdle() {}
    // Frees GPU objects while the context is still current.
    virtual void shutdown() {}
};

}  // namespace dive
