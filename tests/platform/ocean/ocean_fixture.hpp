/*
 * Starts and ends a test with a reset engine and no water-height callback, and leaves it to the
 * test to create the camera or ocean it needs before stepping frames.
 */
#pragma once
// A small dive-site stand-in: a main camera and the ocean service, driven by fixed frame steps.
#include <gtest/gtest.h>

#include "platform/ocean/ocean_surface.hpp"
#include "platform/ocean/ocean_surface_view.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class OceanFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        OceanSurface::onCameraWaterHeight = nullptr;
    }
    void TearDown() override {
        // Cleared before the reset, so tearing the scene down cannot call into a test that has
        // finished.
        OceanSurface::onCameraWaterHeight = nullptr;
        Engine::get().reset();
    }
    Camera* makeCamera(Vec3 at = {0, 2, -6}) {
        SceneObject* o = createObject("Main Camera");
        o->setTag("MainCamera");
        o->setPosition(at);
        return o->addComponent<Camera>();
    }
    OceanSurface* makeOcean(Vec3 at = {}, Vec3 scale = Vec3::one()) {
        SceneObject* o = createObject("Ocean");
        o->setPosition(at);
        o->setLocalScale(scale);
        // Added last, so the component starts with the object's place and scale already set.
        return o->addComponent<OceanSurface>();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(kFrame);
    }
};

}  // namespace dive::test
