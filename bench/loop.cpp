// Per-frame cost of the main loop: 10,000 scene objects, 1,000 of them carrying a component that updates.
#include <benchmark/benchmark.h>

#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void update() override { angle += 1.0f; }
};

class Idle : public Component {};

void BM_FrameWithTenThousandObjects(benchmark::State& state) {
    Engine::get().reset();
    for (int i = 0; i < 10000; ++i) {
        SceneObject* o = createObject("o");
        if (i % 10 == 0)
            o->addComponent<Spinner>();
        else
            o->addComponent<Idle>();
    }
    Engine::get().runFrame(1.0f / 60.0f);
    for (auto _ : state) Engine::get().runFrame(1.0f / 60.0f);
    Engine::get().reset();
}
// Target: under 50 microseconds a frame (the Time column).
BENCHMARK(BM_FrameWithTenThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive
