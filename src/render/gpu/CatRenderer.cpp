#include "render/gpu/CatRenderer.h"

namespace {

std::unique_ptr<CatRenderer>& holder() {
    static std::unique_ptr<CatRenderer> renderer;
    return renderer;
}

} // namespace

CatRenderer& CatRenderer::shared() {
    std::unique_ptr<CatRenderer>& r = holder();
    if (!r) r = std::make_unique<CatRenderer>();
    return *r;
}

std::unique_ptr<CatRenderer> CatRenderer::install(std::unique_ptr<CatRenderer> renderer) {
    std::unique_ptr<CatRenderer> old = std::move(holder());
    holder() = std::move(renderer);
    return old;
}
