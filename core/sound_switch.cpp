/*
 * Treats only a soundoff value of exactly 1 as off.
 */
#include "core/sound_switch.hpp"

#include "core/localized_string.hpp"

namespace dive {
bool SoundIsOff() {
    return LocalizedString::instance && LocalizedString::instance->soundoff == 1;
}
}  // namespace dive
