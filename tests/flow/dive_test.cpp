// Whole dives in the first site: from the menu's button to the jump, the swim, the rise to the surface and the
// way back to the menu.
#include "dive_fixture.hpp"

#include "flow/dive_labels.hpp"

#include <algorithm>
#include <cmath>

#include "floating/buoyancy.hpp"
#include "floating/surface_followers.hpp"
#include "platform/ocean/ocean_surface.hpp"

#include "core/fader.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/storage/settings_store.hpp"

namespace dive::test {
namespace {

bool Playing(const char* path) {
    SceneObject* o = findObject(path);
    return o && o->getComponent<AudioSource>()->isPlaying();
}

TEST_F(DiveTest, FromTheMenuButtonThroughTheJumpTheSwimAndTheSurfaceBackToTheMenu) {
    game->load("menu");
    game->seconds(3.0f);  // the site buttons slide in after their delays
    game->tapObject("Canvas/Sites/Site1");
    ASSERT_TRUE(RunUntil([&] { return game->sceneName() == "level1"; }, 4.0f));

    // The first frame of the site: the jump begins, the diver still a child of the boat, the sea above water.
    game->frames(1);
    DiveOffBoat* jump = DiveOffBoat::instance.get();
    ScaleSwitch* modes = ScaleSwitch::instance.get();
    ASSERT_TRUE(jump && modes && CameraManager::instance);
    SceneObject* diver = Diver();
    auto* controller = Controller();
    auto* swimmer = diver->getComponent<ThirdPersonSwimmer>();
    EXPECT_TRUE(jump->hasDived);
    EXPECT_TRUE(jump->m_Animator->getBool("ShouldDive?"));
    EXPECT_FALSE(jump->m_Animator->applyRootMotion);
    EXPECT_EQ(diver->parent(), findObject("Boat"));
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(swimmer->enabled());
    EXPECT_FALSE(modes->underwater);
    EXPECT_FALSE(RenderSettings::get().fog);
    EXPECT_EQ(Camera::main()->farClip, 10000.0f);
    EXPECT_TRUE(Playing("Music/wind"));
    EXPECT_EQ(CameraManager::instance->activeCamera.get(), CameraManager::instance->secondaryCamera.get());

    // Two seconds into the jump the scene goes under water, with the "diving" sound and the dive music.
    ASSERT_TRUE(RunUntil([&] { return modes->underwater; }, 3.0f));
    EXPECT_GT(modes->diveTime, 2.0f);
    EXPECT_LE(modes->diveTime, 2.0f + kDiveStep);
    EXPECT_TRUE(Playing("Sounds/diving"));
    EXPECT_TRUE(Playing("Music/bg"));
    EXPECT_FALSE(Playing("Music/wind"));
    EXPECT_TRUE(RenderSettings::get().fog);
    EXPECT_EQ(Camera::main()->farClip, 70.0f);

    // The jump's animation ends: the swimmer and the controller take the diver off the boat.
    ASSERT_TRUE(RunUntil([&] { return jump->finishedDiving; }, 3.0f));
    EXPECT_EQ(diver->parent(), nullptr);
    EXPECT_GT(diver->position().x, 8.0f) << "the diver slid off the boat's side";
    EXPECT_TRUE(swimmer->enabled());
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(jump->enabled());
    auto* body = diver->getComponent<PhysicsBody>();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(diver->getComponent<CapsuleCollider>()->enabled());
    EXPECT_EQ(diver->getComponent<AnimationController>()->asset()->name, "diver");

    // The tutorial, once, with its one button.
    ASSERT_TRUE(RunUntil([] { return BoxShows("tutorial"); }, 1.0f));
    EXPECT_FALSE(MessageBox::instance->cancel->object().activeFlag());
    EXPECT_FALSE(MessageBox::instance->close->object().activeFlag());
    EXPECT_EQ(SettingsStore::instance().get("disabletutorial"), 1);
    TapWhenSettled("Canvas/Dialog/Ok");
    EXPECT_TRUE(MessageBox::instance->hide);

    // The first seconds of the dive take the diver down; then it hovers with the camera below -8.
    ASSERT_TRUE(RunUntil([&] { return modes->diveTime > 6.0f; }, 5.0f));
    const float hover = diver->position().y;
    EXPECT_LT(CameraHeight(), -8.0f);
    game->seconds(1.0f);
    EXPECT_NEAR(diver->position().y, hover, 0.05f);
    EXPECT_EQ(controller->timeLeft->text, "19:55");
    EXPECT_EQ(controller->depth->text, std::to_string(static_cast<int>(-0.5f * diver->position().y)) + " m");

    // Down sinks at 2 units a second.
    Hold(Key::Down, true);
    game->seconds(1.0f);
    Hold(Key::Down, false);
    game->frames(2);
    EXPECT_NEAR(diver->position().y, hover - 2.0f, 0.15f);

    // Up rises until the camera nears the surface, where the diver is pushed back down; holding on for more than
    // a second there asks whether to end the dive.
    Hold(Key::Up, true);
    float highest = -100.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            highest = std::max(highest, CameraHeight());
            return BoxShows("enddive");
        },
        10.0f));
    EXPECT_GT(highest, -9.0f);
    EXPECT_LT(highest, -7.5f) << "the forced descent keeps the camera under the surface";
    EXPECT_TRUE(MessageBox::instance->cancel->object().activeFlag());
    EXPECT_TRUE(MessageBox::instance->close->object().activeFlag());
    Hold(Key::Up, false);

    // "Yes": the screen fades and the menu comes a second later.
    TapWhenSettled("Canvas/Dialog/Ok");
    EXPECT_TRUE(Fader::instance->fade);
    game->seconds(0.9f);
    EXPECT_EQ(game->sceneName(), "level1");
    ASSERT_TRUE(RunUntil([&] { return game->sceneName() == "menu"; }, 0.3f));
}

TEST_F(DiveTest, TheTutorialComesOnceAnInstallation) {
    StartDiving();
    game->load("level1");
    ASSERT_TRUE(RunUntil([] { return Controller() && Controller()->enabled(); }, 4.0f));
    game->seconds(2.0f);
    EXPECT_FALSE(BoxShows("tutorial"));
    EXPECT_FALSE(MessageBox::instance->object().activeFlag());
}

TEST_F(DiveTest, TheClockAndTheLabelsWaitForTwoSecondsOfDiveThenCountFromTwentyMinutes) {
    game->load("level1");
    game->frames(1);
    // As if the jump were over at once: the controller runs while the dive is younger than two seconds.
    ThirdPersonSwimmerController* c = Controller();
    c->setEnabled(true);
    ScaleSwitch* modes = ScaleSwitch::instance.get();
    while (modes->diveTime + kDiveStep <= 2.0f) {
        game->frames(1);
        ASSERT_EQ(c->time, 1200.0f) << "at " << modes->diveTime;
        ASSERT_EQ(c->timeLeft->text, "");
        ASSERT_EQ(c->depth->text, "");
    }
    game->frames(1);
    EXPECT_GT(modes->diveTime, 2.0f);
    EXPECT_EQ(c->time, 1200.0f - kDiveStep);
    EXPECT_EQ(c->timeLeft->text, "19:59");
    EXPECT_EQ(c->depth->text, "0 m") << "still on the deck, just above the sea";
}

TEST_F(DiveTest, HoldingUpForExactlyASecondNearTheSurfaceIsNotYetAQuestion) {
    StartDiving();
    ThirdPersonSwimmerController* c = Controller();
    ASSERT_TRUE(RunUntil([] { return ScaleSwitch::instance->diveTime > 6.0f; }, 5.0f));
    // Put the diver just under the surface: the camera above -9 but below -8, and let it settle there.
    SceneObject* diver = Diver();
    const float camOffset = CameraHeight() - diver->position().y;
    diver->getComponent<PhysicsBody>()->setPosition({diver->position().x, -8.6f - camOffset, diver->position().z});
    game->frames(1);
    // Called between frames each step lasts a frame, 1/64 s: 64 of them are exactly one second of holding, which
    // is not yet a question; the next step asks.
    c->endtime = 0.0f;
    Hold(Key::Up, true);
    for (int step = 0; step < 64; ++step) c->InputUpdate(false);
    EXPECT_FLOAT_EQ(c->endtime, 1.0f);
    EXPECT_FALSE(BoxShows("enddive"));
    c->InputUpdate(false);
    EXPECT_TRUE(BoxShows("enddive"));
    // One step without the ascend input starts the count over.
    Hold(Key::Up, false);
    c->InputUpdate(false);
    EXPECT_EQ(c->endtime, 0.0f);
}

TEST_F(DiveTest, TheBoatRidesTheWavesWithTheDiverOnDeckThenFollowsTheSurface) {
    game->load("level1");
    SceneObject* boat = findObject("Boat");
    ASSERT_NE(boat, nullptr);
    auto* floating = boat->getComponent<Buoyancy>();
    auto* level = boat->getComponent<OceanLevel>();
    ASSERT_TRUE(floating && level);
    EXPECT_FALSE(floating->enabled()) << "switched on a tenth of a second in";
    EXPECT_FALSE(level->enabled());
    game->seconds(0.2f);
    EXPECT_TRUE(floating->enabled());

    // Through the jump the boat bobs on the waves and the diver, on its deck, goes with it.
    DiveOffBoat* jump = DiveOffBoat::instance.get();
    SceneObject* diver = Diver();
    float lo = 1e9f, hi = -1e9f, worstTilt = 0;
    for (int i = 0; i < 400 && !jump->finishedDiving; ++i) {
        game->frames(1);
        const float y = boat->position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        const Vec3 up = boat->rotation() * Vec3::up();
        worstTilt = std::max(worstTilt, std::acos(std::clamp(up.y, -1.0f, 1.0f)) * kRad2Deg);
        if (!jump->finishedDiving) {
            ASSERT_EQ(diver->parent(), boat);
        }
    }
    ASSERT_TRUE(jump->finishedDiving);
    EXPECT_GT(hi - lo, 0.02f) << "it moves with the sea";
    EXPECT_LT(std::max(std::fabs(lo), std::fabs(hi)), 0.6f) << "and rides at its waterline";
    EXPECT_LT(worstTilt, 10.0f);

    // The hand-over: the boat stops floating by buoyancy and follows the surface, level and still.
    EXPECT_FALSE(floating->enabled());
    EXPECT_TRUE(level->enabled());
    EXPECT_EQ(diver->parent(), nullptr);
    game->frames(2);
    EXPECT_TRUE(boat->getComponent<PhysicsBody>()->isKinematic());
    EXPECT_NEAR(boat->eulerAngles().x, 0.0f, 1e-3f);
    // The diver goes into the water beside it.
    ASSERT_TRUE(RunUntil([&] { return diver->position().y < -0.5f; }, 3.0f));

    // The things floating about the site stay on the water.
    OceanSurface* sea = OceanSurface::instance();
    for (const char* name : {"Marker buoy", "Crate", "Log"}) {
        SceneObject* o = findObject(name);
        ASSERT_NE(o, nullptr) << name;
        const Vec3 p = o->position();
        EXPECT_LT(std::fabs(p.y - sea->smoothDisplacedWaterHeight(p.x, p.z)), 0.3f) << name;
    }
    SceneObject* dinghy = findObject("Dinghy");
    ASSERT_NE(dinghy, nullptr);
    EXPECT_LT(std::fabs(dinghy->position().y), 0.6f);
}

}  // namespace
}  // namespace dive::test
