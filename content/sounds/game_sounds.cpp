#include "content/sounds/game_sounds.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio/audio_system.hpp"
#include "platform/runtime/runtime.hpp"

namespace dive {

namespace {
AudioClip bubble0() { return makeBubbleSound(0); }
AudioClip bubble1() { return makeBubbleSound(1); }

// Longest first, so the parallel load finishes soonest.
constexpr SoundRecipe kRecipes[] = {
    {"menu", true, &makeMenuMusic},     {"bg", true, &makeDroneMusic},        {"wind", true, &makeWindLoop},
    {"breath", true, &makeBreathLoop},  {"treasure", false, &makeTreasureSound}, {"diving", false, &makeDivingSound},
    {"button", false, &makeButtonSound}, {"bubble0", false, &bubble0},         {"bubble1", false, &bubble1},
};
}  // namespace

std::span<const SoundRecipe> gameSoundRecipes() { return kRecipes; }

void loadGameSounds(SoundLibrary& library) {
    constexpr size_t count = std::size(kRecipes);
    std::vector<std::optional<AudioClip>> made(count);
    std::vector<std::exception_ptr> failed(count);
    auto make = [&](size_t i) {
        try {
            made[i].emplace(kRecipes[i].make());
        } catch (...) {
            failed[i] = std::current_exception();
        }
    };
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    // Each worker takes every workers-th recipe; each recipe seeds its own generators, so the result never depends
    // on how the work was shared.
    std::vector<std::thread> threads;
    size_t started = 1;
    for (; started < workers; ++started) {
        try {
            threads.emplace_back([&, w = started] {
                for (size_t i = w; i < count; i += workers) make(i);
            });
        } catch (const std::system_error&) {
            break;  // no threads here (the browser build): this thread takes the shares left over
        }
    }
    for (size_t w = 0; w < workers; ++w) {
        if (w != 0 && w < started) continue;
        for (size_t i = w; i < count; i += workers) make(i);
    }
    for (auto& t : threads) t.join();
    for (auto& e : failed) {
        if (e) std::rethrow_exception(e);
    }
    for (auto& clip : made) library.add(std::move(*clip));
}

// Every assembled runtime has the game's clips before its first scene asks for one.
REEFDIVE_RUNTIME_HOOK(gameSounds, 0, [](RuntimeParts& parts) { loadGameSounds(parts.audio.service().library()); });

}  // namespace dive
