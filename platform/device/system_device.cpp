#include "platform/device/system_device.hpp"

#include <SDL.h>

namespace dive {

std::vector<std::string> systemPreferredLocales() {
    std::vector<std::string> out;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    for (const SDL_Locale* l = locales; l->language; ++l) out.emplace_back(l->language);
    SDL_free(locales);
#endif
    return out;
}

std::string systemOpenUrl(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    // SDL starts the desktop's opener directly with the address as one argument; no shell sees it.
    if (SDL_OpenURL(url.c_str()) == 0) return "";
    const char* err = SDL_GetError();
    return err && *err ? err : "the system could not open it";
#else
    (void)url;
    return "this SDL is too old to open addresses (needs 2.0.14)";
#endif
}

}  // namespace dive
