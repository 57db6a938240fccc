/*
 * Checks the frame timing figures, from the percentile helper up to the overlay. FrameStats is fed
 * present times in seconds with draw call and triangle counts, and gives figures for the whole run
 * or for a recent window, with medians and percentiles in milliseconds. Those figures are turned
 * into text lines and quads, and the last test drives the installed systems through Engine frames
 * with scripted keys.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/scripted_input.hpp"
#include "platform/log/log.hpp"
#include "platform/stats/frame_stats.hpp"
#include "platform/stats/frame_stats_system.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/stats_overlay.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/window/window.hpp"

namespace dive {
namespace {

// The rank is q times the count, rounded up, in sorted order: 0.99 of 10 gives 9.9, so the 10th
// value, 100, while 0.9 gives the 9th. The input need not be sorted, and an empty one gives 0.
TEST(FrameTimePercentile, NearestRank) {
    struct Case {
        std::vector<float> ms;
        double q, expected;
    };
    const Case cases[] = {
        {{}, 0.5, 0},
        {{7}, 0.5, 7},
        {{7}, 0.99, 7},
        {{4, 1, 3, 2}, 0.5, 2},    // the 2nd of 4
        {{5, 1, 4, 2, 3}, 0.5, 3}, // the 3rd of 5
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, 0.99, 100},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, 0.9, 9},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(frameTimePercentile(c.ms, c.q), c.expected) << c.ms.size() << " q " << c.q;
}

// 300 frames at 10 ms with every 50th interval a 40 ms hitch: the median sees the steady rate, the 99th percentile the
// hitches, and the rate counts intervals, not frames.
TEST(FrameStats, RunFiguresFromPresentTimes) {
    FrameStats s;
    EXPECT_EQ(s.run().frames, 0);
    EXPECT_EQ(s.run().fps, 0);
    double t = 100.0;
    s.framePresented(t, 10, 1000);
    EXPECT_EQ(s.run().frames, 1);
    EXPECT_EQ(s.run().fps, 0) << "one frame has no interval yet";
    for (int i = 1; i < 300; ++i) {
        // The hitches fall at i = 50, 100, 150, 200 and 250, which leaves 294 steady intervals out
        // of 299.
        t += i % 50 == 0 ? 0.040 : 0.010;
        s.framePresented(t, 10 + i % 2 * 2, 1000);
    }
    FrameFigures f = s.run();
    EXPECT_EQ(f.frames, 300);
    EXPECT_NEAR(f.seconds, 294 * 0.010 + 5 * 0.040, 1e-9);
    EXPECT_NEAR(f.fps, 299 / f.seconds, 1e-6);
    EXPECT_NEAR(f.medianMs, 10.0, FrameStats::kBinMs);
    // The rank is 0.99 * 299 rounded up, 297, which lies beyond the 294 steady intervals.
    EXPECT_NEAR(f.p99Ms, 40.0, FrameStats::kBinMs) << "5 hitches in 299 intervals are more than 1 %";
    // Even frames have 10 draw calls and odd ones 12, 150 of each.
    EXPECT_NEAR(f.drawCalls, 11.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.triangles, 1000);
}

TEST(FrameStats, LongStallsAreCappedNotLost) {
    FrameStats s;
    s.framePresented(0, 0, 0);
    s.framePresented(5.0, 0, 0);  // a 5 s stall (a debugger, a suspended laptop)
    s.framePresented(5.01, 0, 0);
    FrameFigures f = s.run();
    EXPECT_NEAR(f.p99Ms, FrameStats::kMaxMs, 1e-9);
    EXPECT_NEAR(f.medianMs, 10.0, FrameStats::kBinMs);
    // The cap applies to the percentile; the rate still divides by the full 5.01 s.
    EXPECT_NEAR(f.fps, 2 / 5.01, 1e-9);
}

TEST(FrameStats, RecentFiguresForgetOldFrames) {
    FrameStats s;
    double t = 0;
    s.framePresented(t, 500, 9000);
    for (int i = 0; i < 100; ++i) s.framePresented(t += 0.050, 500, 9000);  // 5 s at 20 fps, heavy
    for (int i = 0; i < 250; ++i) s.framePresented(t += 0.004, 20, 300);     // 1 s at 250 fps, light
    FrameFigures r = s.recent();
    EXPECT_GT(r.frames, 250) << "the window reaches back into the slow part";
    // The window is about 2 s: the 250 light frames fill 1 s, and the other second has room for
    // some 20 at 50 ms.
    EXPECT_LE(r.frames, 250 + 21);
    // Recent figures are held to 1e-4 here, run figures only to a bin width.
    EXPECT_NEAR(r.medianMs, 4.0, 1e-4);
    EXPECT_NEAR(r.p99Ms, 50.0, 1e-4);
    // Some 20 frames of 500 calls among 250 frames of 20 average about 56.
    EXPECT_LT(r.drawCalls, 100);
    FrameFigures whole = s.run();
    EXPECT_EQ(whole.frames, 351);
    EXPECT_NEAR(whole.medianMs, 4.0, FrameStats::kBinMs) << "250 of 350 intervals are 4 ms";
    // Long runs keep the window bounded.
    for (int i = 0; i < 100000; ++i) s.framePresented(t += 0.010, 1, 1);
    EXPECT_NEAR(s.recent().frames, 200, 1);
    EXPECT_NEAR(s.recent().fps, 100, 1e-6);
}

TEST(FrameStatsOverlay, LinesAndPanelStayOnScreen) {
    FrameFigures f;
    f.fps = 59.94;
    f.medianMs = 16.68;
    f.p99Ms = 33.3;
    f.drawCalls = 142;
    f.triangles = 312345;
    std::vector<std::string> lines = frameStatsLines(f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "59.9 fps");
    EXPECT_EQ(lines[1], "frame 16.7 ms median, 33.3 ms 99th pct");
    EXPECT_EQ(lines[2], "draw calls 142, triangles 312k");
    for (auto [w, h] : {std::pair{480, 480}, {1280, 720}, {3840, 2160}, {720, 1280}}) {
        UiDrawList list;
        emitFrameStatsOverlay(list, f, w, h);
        // Keeps the loop below from passing on an empty list.
        ASSERT_GT(list.quads.size(), 20u) << w << "x" << h;
        for (const UiQuad& q : list.quads) {
            EXPECT_GE(q.min.x, 0) << w << "x" << h;
            EXPECT_GE(q.min.y, 0) << w << "x" << h;
            EXPECT_LE(q.max.x, w) << w << "x" << h;
            EXPECT_LE(q.max.y, h) << w << "x" << h;
        }
    }
}

// The real frame: F3 from an input backend opens the readout with figures of the frames run so far, and closes it.
TEST(FrameStatsSystem, F3ShowsAndHidesTheReadout) {
    Engine::get().reset();
    setLogQuiet(true);
    useNullRenderer(640, 360);
    installUiSystem();
    installFrameStats();
    auto keys = std::make_shared<ScriptedInput>();
    installScriptedInput(keys);
    for (int i = 0; i < 10; ++i) Engine::get().runFrame(0.02f);
    EXPECT_EQ(frameStats().run().frames, 10) << "every frame counts from the first";
    EXPECT_FALSE(frameStatsOverlayShown());
    keys->keyAt(0.0, Key::F3, true);
    keys->keyAt(0.0, Key::F3, false);
    // Two frames run before the check, so it does not matter in which of them the key takes
    // effect.
    Engine::get().runFrame(0.02f);
    Engine::get().runFrame(0.02f);
    EXPECT_TRUE(frameStatsOverlayShown());
    EXPECT_GE(frameStatsReadout().frames, 9) << "the readout opens with figures, not zeros";
    EXPECT_GT(frameStatsReadout().fps, 0);
    keys->keyAt(0.0, Key::F3, true);
    keys->keyAt(0.0, Key::F3, false);
    Engine::get().runFrame(0.02f);
    Engine::get().runFrame(0.02f);
    EXPECT_FALSE(frameStatsOverlayShown());
    // The checks above are all EXPECT, so a failed one still reaches this cleanup; a quiet log or
    // a used engine would otherwise carry over into later tests.
    Engine::get().reset();
    setLogQuiet(false);
}

}  // namespace
}  // namespace dive
