/*
 * Destroys the object it sits on in its first update.
 */
#include "core/message.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(Message);

void Message::update() {
    destroy(&object());
}

}  // namespace dive
