// The runtime's fixed-step runs (headless, tests, benchmarks) take the flock worker's results at a fixed
// moment of the frame, so that a run with a fixed seed repeats; the game in a window lets it run beside.
#include "marine/flock_main.hpp"
#include "platform/runtime/runtime.hpp"

namespace dive {

REEFDIVE_RUNTIME_HOOK(flockExact, 0, [](RuntimeParts& parts) { FlockMain::SetExact(parts.options.fixedFrameStep > 0); });

}  // namespace dive
