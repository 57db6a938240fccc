/*
 * Fills a small white texture whose alpha fades from the centre to the rim, and shares it under a
 * lock while some caller still holds it.
 */
#include "content/particles/mote_texture.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace dive {

TexturePtr moteTexture() {
    static std::mutex lock;
    static std::weak_ptr<Texture> cache;
    std::lock_guard guard(lock);
    if (TexturePtr t = cache.lock()) return t;
    constexpr int kSize = 16;
    auto t = std::make_shared<Texture>(kSize, kSize, "mote");
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            // Corners lie further than 1 from the centre, so the clamp holds them at alpha 0.
            const float d = std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
            t->setPixel(x, y, Color{1, 1, 1, d * d});
        }
    t->wrap = TextureWrap::Clamp;
    t->markChanged();
    cache = t;
    return t;
}

}  // namespace dive
