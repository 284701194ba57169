#include "RendererFixture.h"

#include "Pictures.h"

#include "model/CatCoats.h"
#include "render/CatCamera.h"

#include <cstdlib>

bool writePicture(const QImage& image, const char* name) {
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    return Pictures::write(name, straight.width(), straight.height(), straight.constBits(), false);
}

glm::vec2 originPlacing(glm::vec3 p, int size, float pixelsPerUnit, glm::vec2 at) {
    return at - CatCamera::frame(size, pixelsPerUnit, {0.0f, 0.0f}).landing(p);
}

glm::vec2 canvasPoint(const CatDrawRequest& request, glm::vec3 p) {
    const CatCamera camera = CatCamera::frame(request.size, request.pixelsPerUnit, request.origin);
    const glm::vec4 c = camera.viewProj * glm::vec4(p, 1.0f);
    const glm::vec2 ndc = glm::vec2(c.x, c.y) / c.w + camera.shift;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(request.size), (0.5f - ndc.y * 0.5f) * static_cast<float>(request.size)};
}

CatCoat solidCoat(RGB base) {
    CatCoat coat = CatCoats::all().front().coat;
    coat.base = base;
    coat.stripes = 0.0;
    coat.whiteAmount = 0.0;
    coat.points = 0.0;
    coat.patches = 0.0;
    return coat;
}

namespace {

// CTest runs many cases at once, each in its own process; llvmpipe's default of one drawing
// thread per core in every one of them would swamp the machine. Set before any context exists.
const bool kFewRasteriserThreads = [] {
    setenv("LP_NUM_THREADS", "2", 0);
    return true;
}();

}  // namespace
