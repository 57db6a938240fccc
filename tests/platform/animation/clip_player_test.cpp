// The simple clip player: named clips with playback times, the default clip, one-shot and looping clips, clips
// from files, and clips that move a child.
#include "platform/animation/clip_player.hpp"

#include <gtest/gtest.h>

#include "anim_test_support.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
namespace {

// One track of position keys only. An empty target moves the player's own object; a path such as
// Hinge/Lid names a descendant.
ClipDef Clip(const std::string& name, ClipWrap wrap, std::vector<ClipKey> position, std::string target = {}) {
    ClipDef c;
    c.name = name;
    c.wrap = wrap;
    ClipTrack t;
    t.target = std::move(target);
    t.position = std::move(position);
    c.tracks.push_back(std::move(t));
    return c;
}

// Rises 1 unit over a second.
ClipDef Rise(const std::string& name, ClipWrap wrap) {
    // Height equals clip time in seconds. A frame is 0.02 s, so 25 frames read as y = 0.5.
    return Clip(name, wrap, {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}});
}

class Clips : public test::AnimationTest {
protected:
    // Clips and flags are set after the component is added but before a frame runs, in time for
    // the automatic start in the first frame. The name matters to tests that check log lines,
    // because messages quote it.
    ClipPlayer* Player(std::vector<ClipDef> clips, bool automatic = true, const char* name = "Chest") {
        SceneObject* o = createObject(name);
        auto* p = o->addComponent<ClipPlayer>();
        p->playAutomatically = automatic;
        p->clips = std::move(clips);
        return p;
    }
};

// With no clip name set, the first entry is the default. The starting frame already advances time:
// 1 + 24 frames of 0.02 s give 0.5 s, not 0.48.
TEST_F(Clips, TheDefaultClipPlaysAtStart) {
    auto* p = Player({Rise("open", ClipWrap::Once), Rise("close", ClipWrap::Once)});
    Frames(1);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(p->isPlaying("open"));
    EXPECT_FALSE(p->isPlaying("close"));
    EXPECT_EQ(p->defaultClip(), "open");
    Frames(24);
    EXPECT_NEAR(p->object().localPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(p->state("open")->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(p->state("open")->time, 0.5, 1e-4);
}

// The clip name overrides list order if set before the first frame. The waiting player leaves its
// object untouched until play(), which falls back to the first clip.
TEST_F(Clips, ANamedDefaultAndNoAutomaticPlay) {
    auto* waiting = Player({Rise("open", ClipWrap::Once), Rise("close", ClipWrap::Once)}, false, "Waiting");
    auto* named = Player({Rise("open", ClipWrap::Once), Rise("close", ClipWrap::Once)}, true, "Named");
    named->clip = "close";
    Frames(5);
    EXPECT_FALSE(waiting->isPlaying());
    EXPECT_EQ(waiting->object().localPosition(), Vec3{});
    EXPECT_TRUE(named->isPlaying("close"));
    EXPECT_TRUE(waiting->play());
    EXPECT_TRUE(waiting->isPlaying("open"));
}

TEST_F(Clips, AOneShotClipStopsOnItsLastFrameAndStaysThere) {
    auto* p = Player({Rise("open", ClipWrap::Once)});
    // 49 frames reach 0.98 s; the 50th reaches the full second and stops the clip while showing
    // its last key. The time stays at the end, unlike after stop().
    Frames(49);
    EXPECT_TRUE(p->isPlaying());
    Frames(1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NEAR(p->object().localPosition().y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p->state("open")->normalizedTime(), 1.0f);
    Frames(10);
    EXPECT_NEAR(p->object().localPosition().y, 1.0f, 1e-5f);
    // Played again after its end it starts over.
    EXPECT_TRUE(p->play("open"));
    Frames(1);
    EXPECT_NEAR(p->object().localPosition().y, 0.02f, 1e-4f);
}

TEST_F(Clips, WrapModes) {
    struct Case {
        ClipWrap wrap;
        int frames;
        float y;
        bool playing;
    };
    // 65 frames are 1.3 s: a loop wraps to 0.3, a ping-pong is 0.3 into its way back at 0.7, and
    // clamping and one-shot both hold 1 but differ in whether they still play. The 100-frame loop
    // lands on the wrap point, where a time slightly short of 2 s would show almost 1 instead of
    // 0.
    const Case cases[] = {
        {ClipWrap::Loop, 65, 0.3f, true},         {ClipWrap::Loop, 100, 0.0f, true},
        {ClipWrap::PingPong, 65, 0.7f, true},     {ClipWrap::PingPong, 115, 0.3f, true},
        {ClipWrap::ClampForever, 65, 1.0f, true}, {ClipWrap::Once, 65, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kClipWrapNames[static_cast<int>(c.wrap)]) + " after " + std::to_string(c.frames));
        Engine::get().reset();
        installAnimationSystem();
        auto* p = Player({Rise("bob", c.wrap)});
        Frames(c.frames);
        EXPECT_NEAR(p->object().localPosition().y, c.y, 1e-3f);
        EXPECT_EQ(p->isPlaying(), c.playing);
    }
}

TEST_F(Clips, PlayingAnotherClipStopsAndRewindsTheFirst) {
    auto* p = Player({Rise("a", ClipWrap::Loop), Clip("b", ClipWrap::Loop, {{0, {5, 0, 0}}, {1, {6, 0, 0}}})});
    Frames(10);
    EXPECT_TRUE(p->play("b"));
    EXPECT_FALSE(p->isPlaying("a"));
    EXPECT_EQ(p->state("a")->time, 0.0);
    Frames(1);
    EXPECT_NEAR(p->object().localPosition().x, 5.02f, 1e-4f);
    // Playing what plays already goes on from where it is.
    Frames(9);
    // Ten frames of b have run, so x is 5.2. The repeated play() leaves the time alone and the
    // next frame gives 5.22; a restart would give 5.02.
    p->play("b");
    Frames(1);
    EXPECT_NEAR(p->object().localPosition().x, 5.22f, 1e-4f);
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->state("b")->time, 0.0);
}

TEST_F(Clips, PlaybackTimesSetBeforeStartAreKept) {
    // What a random start offset does: every state gets its own time before the first frame.
    auto* p = Player({Rise("bob", ClipWrap::Loop)});
    // The states can be reached before the first frame, and the automatic start must not reset
    // their times. 2.25 s plus one frame is 2.27, which loops to 0.27; normalizedTime() reports
    // the wrapped value too.
    for (auto& s : p->states()) s.time = 2.25;
    Frames(1);
    EXPECT_NEAR(p->object().localPosition().y, 0.27f, 1e-4f);
    EXPECT_NEAR(p->state("bob")->normalizedTime(), 0.27f, 1e-4f);
}

TEST_F(Clips, UnknownClipsWarnAndReturnFalse) {
    auto* p = Player({Rise("open", ClipWrap::Once)}, false);
    EXPECT_FALSE(p->play("opne"));
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(Logged(LogLevel::Warning, "'Chest': ClipPlayer has no clip 'opne'"), 1) << AllLines();
    // No frame runs in this test, so the automatic start adds no warning and the count of one
    // comes from the explicit play().
    auto* empty = Player({}, true, "Empty");
    EXPECT_FALSE(empty->play());
    EXPECT_EQ(Logged(LogLevel::Warning, "'Empty': ClipPlayer has no clip to play"), 1) << AllLines();
}

TEST_F(Clips, RotationScaleAndRelativeKeysOnAChild) {
    auto* p = Player({}, true, "Chest");
    SceneObject* lid = createObject("Lid", createObject("Hinge", p->objectPtr()));
    // A relative clip works from the child's rest pose: the position key is added, 0.4 + 0.1 =
    // 0.5, and the scale key multiplies, 2 x 1.5 = 3. The 25 frames end on the keys at 0.5 s.
    lid->setLocalPosition({0, 0.4f, 0});
    lid->setLocalScale({2, 2, 2});
    ClipDef c;
    c.name = "open";
    c.relative = true;
    ClipTrack t;
    t.target = "Hinge/Lid";
    t.position = {{0, {0, 0, 0}}, {0.5f, {0, 0.1f, 0}}};
    t.rotation = {{0, {0, 0, 0}}, {0.5f, {-100, 0, 0}}};
    t.scale = {{0, {1, 1, 1}}, {0.5f, {1.5f, 1.5f, 1.5f}}};
    c.tracks.push_back(t);
    p->addClip(c);
    Frames(25);
    EXPECT_NEAR(lid->localPosition().y, 0.5f, 1e-4f);
    EXPECT_LT(Quat::angle(lid->localRotation(), Quat::euler(-100, 0, 0)), 0.05f);
    EXPECT_NEAR(lid->localScale().x, 3.0f, 1e-4f);
    EXPECT_EQ(p->object().localPosition(), Vec3{});
}

TEST_F(Clips, SmoothInterpolationEasesInAndOut) {
    ClipDef c = Rise("ease", ClipWrap::Once);
    c.interpolation = ClipInterpolation::Smooth;
    auto* p = Player({c});
    Frames(10);  // 0.2 s: a smooth step is at 0.104
    // 3t² - 2t³ at t = 0.2 is 0.12 - 0.016 = 0.104, where linear would give 0.2. At the midpoint
    // both give 0.5, so this check tells them apart.
    EXPECT_NEAR(p->object().localPosition().y, 0.104f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(p->object().localPosition().y, 0.5f, 1e-3f);
}

TEST_F(Clips, ClipsFromFiles) {
    UseScratchAssets({{"clips/wobble.json", R"({"wrap": "Loop", "length": 2, "relative": true,
        "tracks": [{"rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 10]},
                                 {"time": 2, "value": [0, 0, 0]}]}]})"}});
    ClipDef fromFile;
    // The state goes by this name, while the asset name picks the file. Wrap and length come from
    // the file; after 25 frames, 0.5 s, the turn is halfway to the 10-degree key.
    fromFile.name = "idle";
    fromFile.asset = "wobble";
    auto* p = Player({fromFile});
    Frames(25);
    EXPECT_LT(Quat::angle(p->object().localRotation(), Quat::euler(0, 0, 5)), 0.05f);
    EXPECT_FLOAT_EQ(p->state("idle")->length(), 2.0f);
    EXPECT_EQ(p->state("idle")->clip->wrap, ClipWrap::Loop);
}

TEST_F(Clips, BadClipsAreReportedAndLeftOut) {
    UseScratchAssets({{"clips/broken.json", R"({"wrap": "Sometimes", "tracks": []})"}});
    ClipDef missing;
    missing.name = "gone";
    missing.asset = "nowhere";
    ClipDef broken;
    broken.name = "broken";
    broken.asset = "broken";
    ClipDef backwards = Clip("backwards", ClipWrap::Once, {{1, {}}, {0.5f, {}}});
    // Three clips fail for different reasons and each is dropped by itself, so the good last one
    // becomes the only state and therefore the default.
    auto* p = Player({missing, broken, backwards, Rise("fine", ClipWrap::Once)}, true, "Reef");
    Frames(1);
    ASSERT_EQ(p->states().size(), 1u);
    EXPECT_TRUE(p->isPlaying("fine"));
    EXPECT_EQ(Logged(LogLevel::Error, "'Reef': ClipPlayer clips[0] 'gone': clips/nowhere.json: clips asset 'nowhere' not found"), 1)
        << AllLines();
    EXPECT_EQ(Logged(LogLevel::Error, "clips/broken.json: wrap: unknown value 'Sometimes' (known: Once, Loop, PingPong, ClampForever)"), 1)
        << AllLines();
    EXPECT_EQ(Logged(LogLevel::Error, "'backwards' tracks[0].position[1].time: key times must increase"), 1) << AllLines();
}

TEST(ClipFiles, ErrorsNameTheFileAndTheField) {
    // Expected texts are substrings, so a case may leave out the file name. A single key at time 0
    // spans no time and gives no length; two keys at 0.5 fail because times must strictly
    // increase.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"tracks": [{"position": [{"time": 0, "value": [0, 0]}]}]})", "clips/c.json: tracks[0].position[0].value: must be [x, y, z]"},
        {R"({"tracks": [{"target": "Lid"}]})", "clips/c.json: tracks[0]: a track needs position, rotation or scale keys"},
        {R"({"tracks": [{"scale": [{"time": 0, "value": [1, 1, 1]}]}]})", "clips/c.json: top level: has no length"},
        {R"({"length": -1, "tracks": []})", "clips/c.json: length: must be >= 0"},
        {R"({"tracks": [{"rotation": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}]}]})",
         "tracks[0].rotation[1].time: key times must increase"},
        {R"({"trakcs": []})", "clips/c.json: top level: unknown key 'trakcs'"},
    };
    for (auto& [text, expected] : cases) {
        try {
            parseClip(text, "clips/c.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const AnimationAssetError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace dive
