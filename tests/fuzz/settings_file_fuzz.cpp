// Fuzz entry point for the settings file: any bytes are either a settings file or a clear problem; what was read
// is written back and read again to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/storage/settings_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dive;
    const ParsedSettings read = parseSettingsText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok()) return 0;
    const ParsedSettings again = parseSettingsText(formatSettingsText(read.values));
    if (!again.ok() || again.values != read.values) std::abort();
    return 0;
}
