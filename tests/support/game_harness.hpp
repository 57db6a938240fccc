#pragma once
// A whole game, headless, the way the app starts it: null renderer, recorded audio with the real clips, physics,
// animation, UI and the ad service; a fresh settings directory; log lines captured. Frames run at a fixed step.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.hpp"
#include "platform/math/vec.hpp"

namespace dive::test {

class GameHarness {
public:
    // `lang` is the device language the run sees ("en", "ru").
    explicit GameHarness(std::string lang = "en");
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Loads a scene file of assets/scenes through the real loader; fails the test when it is rejected.
    void load(const std::string& scene);
    void frames(int n);
    void seconds(float s);
    // Presses and releases the primary pointer at a pixel (origin bottom left), over two frames.
    void tap(Vec2 pixel);
    // Taps the centre of a UI object found by path ("Canvas/Sites/Site1").
    void tapObject(const std::string& path);
    Vec2 centreOf(const std::string& path) const;
    // Key and other input changes land at the start of the next frame, as a backend's events do.
    void key(int keyCode, bool down);
    void input(std::function<void(InputState&)> change);
    // Ends this process's game and starts a fresh one on the same settings directory, as a restart would.
    void restart();
    // The window is w x h pixels from the next frame on (1280 x 720 at start).
    void screen(int w, int h);

    const std::filesystem::path& configDir() const { return dir_; }
    std::vector<std::string> logLines() const { return lines_; }
    bool logged(const std::string& line) const;
    std::string sceneName() const;
    float step = 1.0f / 60.0f;

private:
    void boot();
    void shutdown();
    std::string lang_;
    std::filesystem::path dir_;
    std::vector<std::string> lines_;
};

}  // namespace dive::test
