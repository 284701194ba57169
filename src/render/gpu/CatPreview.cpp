/*
 * Builds a fixed seated, head-framed portrait request for a coat, draws it through a CatRenderer,
 * and keeps the results in a process-wide, mutex-guarded map keyed by seed, size and coat hash.
 * portrait() looks the key up with cached(), draws on a miss and passes the result to keep(),
 * which stores it only if clearCache() has not run since the draw began. The clear counter is what
 * ties those two steps together when other threads clear the cache in between.
 */
#include "render/gpu/CatPreview.h"

#include "motion/CatClips.h"
#include "motion/CatRig.h"
#include "render/CatCamera.h"
#include "render/gpu/CatRenderer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace CatPreview {
namespace {

constexpr std::size_t kCacheLimit = 48;

// One instance for the process; every access below takes its mutex, and clears counts the calls to
// clearCache().
struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, ImageRef> images;
    std::uint64_t clears = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

Portrait framing(const CatCoat& coat, int pixels) {
    CatPose pose = CatClips::sit(1.0f);
    pose.head += glm::vec3(0.01f, 0.02f, 0.0f);
    pose.earL = 0.3f;
    pose.earR = 0.3f;
    pose.eyeOpen = 1.0f;
    pose.pupil = 0.55f;

    Portrait p;
    CatDrawRequest& r = p.request;
    r.pose = pose;
    r.yaw = 1.1f;
    r.lean = 0.0f;
    r.build = CatBuild{};
    r.coat = coat;
    r.size = pixels;
    // The scale grows with the canvas, so a 200-pixel portrait draws at 450 pixels per unit and
    // the framing is the same at every size.
    r.pixelsPerUnit = 2.25f * static_cast<float>(pixels);
    r.shadow = 0.0f;
    r.time = 0.0f;
    r.collar.reset();
    r.shells = 5;
    r.wind = glm::vec4(0.0f);
    p.skeleton = CatRig::solve(pose, r.yaw, r.lean, r.build);

    // Where the head centre lands with the model origin at the bottom-left corner.
    const glm::vec2 f = CatCamera::frame(pixels, r.pixelsPerUnit, {0.0f, 0.0f}).landing(p.skeleton.headCenter);
    // Shifts the origin by the gap between that landing and the target fractions.
    r.origin = glm::vec2(0.5f, 0.46f) - f;
    return p;
}

std::string key(const DNA& dna, int pixels) {
    // Without a coat the hash part is 0; the unsigned hash is written as a signed number.
    const std::int64_t hash = dna.coat ? static_cast<std::int64_t>(std::hash<CatCoat>{}(*dna.coat)) : 0;
    return std::to_string(dna.seed) + "|" + std::to_string(pixels) + "|" + std::to_string(hash);
}

ImageRef renderPortrait(const DNA& dna, int pixels) { return renderPortrait(CatRenderer::shared(), dna, pixels); }

ImageRef renderPortrait(CatRenderer& renderer, const DNA& dna, int pixels) {
    if (!dna.coat || pixels <= 0) return nullptr;
    renderer.prepare();
    if (!renderer.isReady() || pixels > renderer.maxCanvas()) return nullptr;
    const Portrait p = framing(*dna.coat, pixels);
    const CatRenderer::Targets targets = renderer.targetsFor(pixels);
    if (!targets) return nullptr;
    return renderer.renderNow(p.request, p.skeleton, targets);
}

ImageRef cached(const DNA& dna, int pixels) {
    if (!dna.coat || pixels <= 0) return nullptr;
    const std::string k = key(dna, pixels);
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    const auto found = c.images.find(k);
    return found == c.images.end() ? nullptr : found->second;
}

ImageRef portrait(const DNA& dna, int pixels) {
    if (ImageRef image = cached(dna, pixels)) return image;
    // Read before drawing, so a clearCache() during the draw keeps this image out of the cache.
    const std::uint64_t since = clears();
    return keep(dna, pixels, renderPortrait(dna, pixels), since);
}

ImageRef keep(const DNA& dna, int pixels, ImageRef image, std::uint64_t drawnAfterClear) {
    if (!image) return nullptr;
    const std::string k = key(dna, pixels);
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    // A clear has run since the draw began: the caller still gets its image, but it is not stored.
    if (c.clears != drawnAfterClear) return image;
    // An entry already stored for the key wins, so concurrent callers end up sharing one image
    // object.
    if (const auto found = c.images.find(k); found != c.images.end()) return found->second;
    // Once the map holds more than kCacheLimit entries it is emptied whole rather than trimmed.
    if (c.images.size() > kCacheLimit) c.images.clear();
    c.images.emplace(k, image);
    return image;
}

std::size_t cacheSize() {
    std::lock_guard lock(cache().mutex);
    return cache().images.size();
}

void clearCache() {
    std::lock_guard lock(cache().mutex);
    cache().images.clear();
    ++cache().clears;
}

std::uint64_t clears() {
    std::lock_guard lock(cache().mutex);
    return cache().clears;
}

}  // namespace CatPreview
