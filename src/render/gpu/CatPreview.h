#pragma once

#include "model/CatCoat.h"
#include "model/DNA.h"
#include "motion/CatSkeleton.h"
#include "platform/ImageRef.h"
#include "render/gpu/CatDrawRequest.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CatRenderer;

// Portraits of a cat's face, drawn by the shared renderer in a fixed seated pose and framed on
// the head, and kept in a small cache. portrait() blocks its caller until the render thread has
// drawn it: a few milliseconds on a GPU, a quarter of a second for a large one on a software
// rasteriser. So the program's views ask through PortraitRequest, which never waits; the
// blocking call is for the developer modes and tests.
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
// The same with `renderer`, on any thread: the render thread's own jobs draw through it.
ImageRef renderPortrait(CatRenderer& renderer, const DNA& dna, int pixels);

// Puts a portrait just drawn into the cache, emptying it first when it would pass 48 entries,
// and returns the image the cache holds for its key: one drawn meanwhile stays, so every
// portrait of a key is one image object. A portrait drawn before the last clearCache() is not
// kept (and returned as it is).
ImageRef keep(const DNA& dna, int pixels, ImageRef image, std::uint64_t drawnAfterClear);

std::size_t cacheSize();
void clearCache();
// How many times clearCache() has run, for keep().
std::uint64_t clears();

}  // namespace CatPreview
