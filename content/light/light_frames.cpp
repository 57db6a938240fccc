/*
 * Makes looping sets of texture frames: two by shaping the brightness that focusedLight computes,
 * and one by drawing a bubble pixel by pixel. Each maker checks its sizes before dividing by them,
 * then steps time by f / frames, so the loop's end is never stored as a duplicate of frame 0.
 * lightFrames builds a set with its standard size and count when first asked, and later calls
 * share those textures.
 */
#include "content/light/light_frames.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/math/scalar.hpp"

namespace dive {

namespace {

constexpr const char* kNames[] = {"godrays", "caustics", "bubble"};

uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(scalar::clamp01(v) * 255.0f)); }

// Value must hold n * n entries, since the loop writes four bytes for each one. Brightness goes
// into the colour channels alone; alpha stays opaque.
TexturePtr grayFrame(const std::vector<float>& value, int n, const char* name, int index, Color tint) {
    auto t = std::make_shared<Texture>(n, n, std::string(name) + std::to_string(index));
    uint8_t* px = t->pixels();
    for (size_t i = 0; i < value.size(); ++i) {
        px[4 * i + 0] = byte(value[i] * tint.r);
        px[4 * i + 1] = byte(value[i] * tint.g);
        px[4 * i + 2] = byte(value[i] * tint.b);
        px[4 * i + 3] = 255;
    }
    t->markChanged();
    return t;
}

void checkSize(int size, int frames, const char* what) {
    if (size < 4 || size > 1024 || frames < 1 || frames > 256)
        throw std::invalid_argument(std::string(what) + ": " + std::to_string(frames) + " frames of " +
                                    std::to_string(size) + " pixels is out of range (4..1024 pixels, 1..256 frames)");
}

}  // namespace

std::span<const char* const> lightFrameNames() { return kNames; }

std::vector<TexturePtr> makeCausticFrames(int size, int frames, uint32_t seed) {
    checkSize(size, frames, "makeCausticFrames");
    std::vector<TexturePtr> out;
    for (int f = 0; f < frames; ++f) {
        // The seed is the same for every frame, so the waves stay the same and only their phase
        // moves. A seed per frame would make the pattern jump.
        std::vector<float> light =
            focusedLight(size, static_cast<float>(f) / static_cast<float>(frames), 2.2f, 1, seed, 5);
        // The unfocused floor adds nothing: only the bright lines light the sand.
        for (float& v : light) v = std::pow(scalar::clamp01((v - 0.8f) * 0.45f), 0.85f);
        out.push_back(grayFrame(light, size, "caustics", f, Color(0.8f, 0.95f, 1.0f)));
    }
    return out;
}

std::vector<TexturePtr> makeGodRayFrames(int size, int frames, uint32_t seed) {
    checkSize(size, frames, "makeGodRayFrames");
    std::vector<TexturePtr> out;
    for (int f = 0; f < frames; ++f) {
        std::vector<float> light =
            focusedLight(size, static_cast<float>(f) / static_cast<float>(frames), 1.4f, 3, seed, 3);
        // Broad shafts with gaps of dark water between them.
        for (float& v : light) v = scalar::smoothStep(0.0f, 1.0f, (v - 0.55f) * 0.8f);
        out.push_back(grayFrame(light, size, "godrays", f, Color::white()));
    }
    return out;
}

// A thin shell: nearly clear inside, brighter at the rim, with a sky highlight at the top left and a weaker one
// opposite. The outline wobbles through the frames as a rising bubble does.
std::vector<TexturePtr> makeBubbleFrames(int size, int frames) {
    checkSize(size, frames, "makeBubbleFrames");
    std::vector<TexturePtr> out;
    for (int f = 0; f < frames; ++f) {
        const float a = 2.0f * kPi * static_cast<float>(f) / static_cast<float>(frames);
        const float squash = 0.08f * std::sin(a);
        // One axis grows as the other shrinks, which keeps the area nearly constant. The widest
        // reach, 0.86 * 1.08 * 1.035 = 0.96, still fits inside the texture.
        const float rx = 0.86f * (1.0f + squash), ry = 0.86f * (1.0f - squash);
        auto t = std::make_shared<Texture>(size, size, "bubble" + std::to_string(f));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = ((static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f) / rx;
                const float dy = ((static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f) / ry;
                const float ang = std::atan2(dy, dx);
                // Three soft lobes that turn round through the loop.
                const float edge = 1.0f + 0.035f * std::sin(3.0f * ang + a);
                // Over the loop a gains one full turn, which moves three equal lobes by a third of
                // a circle, back onto themselves. After this division d is 1 on the wobbling
                // outline.
                const float d = std::sqrt(dx * dx + dy * dy) / edge;
                const float pixel = 2.0f / (static_cast<float>(size) * std::min(rx, ry));
                // Pixel is one texel measured in units of d, so the outline fades over about one
                // texel, with half cover at d = 1.
                const float inside = scalar::clamp01((1.0f - d) / pixel + 0.5f);
                // The sixth power keeps the middle clear: 0.02 at d = 0.5, but 0.53 at 0.9.
                const float rim = std::pow(scalar::clamp01(d), 6.0f);
                const float hx = dx + 0.38f, hy = dy - 0.42f;
                const float high = std::exp(-(hx * hx + hy * hy) / 0.025f);
                const float lx = dx - 0.45f, ly = dy + 0.4f;
                const float low = 0.45f * std::exp(-(lx * lx + ly * ly) / 0.02f);
                const float alpha = inside * scalar::clamp01(0.12f + 0.75f * rim + high + low);
                const float white = scalar::clamp01(high + low);
                t->setPixel(x, y, Color(0.78f + 0.22f * white, 0.9f + 0.1f * white, 1.0f, alpha));
            }
        t->markChanged();
        out.push_back(std::move(t));
    }
    return out;
}

// The reference stays valid for the whole process, as the slots are neither freed nor moved. If a
// maker throws, its slot stays empty and the next call tries again.
const std::vector<TexturePtr>& lightFrames(LightFrames set) {
    // Kept to the very end of the process: a texture going away hands its GPU copy to the renderer's release
    // queue, which may itself be gone by the time static objects are destroyed.
    static auto* cache = new std::array<std::vector<TexturePtr>, 3>();
    const auto i = static_cast<size_t>(set);
    if (i >= cache->size()) throw std::invalid_argument("lightFrames: unknown set " + std::to_string(i));
    std::vector<TexturePtr>& frames = (*cache)[i];
    if (frames.empty()) {
        switch (set) {
            case LightFrames::GodRays:
                frames = makeGodRayFrames(kGodRayFrameSize, kGodRayFrameCount);
                break;
            case LightFrames::Caustics:
                frames = makeCausticFrames(kCausticFrameSize, kCausticFrameCount);
                break;
            case LightFrames::Bubble:
                frames = makeBubbleFrames(kBubbleFrameSize, kBubbleFrameCount);
                // A bubble is a single image, not a tile; clamping stops filtering at one edge
                // from picking up texels of the opposite edge.
                for (const TexturePtr& t : frames) t->wrap = TextureWrap::Clamp;
                break;
        }
    }
    return frames;
}

}  // namespace dive
