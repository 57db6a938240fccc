/*
 * Queues screenshot paths until the renderer takes them, flips pixel rows and writes PNG files.
 * The queue is a plain static vector without a lock, so requesting and taking belong on one
 * thread.
 */
#include "platform/render/screenshot.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace dive {

static std::vector<std::string>& pending() {
    static std::vector<std::string> p;
    return p;
}

void requestScreenshot(std::string path) {
    pending().push_back(std::move(path));
}

std::vector<std::string> takeScreenshotRequests() {
    std::vector<std::string> out;
    // The swap hands over all the paths and leaves the queue empty, so each request is served
    // once.
    out.swap(pending());
    return out;
}

bool screenshotPending() {
    return !pending().empty();
}

void flipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * 4;
    // Half the rows suffice, as each swap places two: with height 5, rows 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        auto a = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride);
        auto b = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * stride);
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(stride), b);
    }
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (path.empty()) return fail("no file name given");
    // Four bytes a pixel, so a 2 x 2 image needs 16; a longer buffer is accepted and its tail
    // ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return fail("the image is empty");
    std::filesystem::path p(path);
    // A bare name such as "a.png" has no parent folder to create.
    if (p.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec) return fail("cannot create folder " + p.parent_path().string() + ": " + ec.message());
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        return fail("cannot write " + path + " (is the folder writable?)");
    return true;
}

}  // namespace dive
