/*
 * Gives each texture object its own id and reads and writes its pixels as colours. The id follows
 * the object, not the image: copies get a new one, and destruction queues that id for GPU release.
 * setPixel() leaves the version alone, so a caller finishes a batch of writes with markChanged().
 */
#include "platform/render/texture.hpp"

#include <algorithm>
#include <atomic>

#include "platform/render/gpu_release.hpp"

namespace dive {

// Atomic, so textures made on different threads cannot draw the same id.
uint32_t Texture::nextId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

Texture::Texture(const Texture& o)
    : filter(o.filter),
      wrap(o.wrap),
      mipmaps(o.mipmaps),
      width_(o.width_),
      height_(o.height_),
      format_(o.format_),
      name_(o.name_),
      pixels_(o.pixels_),
      id_(nextId()) {}

Texture& Texture::operator=(const Texture& o) {
    if (this == &o) return *this;
    filter = o.filter;
    wrap = o.wrap;
    mipmaps = o.mipmaps;
    width_ = o.width_;
    height_ = o.height_;
    format_ = o.format_;
    name_ = o.name_;
    pixels_ = o.pixels_;
    // id_ stays as it was, so only the new version shows that the contents differ.
    markChanged();
    return *this;
}

Texture::~Texture() {
    queueGpuRelease(GpuResourceKind::Texture, id_);
}

static uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t n = static_cast<size_t>(channels());
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * n];
    p[0] = toByte(c.r);
    if (n == 1) return;
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const size_t n = static_cast<size_t>(channels());
    const uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * n];
    if (n == 1) return {p[0] / 255.0f, 0.0f, 0.0f, 1.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::fill(Color c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, c);
    markChanged();
}

}  // namespace dive
