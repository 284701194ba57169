#pragma once

#include "model/CatCoat.h"
#include "model/DNA.h"
#include "motion/CatSkeleton.h"
#include "platform/ImageRef.h"
#include "render/gpu/CatDrawRequest.h"

#include <cstddef>
#include <string>

// Portraits of a cat's face for the user interface, drawn by the shared renderer in a fixed
// seated pose and framed on the head, and kept in a small cache. A portrait blocks its caller
// until the render thread has drawn it (tens of milliseconds on a software rasteriser).
namespace CatPreview {

// The request and solved skeleton of a portrait of `coat` at `pixels` a side: the head centre
// lands at 50 % of the width and 46 % of the height from the bottom.
struct Portrait {
    CatDrawRequest request;
    CatSkeleton skeleton;
};
Portrait framing(const CatCoat& coat, int pixels);

// "seed|pixels|coat hash", the hash in signed decimal (0 without a coat).
std::string key(const DNA& dna, int pixels);

// The portrait from the cache, drawn on a miss. None when the DNA has no coat, the size is out
// of 1...maxCanvas() or the renderer cannot draw; a failure is never cached. The cache empties
// when it would pass 48 entries.
ImageRef portrait(const DNA& dna, int pixels);

// The portrait if the cache holds it, without drawing: lets a view that must stay responsive
// show what is ready at once and draw the rest later.
ImageRef cached(const DNA& dna, int pixels);

// The same without the cache.
ImageRef renderPortrait(const DNA& dna, int pixels);

std::size_t cacheSize();
void clearCache();

}  // namespace CatPreview
