#pragma once
// The UI's two faces, DejaVu Sans and DejaVu Sans Bold, loaded and baked the first time text needs them. They come
// from the system's fonts-dejavu-core package; $REEFDIVE_FONT_DIR or setFontDirectory() point elsewhere.
#include <string>

#include "platform/ui/font.hpp"

namespace dive {

void setFontDirectory(std::string dir);
const std::string& fontDirectory();
std::string regularFontPath();
std::string boldFontPath();

// nullptr when the file cannot be loaded; the reason, with the path, is logged once as an error and kept in
// fontLoadError(). Text then measures as empty and draws nothing, but the rest of the UI works.
const Font* regularFont();
const Font* boldFont();
const std::string& fontLoadError();

}  // namespace dive
