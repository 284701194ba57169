#pragma once

// Smooth one-dimensional noise in -1..1 that changes about once per unit of x; each seed
// gives an independent curve. Pure, all in 32-bit floats: sin(...) is scaled by 43758.547,
// so its values depend on the exact single-precision sine and must not be computed in double.
float catNoise(float x, float seed);
