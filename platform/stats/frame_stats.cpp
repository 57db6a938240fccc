/*
 * Turns presented frames into frame rate, frame-time percentiles and mean draw figures.
 * framePresented() feeds two stores at once: a histogram with running sums, which run() reads for
 * everything since the last reset, and a time window of samples, which recent() reads. The overlay
 * state and the noted present time are plain variables with no locking.
 */
#include "platform/stats/frame_stats.hpp"

#include <algorithm>
#include <cmath>

namespace dive {

namespace {

// Nearest rank: the k-th smallest with k = ceil(q * n), at least 1.
size_t nearestRank(double q, int64_t n) {
    // The small subtraction undoes rounding: 0.07 * 100 comes out just above 7 and would otherwise
    // give rank 8. n must be at least 1, or the clamp's bounds cross.
    return static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(std::ceil(q * static_cast<double>(n) - 1e-9)),
                                                   1, n));
}

}  // namespace

// The vector is a copy because nth_element reorders it. For {4, 1, 3, 2} and q = 0.5 the rank is
// 2, so the result is 2, a real sample and no average.
double frameTimePercentile(std::vector<float> ms, double q) {
    if (ms.empty()) return 0;
    size_t k = nearestRank(q, static_cast<int64_t>(ms.size())) - 1;
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(k), ms.end());
    return ms[k];
}

void FrameStats::framePresented(double wallSeconds, int drawCalls, int triangles) {
    if (frames_ > 0) {
        double ms = std::max(0.0, (wallSeconds - last_) * 1000.0);
        // Rounds to the nearest bin, so a ratio of 3.6 lands in bin 4; frames above kMaxMs count
        // as kMaxMs.
        size_t bin = static_cast<size_t>(std::min(ms, kMaxMs) / kBinMs + 0.5);
        ++histogram_[std::min(bin, histogram_.size() - 1)];
        Sample s{wallSeconds, static_cast<float>(ms), drawCalls, triangles};
        // Drop what fell out of the window, then reuse the slot at the front if there is one.
        while (recentStart_ < recent_.size() && recent_[recentStart_].at < wallSeconds - kRecentSeconds) ++recentStart_;
        // Erasing waits until the dead front is at least half of the vector, so the cost of moving
        // the rest stays small per frame.
        if (recentStart_ > 0 && recentStart_ * 2 >= recent_.size()) {
            recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(recentStart_));
            recentStart_ = 0;
        }
        recent_.push_back(s);
    } else {
        first_ = wallSeconds;
    }
    last_ = wallSeconds;
    ++frames_;
    drawCallSum_ += drawCalls;
    triangleSum_ += triangles;
}

void FrameStats::reset() { *this = FrameStats(); }

FrameFigures FrameStats::run() const {
    FrameFigures f;
    f.frames = frames_;
    f.seconds = last_ - first_;
    if (frames_ == 0) return f;
    f.drawCalls = drawCallSum_ / static_cast<double>(frames_);
    f.triangles = triangleSum_ / static_cast<double>(frames_);
    const int64_t intervals = frames_ - 1;
    if (intervals == 0) return f;
    // Time passes between frames, so intervals are counted: 61 frames over one second give 60.
    if (f.seconds > 0) f.fps = static_cast<double>(intervals) / f.seconds;
    // Adds up the bins until the rank is reached: counts 2, 5, 3 and rank 5 give bin 1. The result
    // is only as fine as one bin.
    auto percentile = [&](double q) {
        size_t rank = nearestRank(q, intervals);
        size_t seen = 0;
        for (size_t i = 0; i < histogram_.size(); ++i) {
            seen += histogram_[i];
            if (seen >= rank) return static_cast<double>(i) * kBinMs;
        }
        return kMaxMs;
    };
    f.medianMs = percentile(0.5);
    f.p99Ms = percentile(0.99);
    return f;
}

FrameFigures FrameStats::recent() const {
    FrameFigures f;
    std::vector<float> ms;
    ms.reserve(recent_.size() - recentStart_);
    double draws = 0, tris = 0, timeSum = 0;
    for (size_t i = recentStart_; i < recent_.size(); ++i) {
        const Sample& s = recent_[i];
        if (s.at < last_ - kRecentSeconds) continue;
        ms.push_back(s.ms);
        timeSum += s.ms;
        draws += s.drawCalls;
        tris += s.triangles;
    }
    f.frames = static_cast<int64_t>(ms.size());
    f.seconds = timeSum / 1000.0;
    if (ms.empty()) return f;
    const double n = static_cast<double>(ms.size());
    f.fps = timeSum > 0 ? n * 1000.0 / timeSum : 0;
    f.drawCalls = draws / n;
    f.triangles = tris / n;
    f.medianMs = frameTimePercentile(ms, 0.5);
    f.p99Ms = frameTimePercentile(std::move(ms), 0.99);
    return f;
}

FrameStats& frameStats() {
    static FrameStats s;
    return s;
}

namespace {
bool g_overlayShown = false;
FrameFigures g_readout;
double g_presentTime = 0;
bool g_presentNoted = false;
}  // namespace

void notePresentTime(double steadySeconds) {
    g_presentTime = steadySeconds;
    g_presentNoted = true;
}

// Each noted time is handed out once, and a newer note replaces one not yet taken. On false the
// argument is left untouched.
bool takePresentTime(double& steadySeconds) {
    if (!g_presentNoted) return false;
    steadySeconds = g_presentTime;
    g_presentNoted = false;
    return true;
}

bool frameStatsOverlayShown() { return g_overlayShown; }
void showFrameStatsOverlay(bool on) { g_overlayShown = on; }
const FrameFigures& frameStatsReadout() { return g_readout; }
void setFrameStatsReadout(const FrameFigures& f) { g_readout = f; }

}  // namespace dive
