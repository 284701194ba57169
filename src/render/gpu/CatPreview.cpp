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

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, ImageRef> images;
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
    r.pixelsPerUnit = 2.25f * static_cast<float>(pixels);
    r.shadow = 0.0f;
    r.time = 0.0f;
    r.collar.reset();
    r.shells = 5;
    r.wind = glm::vec4(0.0f);
    p.skeleton = CatRig::solve(pose, r.yaw, r.lean, r.build);

    // Where the head centre lands with the model origin at the bottom-left corner.
    const glm::vec2 f = CatCamera::frame(pixels, r.pixelsPerUnit, {0.0f, 0.0f}).landing(p.skeleton.headCenter);
    r.origin = glm::vec2(0.5f, 0.46f) - f;
    return p;
}

std::string key(const DNA& dna, int pixels) {
    const std::int64_t hash = dna.coat ? static_cast<std::int64_t>(std::hash<CatCoat>{}(*dna.coat)) : 0;
    return std::to_string(dna.seed) + "|" + std::to_string(pixels) + "|" + std::to_string(hash);
}

ImageRef renderPortrait(const DNA& dna, int pixels) {
    if (!dna.coat || pixels <= 0) return nullptr;
    CatRenderer& renderer = CatRenderer::shared();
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
    ImageRef image = renderPortrait(dna, pixels);
    if (!image) return nullptr;
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (c.images.size() > kCacheLimit) c.images.clear();
    c.images[key(dna, pixels)] = image;
    return image;
}

std::size_t cacheSize() {
    std::lock_guard lock(cache().mutex);
    return cache().images.size();
}

void clearCache() {
    std::lock_guard lock(cache().mutex);
    cache().images.clear();
}

}  // namespace CatPreview
