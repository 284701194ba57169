#pragma once

#include "platform/ImageRef.h"

// What the portrait and live image paths share around reading a finished image back from GL.
// Render thread only, with the context current.
namespace GlReadBack {

// Drops the errors earlier calls left, so that the next check sees only its own. Bounded: a
// lost context may keep reporting one.
void clearErrors();

// A premultiplied ARGB32 image of `size` a side from rows read as B, G, R, A bytes, tightly
// packed and bottom row first, as glReadPixels gives them. None when the image cannot be made.
ImageRef toImage(const unsigned char* bottomUpRows, int size);

}  // namespace GlReadBack
