#pragma once
// The animated textures of the light effects, generated at start-up: no image files ship with the game.
//   GodRays   streaks of sunlight for the light curtains: soft bands of focused light, tileable, looping.
//   Caustics  the bright network that the waves focus onto the seabed: tileable in space and looping in time,
//             baked once into the frames so nothing is computed per pixel while drawing.
//   Bubble    a bubble that wobbles as it rises, on a clear background (alpha-blended).
// Both focused-light sets come from the same model: sunlight refracted by a periodic, travelling wave surface,
// traced to a plane below and accumulated there. Focus lines are where the refracted rays bunch up.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/texture.hpp"

namespace dive {

enum class LightFrames : int { GodRays, Caustics, Bubble };

// Scene-file names of the sets, in enum order: "godrays", "caustics", "bubble".
std::span<const char* const> lightFrameNames();

// The shared frames of a set, generated on first use and kept for the process. Main thread.
const std::vector<TexturePtr>& lightFrames(LightFrames set);

// Frame counts and sizes of the shared sets.
inline constexpr int kCausticFrameCount = 32, kCausticFrameSize = 128;
inline constexpr int kGodRayFrameCount = 32, kGodRayFrameSize = 64;
inline constexpr int kBubbleFrameCount = 8, kBubbleFrameSize = 32;

// The generators behind the sets (deterministic for a seed). `frames` frames of `size` x `size` pixels;
// frame `frames` would equal frame 0, and the right and top edges continue into the left and bottom ones.
std::vector<TexturePtr> makeCausticFrames(int size, int frames, uint32_t seed = 1);
std::vector<TexturePtr> makeGodRayFrames(int size, int frames, uint32_t seed = 2);
std::vector<TexturePtr> makeBubbleFrames(int size, int frames);

// The focused-light intensity of one moment, `size` x `size` values with mean 1, row by row from the bottom.
// `loop` in [0, 1) is the position in the time loop; `focus` 1 brings the first focus lines just to the plane,
// more gives sharper, brighter lines; `blur` box-blur passes soften the result. The waves repeat 2..`maxWaves`
// times across the tile (fewer: broader bands).
std::vector<float> focusedLight(int size, float loop, float focus, int blur, uint32_t seed, int maxWaves = 5);

}  // namespace dive
