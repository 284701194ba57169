#include "render/gpu/CatRenderer.h"

#include "render/gpu/GpuCatRenderer.h"

#include <cstdlib>

namespace {

std::unique_ptr<CatRenderer>& holder() {
    static std::unique_ptr<CatRenderer> renderer;
    return renderer;
}

} // namespace

CatRenderer& CatRenderer::shared() {
    std::unique_ptr<CatRenderer>& r = holder();
    if (!r) {
        r = std::make_unique<GpuCatRenderer>();
        // The render thread must be joined before static destruction, whichever renderer is
        // installed by then. Registered after the holder, so it runs first.
        static const bool registered = [] {
            std::atexit([] {
                if (holder()) holder()->shutdown();
            });
            return true;
        }();
        (void)registered;
    }
    return *r;
}

std::unique_ptr<CatRenderer> CatRenderer::install(std::unique_ptr<CatRenderer> renderer) {
    std::unique_ptr<CatRenderer> old = std::move(holder());
    holder() = std::move(renderer);
    return old;
}
