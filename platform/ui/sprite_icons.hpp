#pragma once
// The drawing of each built-in sprite; sprites.cpp calls them once.
#include "platform/ui/sprite_shapes.hpp"
#include "platform/ui/sprites.hpp"

namespace dive {

Sprite DrawRounded();
Sprite DrawCircle();
Sprite DrawRing();
Sprite DrawPadlock();
Sprite DrawSpeaker();
Sprite DrawSpeakerOff();
Sprite DrawArrow();
Sprite DrawCompass();
Sprite DrawClose();
Sprite DrawMenu();
Sprite DrawPlay();
Sprite DrawMarker();

}  // namespace dive
