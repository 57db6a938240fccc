// Every dive site, one row each: how long the scene takes to load, the main thread's frame while the diver swims
// headless (fish, animals and sea as the site has them; the flock worker beside the frame, as in the game), the
// process's peak memory, and in the game window at 1280x720 the frames per second at High and Low quality with
// the triangles and draw calls of a frame near the seabed. Each site runs in a child process of its own, headless
// and then windowed, so one site's memory never counts for the next. Targets: frame < 1 ms headless, peak memory
// <= 300 MB, 30 fps or more at High in the window. Beside the frames per second it prints the processor time of a
// windowed frame over every thread (the figure to compare while the machine is busy).
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_dive_sites
// Without a display the window columns are skipped. REEFDIVE_BENCH_SHOTS=DIR saves each site's High frame there.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/reef_support.hpp"
#include "marine/flock_main.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_stats.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kApproachStep = 0.1f;  // long frames on the way down: the physics still steps at its own rate
constexpr int kHeadlessFrames = 900;
constexpr int kRounds = 3, kWarmFrames = 3, kTimedFrames = 15;

struct Row {
    double loadMs = 0, frameMedianMs = 0, frameP99Ms = 0, headlessPeakMb = 0;
    bool window = false;
    double highMs = 0, lowMs = 0, windowPeakMb = 0;
    double highCpuMs = 0, lowCpuMs = 0;  // processor time of a frame, every thread of the process
    int highTriangles = 0, lowTriangles = 0, highDraws = 0, lowDraws = 0;
};

double PeakMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool Assemble(RuntimeOptions::Video video, const std::filesystem::path& dir) {
    setLogQuiet(true);
    Device::setHeadless(video == RuntimeOptions::Video::Null);
    random::initState(1);
    RuntimeOptions ro;
    ro.video = video;
    ro.settingsDir = dir.string();
    ro.fixedFrameStep = kStep;
    try {
        assembleRuntime(ro);
    } catch (const RuntimeError&) {
        return false;
    }
    SettingsStore::instance().set("disabletutorial", 1);  // no message box over the view
    return true;
}

// The headless half, in the child: load, swim, time the main thread.
void Headless(const std::string& site, Row& row, const std::filesystem::path& dir) {
    if (!Assemble(RuntimeOptions::Video::Null, dir)) return;
    const auto t0 = std::chrono::steady_clock::now();
    if (!Engine::get().loadSceneNow(site)) return;
    Engine::get().runFrame(kStep);  // the components' start and first frame belong to the load
    row.loadMs = Ms(t0);
    bench::DescendToSeabed(kApproachStep, 6.5f);
    FlockMain::SetExact(false);  // the worker beside the frame, as in the game's window
    InputState& in = InputState::get();
    std::vector<double> ms;
    for (int i = 0; i < kHeadlessFrames; ++i) {
        in.setKey(Key::D, i % 240 < 50);  // a turn now and then
        const auto f0 = std::chrono::steady_clock::now();
        Engine::get().runFrame(kStep);
        ms.push_back(Ms(f0));
    }
    row.frameMedianMs = Percentile(ms, 0.5);
    row.frameP99Ms = Percentile(ms, 0.99);
    row.headlessPeakMb = PeakMb();
}

// Processor time of the whole process so far: the game's threads and the software rasteriser's. Per frame it
// moves far less with the machine's load than the wall clock does, so it is the figure to compare on a busy
// machine.
double CpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double GpuFrameMs() {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::get().runFrame(kStep);
    Engine::get().system<RenderSystem>()->backend().waitIdle();
    return Ms(t0);
}

// The window half, in another child: near the seabed, frames timed in alternating blocks of High and Low.
void Windowed(const std::string& site, Row& row, const std::filesystem::path& dir) {
    if (!Assemble(RuntimeOptions::Video::Window, dir)) return;
    if (!Engine::get().loadSceneNow(site)) return;
    const int high = QualitySettings::count() - 1;
    QualitySettings::setQualityLevel(0);
    bench::DescendToSeabed(kApproachStep, 6.5f);
    const char* shots = std::getenv("REEFDIVE_BENCH_SHOTS");
    std::vector<double> ms[2];
    double cpu[2] = {0, 0};
    RenderStats stats[2];
    for (int round = 0; round < kRounds; ++round)
        for (int q : {high, 0}) {
            QualitySettings::setQualityLevel(q);
            for (int i = 0; i < kWarmFrames; ++i) GpuFrameMs();
            if (round == 0 && q == high && shots) requestScreenshot(std::string(shots) + "/" + site + "_high.png");
            const double c0 = CpuMs();
            for (int i = 0; i < kTimedFrames; ++i) ms[q == 0 ? 0 : 1].push_back(GpuFrameMs());
            cpu[q == 0 ? 0 : 1] += CpuMs() - c0;
            stats[q == 0 ? 0 : 1] = lastRenderStats();
        }
    row.window = true;
    row.lowMs = Percentile(ms[0], 0.5);
    row.highMs = Percentile(ms[1], 0.5);
    row.lowCpuMs = cpu[0] / static_cast<double>(ms[0].size());
    row.highCpuMs = cpu[1] / static_cast<double>(ms[1].size());
    row.lowTriangles = stats[0].triangles;
    row.highTriangles = stats[1].triangles;
    row.lowDraws = stats[0].drawCalls;
    row.highDraws = stats[1].drawCalls;
    row.windowPeakMb = PeakMb();
}

// Runs `part` in a child process and hands its row back through a pipe.
bool InChild(void (*part)(const std::string&, Row&, const std::filesystem::path&), const std::string& site, Row& row) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(fds[0]);
        const auto dir = std::filesystem::temp_directory_path() / ("reefdive-sites-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        part(site, row, dir);
        const ssize_t n = ::write(fds[1], &row, sizeof row);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        ::_exit(n == static_cast<ssize_t>(sizeof row) ? 0 : 1);  // no static destructors of a forked copy
    }
    ::close(fds[1]);
    Row got;
    const ssize_t n = ::read(fds[0], &got, sizeof got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (n != static_cast<ssize_t>(sizeof got) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    row = got;
    return true;
}

void BM_DiveSite(benchmark::State& state, const char* site) {
    Row row;
    for (auto _ : state) {
        if (!InChild(Headless, site, row) || row.loadMs == 0) {
            state.SkipWithError("the site did not load headless");
            return;
        }
        InChild(Windowed, site, row);
    }
    state.counters["load_ms"] = row.loadMs;
    state.counters["frame_ms"] = row.frameMedianMs;
    state.counters["frame_p99_ms"] = row.frameP99Ms;
    state.counters["peak_MB"] = std::max(row.headlessPeakMb, row.windowPeakMb);
    std::printf("%-7s load %6.0f ms | headless frame median %.3f ms, p99 %.3f ms | peak %.0f MB headless",
                site, row.loadMs, row.frameMedianMs, row.frameP99Ms, row.headlessPeakMb);
    if (row.window) {
        state.counters["high_fps"] = 1000.0 / row.highMs;
        state.counters["low_fps"] = 1000.0 / row.lowMs;
        state.counters["high_cpu_ms"] = row.highCpuMs;
        state.counters["low_cpu_ms"] = row.lowCpuMs;
        std::printf(", %.0f MB window | High %.1f fps, %d triangles, %d draws, %.1f ms processor | Low %.1f fps, %d "
                    "triangles, %d draws, %.1f ms processor\n",
                    row.windowPeakMb, 1000.0 / row.highMs, row.highTriangles, row.highDraws, row.highCpuMs,
                    1000.0 / row.lowMs, row.lowTriangles, row.lowDraws, row.lowCpuMs);
    } else {
        std::printf(" | no window (no display?)\n");
    }
    std::fflush(stdout);
}

BENCHMARK_CAPTURE(BM_DiveSite, level1, "level1")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiveSite, level2, "level2")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiveSite, level4, "level4")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiveSite, level5, "level5")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dive
