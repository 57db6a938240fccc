// The caustics projector's frames: shown in order at a steady rate, round and round.
#include "environment/caustics_animator.hpp"

#include "light_scene.hpp"

namespace dive::test {
namespace {

class CausticsTest : public LightSceneTest {
protected:
    CausticsAnimator* Build(json fields) {
        Load({json{{"name", "Caustics"},
                   {"rotation", {90, 0, 0}},
                   {"components", {{{"type", "Projector"}}, {{"type", "CausticsAnimator"}, {"fields", fields}}}}}});
        return Find<CausticsAnimator>("Caustics");
    }
    static int Shown(const CausticsAnimator& c) {
        const TexturePtr t = c.projector->material->getTexture("_ShadowTex");
        for (size_t i = 0; i < c.frames.size(); ++i)
            if (c.frames[i] == t) return static_cast<int>(i);
        return -1;
    }
};

// 32 frames at 15 a second: frame 0 from the start, frame k from k / 15 s, and the cycle again every 32 / 15 s.
TEST_F(CausticsTest, FramesCycleAtTheirRate) {
    CausticsAnimator* c = Build({{"fps", 15.0}});
    ASSERT_TRUE(c);
    game->frames(1);
    ASSERT_EQ(c->frames.size(), 32u);
    ASSERT_TRUE(c->projector);
    EXPECT_EQ(c->projector->material->shader(), "Projector");
    EXPECT_EQ(Shown(*c), 0);
    EXPECT_EQ(c->frameIndex, 1);
    // Each change lands in the frame step that crosses k / 15 s; record them over two and a half cycles.
    std::vector<int> order{0};
    std::vector<float> at{0};
    float t = 0;
    for (int i = 0; i < 64 * 6; ++i) {
        game->frames(1);
        t += kLightStep;
        if (Shown(*c) != order.back()) {
            order.push_back(Shown(*c));
            at.push_back(t);
        }
    }
    ASSERT_GT(order.size(), 80u);
    for (size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(order[k], static_cast<int>(k % 32));
        EXPECT_NEAR(at[k], static_cast<float>(k) / 15.0f, kLightStep);
    }
}

TEST_F(CausticsTest, OneFrameIsSetAgainEachTimeAndNoRateStandsStill) {
    CausticsAnimator* c = Build({{"fps", 15.0}});
    game->frames(1);
    c->frames.resize(1);
    c->frameIndex = 0;
    Material& m = *c->projector->material;
    uint64_t before = m.version();
    game->frames(10);
    EXPECT_EQ(c->frameIndex, 0);
    EXPECT_EQ(Shown(*c), 0);
    EXPECT_GT(m.version(), before) << "set again, to the same texture";

    c = Build({{"fps", 0.0}});
    game->frames(30);
    EXPECT_EQ(Shown(*c), 0);
    EXPECT_EQ(c->frameIndex, 1);
    const auto lines = game->logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("fps 0 is not above 0") != std::string::npos; }));
}

}  // namespace
}  // namespace dive::test
