// Fuzz entry point for the build settings: any bytes are either settings the game can run with or rejected with a
// BuildSettingsError naming the field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/storage/build_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dive;
    try {
        const BuildSettings s = BuildSettings::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
        // What is accepted can be played: at least two quality levels and a default among them.
        if (s.qualityLevels.size() < 2 || s.defaultQuality < 0 ||
            s.defaultQuality >= static_cast<int>(s.qualityLevels.size()))
            std::abort();
    } catch (const BuildSettingsError&) {
    }
    return 0;
}
