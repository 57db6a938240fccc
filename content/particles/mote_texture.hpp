#pragma once
// The soft round dot of a speck in the water: bright in the middle, fading to nothing at the rim.
#include "platform/render/texture.hpp"

namespace dive {
TexturePtr moteTexture();
}
