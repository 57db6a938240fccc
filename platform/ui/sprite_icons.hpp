#pragma once
// The drawing of each built-in sprite; sprites.cpp calls them once.
#include "platform/ui/sprite_shapes.hpp"
#include "platform/ui/sprites.hpp"

namespace dive {

Sprite drawRounded();
Sprite drawCircle();
Sprite drawRing();
Sprite drawPadlock();
Sprite drawSpeaker();
Sprite drawSpeakerOff();
Sprite drawArrow();
Sprite drawCompass();
Sprite drawClose();
Sprite drawMenu();
Sprite drawPlay();
Sprite drawMarker();

}  // namespace dive
