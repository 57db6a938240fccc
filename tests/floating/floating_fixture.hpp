#pragma once
// Small floating scenes built in code: the sea service (flat unless asked otherwise), physics with one fixed step
// per frame, and bodies with a box and a Buoyancy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floating/buoyancy.hpp"
#include "floating/surface_followers.hpp"
#include "platform/log/log.hpp"
#include "platform/ocean/ocean_surface.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "tests/support/vec_near.hpp"

namespace dive::test {

inline constexpr float kStep = 0.02f;  // one physics step per frame

class FloatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        installPhysicsSystem();
        OceanSurface::onCameraWaterHeight = nullptr;
        previousSink_ = setLogSink([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Plain ? plain : warnings).emplace_back(text);
        });
    }
    void TearDown() override {
        Engine::get().reset();
        setLogSink(previousSink_);
    }
    // A fresh world in the middle of a table of cases.
    static void Restart() {
        Engine::get().reset();
        installPhysicsSystem();
    }
    // A still sea at height y (no wind), or a windy one.
    OceanSurface* makeSea(float y = 0.0f, float wind = 0.0f, float heightScale = 1.0f) {
        SceneObject* o = createObject("Ocean");
        o->setPosition({0, y, 0});
        auto* s = o->addComponent<OceanSurface>();
        s->waves.windSpeed = wind;
        s->waves.heightScale = heightScale;
        s->waves.windDirection = 0;
        s->showSurface = false;
        return s;
    }
    // A body of `mass` kg with a box, no gravity unless asked, and a Buoyancy (enabled) that the caller configures.
    Buoyancy* makeFloater(Vec3 at, Vec3 box = {4, 1, 6}, float mass = 1.0f, bool gravity = false) {
        SceneObject* o = createObject("Floater");
        o->setPosition(at);
        auto* body = o->addComponent<PhysicsBody>();
        body->setMass(mass);
        body->setUseGravity(gravity);
        body->setAngularDrag(0.0f);
        o->addComponent<BoxCollider>()->setSize(box);
        auto* b = o->addComponent<Buoyancy>();
        b->dampCoeff = 0;
        b->interpolation = 0;
        // As if it had been on screen already: no re-seat on the surface in the first step.
        b->lastvisible = true;
        return b;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(kStep);
    }
    int plainLines(std::string_view text) const {
        int n = 0;
        for (const auto& p : plain) n += p == text;
        return n;
    }
    std::vector<std::string> plain, warnings;

private:
    LogSink previousSink_;
};

}  // namespace dive::test
