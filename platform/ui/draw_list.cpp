#include "platform/ui/draw_list.hpp"

namespace dive {
UiDrawList& FrameUiDrawList() {
    static UiDrawList list;
    return list;
}
}  // namespace dive
