#pragma once
// The frame-statistics readout (F3): a small panel in the top-left corner over everything else, with frames per
// second, the median and 99th-percentile frame time, draw calls and triangles of the last two seconds.
#include <string>
#include <vector>

#include "platform/stats/frame_stats.hpp"
#include "platform/ui/draw_list.hpp"

namespace dive {

// The panel's lines, as shown.
std::vector<std::string> frameStatsLines(const FrameFigures& f);
// Adds the panel for a screen of w x h pixels.
void emitFrameStatsOverlay(UiDrawList& list, const FrameFigures& f, int w, int h);

}  // namespace dive
