#pragma once
// Frame statistics: how often frames reach the screen and what they cost. A frame is counted when it has been
// presented (the buffer swap, or the end of the render moment without a window), so the count matches what an
// observer of the swaps would see. Two views of the same samples: the whole run (for the --stats line at exit),
// and a recent window of about two seconds (for the on-screen readout).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dive {

struct FrameFigures {
    int64_t frames = 0;           // frames presented
    double seconds = 0;           // from the first presented frame to the last
    double fps = 0;               // (frames - 1) / seconds: intervals per second
    double medianMs = 0;          // frame time: the interval between two presents
    double p99Ms = 0;             // the frame time 99 % of frames stay within
    double drawCalls = 0;         // per frame, mean
    double triangles = 0;         // per frame, mean
};

class FrameStats {
public:
    // Frame times are binned at this resolution up to kMaxMs; longer frames count as kMaxMs. The memory stays
    // fixed however long the run.
    static constexpr double kBinMs = 0.01;
    static constexpr double kMaxMs = 1000.0;
    static constexpr double kRecentSeconds = 2.0;

    // A frame was presented at `wallSeconds` (any steady clock), having issued these draws.
    void framePresented(double wallSeconds, int drawCalls, int triangles);
    void reset();

    FrameFigures run() const;
    FrameFigures recent() const;

private:
    struct Sample {
        double at;
        float ms;
        int drawCalls, triangles;
    };
    std::vector<uint32_t> histogram_ = std::vector<uint32_t>(static_cast<std::size_t>(kMaxMs / kBinMs) + 1, 0);
    int64_t frames_ = 0;
    double first_ = 0, last_ = 0;
    double drawCallSum_ = 0, triangleSum_ = 0;
    // Recent frames, oldest first from recentStart_; compacted in place, so a long run allocates nothing after
    // warm-up.
    std::vector<Sample> recent_;
    std::size_t recentStart_ = 0;
};

// The process-wide statistics the frame-stats system feeds.
FrameStats& frameStats();
// A window's surface says when its buffer swap returned (steady-clock seconds); the frame is then counted at that
// moment rather than a little later in the frame, which on a busy machine can be a different moment.
void notePresentTime(double steadySeconds);
// The moment noted since the last call, if any, and forgets it.
bool takePresentTime(double& steadySeconds);

// The on-screen readout (F3): whether it is shown, and the figures it shows, refreshed twice a second so they
// can be read.
bool frameStatsOverlayShown();
void showFrameStatsOverlay(bool on);
const FrameFigures& frameStatsReadout();
void setFrameStatsReadout(const FrameFigures& f);

// Frame time percentile `q` (0..1) of a set of frame times in milliseconds; 0 for an empty set. The nearest-rank
// value: the smallest time that at least q of the frames stay within.
double frameTimePercentile(std::vector<float> ms, double q);

}  // namespace dive
