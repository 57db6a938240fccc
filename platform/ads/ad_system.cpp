/*
 * Drives the ad service from the engine loop: beginFrame passes the frame's seconds to the shared
 * AdService, whose update then delivers any waiting results.
 */
#include "platform/ads/ad_system.hpp"

#include <memory>

#include "platform/ads/ad_service.hpp"
#include "platform/time/time.hpp"

namespace dive {
namespace {
class AdSystem final : public EngineSystem {
public:
    const char* name() const override { return "ads"; }
    int order() const override { return -50; }
    void beginFrame() override { AdService::instance().update(time::frameSeconds()); }
};
}  // namespace

void installAdSystem() { Engine::get().addSystem(std::make_shared<AdSystem>()); }
}  // namespace dive
