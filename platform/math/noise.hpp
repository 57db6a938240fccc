#pragma once
// 2D gradient noise with values about 0..1 (0.5 on the integer lattice).
namespace dive {
float perlinNoise(float x, float y);
}
