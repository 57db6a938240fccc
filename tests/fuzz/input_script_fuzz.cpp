// Fuzz entry point for input scripts: any bytes are either a script, which then plays through its events, or
// rejected with a message naming the file and the entry.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/input/scripted_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dive;
    try {
        ScriptedInput script = ScriptedInput::fromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
        for (long frame = 0; frame < 64 && !script.finished(); ++frame) script.apply(frame, 0.1 * static_cast<double>(frame));
    } catch (const std::runtime_error&) {
    }
    InputState::get().reset();
    return 0;
}
