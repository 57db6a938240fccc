#pragma once
// The ALSA library writes its own lines to stderr when it finds no sound card (eight of them on a machine without
// one), before SDL reports the failure. quietAlsa() routes them into a buffer instead, so the game says it once, in
// its own warning, with ALSA's last word appended. Does nothing where ALSA is not used.
#include <string>

namespace dive {

void quietAlsa();
// The last message ALSA tried to print since the previous call, and forgets it; empty when there was none.
std::string takeAlsaMessage();

}  // namespace dive
