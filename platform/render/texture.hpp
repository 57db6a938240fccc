#pragma once
// A CPU-side image the renderer uploads when its version changes: RGBA8, or a single 8-bit channel for coverage
// masks (font atlases), a quarter of the memory on both sides. Generated content (font atlases, caustic frames,
// sprites) is made of these; no image files are needed. Row y = 0 is texture coordinate v =
// 0, which is the bottom edge of a quad drawn with uv (0, 0)-(1, 1): write images bottom row first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.hpp"

namespace dive {

enum class TextureFilter : uint8_t { Linear, Nearest };
enum class TextureWrap : uint8_t { Repeat, Clamp };
// R8 samples as (r, 0, 0, 1), and pixel() reads it back the same way.
enum class TextureFormat : uint8_t { Rgba8, R8 };

class Texture {
public:
    Texture(int w, int h, std::string name = {}, TextureFormat format = TextureFormat::Rgba8)
        : width_(w), height_(h), format_(format), name_(std::move(name)) {
        pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels()), 255);
    }
    // A copy is a new texture with its own GPU copy; the GPU copy goes when the texture does.
    Texture(const Texture& o);
    Texture& operator=(const Texture& o);
    ~Texture();
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    TextureFormat format() const { return format_; }
    int channels() const { return format_ == TextureFormat::R8 ? 1 : 4; }
    // Rows of width() * channels() bytes, bottom row first.
    uint8_t* pixels() { return pixels_.data(); }
    const uint8_t* pixels() const { return pixels_.data(); }
    void setPixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    void fill(Color c);
    // Call after writing pixels so the renderer uploads them again.
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }
    uint32_t id() const { return id_; }
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;

private:
    int width_, height_;
    TextureFormat format_;
    std::string name_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    uint32_t id_ = nextId();
    static uint32_t nextId();
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace dive
