#pragma once
// Screenshots: a request saves the next rendered frame as a PNG (parent folders are made as needed).
#include <cstdint>
#include <string>
#include <vector>

namespace dive {

// Saves the next frame the renderer draws to `path`. Several requests in one frame all get that frame.
void requestScreenshot(std::string path);
// Requests not yet served (the render system takes them).
std::vector<std::string> takeScreenshotRequests();
bool screenshotPending();

// Writes RGBA pixels, top row first. On failure returns false and says why in `error`.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);
// Turns a bottom-row-first image (as GL reads it) upside down, in place.
void flipRows(std::vector<uint8_t>& rgba, int width, int height);

}  // namespace dive
