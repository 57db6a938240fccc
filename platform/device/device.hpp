#pragma once
// What the game asks of the device it runs on: the player's language, quitting, opening a web address.
// Process-wide; main thread, except quit(), which is also safe from a signal handler.
#include <string>
#include <string_view>
#include <vector>

namespace dive {

class Device {
public:
    // --lang: wins over everything the system says. Empty clears it. A value that is not a language code
    // ("ru", "ru_RU.UTF-8", "pt-BR" are fine) is ignored with a warning and returns false.
    static bool setLanguageOverride(std::string_view code);
    // Two-letter lower-case code: the override, else the first set of LC_ALL / LC_MESSAGES / LANG, else the first
    // usable entry of LANGUAGE, else the system's preferred locales; "en" when nothing is known.
    static std::string language();
    static bool isRussian() { return language() == "ru"; }

    // Asks the main loop to end after the current frame.
    static void quit();
    static bool quitRequested();
    // For a runner that starts the loop again (tests, the headless runner between runs).
    static void clearQuitRequest();

    // Opens an http(s) address in the player's browser or store application; anything else is refused with a
    // warning. Never goes through a shell. In headless mode the request is only recorded. Returns whether the
    // address was accepted (and, with a window, handed to the system).
    static bool openUrl(std::string_view url);
    static void setHeadless(bool headless);
    static bool headless();
    // The addresses accepted in headless mode, oldest first.
    static std::vector<std::string> openedUrls();
    static void clearOpenedUrls();
};

}  // namespace dive
