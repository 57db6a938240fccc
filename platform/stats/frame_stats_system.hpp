#pragma once
// The engine system behind the frame statistics: after the renderer has presented a frame it records the moment
// and the frame's draws into frameStats(); F3 shows or hides the on-screen readout, which the UI system draws
// on top of everything.
#include "platform/time/loop.hpp"

namespace dive {

class FrameStatsSystem final : public EngineSystem {
public:
    // After the renderer (which presents in its own render moment).
    static constexpr int kOrder = 2000;
    int order() const override { return kOrder; }
    const char* name() const override { return "frame stats"; }
    void beginFrame() override;
    void render() override;

private:
    double nextReadout_ = 0;
};

// Adds the system once (later calls do nothing) and starts a fresh record.
void installFrameStats();

}  // namespace dive
