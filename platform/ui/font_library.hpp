#pragma once
// The UI's two faces, DejaVu Sans and DejaVu Sans Bold, loaded and baked the first time text needs them. They come
// from the system's fonts-dejavu-core package; $REEFDIVE_FONT_DIR or SetFontDirectory() point elsewhere.
#include <string>

#include "platform/ui/font.hpp"

namespace dive {

void SetFontDirectory(std::string dir);
const std::string& FontDirectory();
std::string RegularFontPath();
std::string BoldFontPath();

// nullptr when the file cannot be loaded; the reason, with the path, is logged once as an error and kept in
// FontLoadError(). Text then measures as empty and draws nothing, but the rest of the UI works.
const Font* RegularFont();
const Font* BoldFont();
const std::string& FontLoadError();

}  // namespace dive
