#pragma once
// Everything of the math folder in one include.
#include "platform/math/color.hpp"
#include "platform/math/mat4.hpp"
#include "platform/math/scalar.hpp"
#include "platform/math/noise.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/random.hpp"
#include "platform/math/vec.hpp"
