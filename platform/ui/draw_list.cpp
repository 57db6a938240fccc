/*
 * Holds the one list the whole process shares, built on first call.
 */
#include "platform/ui/draw_list.hpp"

namespace dive {
UiDrawList& frameUiDrawList() {
    static UiDrawList list;
    return list;
}
}  // namespace dive
