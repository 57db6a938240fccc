/*
 * Polls the sound switch every frame and sets the matching speaker sprite, so the icon follows a
 * change made elsewhere without being told.
 */
#include "flow/sound_icon.hpp"

#include "core/sound_switch.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(SoundIcon);

void SoundIcon::visit(Fields& f) { f("icon", icon); }

void SoundIcon::start() {
    if (!icon) icon = getComponent<UiImage>();
}

void SoundIcon::update() {
    if (UiImage* i = icon.get()) i->sprite = SoundIsOff() ? SpriteShape::SpeakerOff : SpriteShape::Speaker;
}

}  // namespace dive
