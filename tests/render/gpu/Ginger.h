#pragma once

#include "model/RGB.h"

// The plain ginger coat the renderer tests draw.
inline const RGB kGinger{0.86, 0.52, 0.24};
