#include "RendererFixture.h"

#include "Pictures.h"

#include "render/CatCamera.h"

#include <cstdlib>

bool writePicture(const QImage& image, const char* name) {
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    return Pictures::write(name, straight.width(), straight.height(), straight.constBits(), false);
}

glm::vec2 originPlacing(glm::vec3 p, int size, float pixelsPerUnit, glm::vec2 at) {
    const CatCamera camera = CatCamera::frame(size, pixelsPerUnit, {0.0f, 0.0f});
    const glm::vec4 c = camera.viewProj * glm::vec4(p, 1.0f);
    const glm::vec2 landed = (glm::vec2(c.x, c.y) / c.w + camera.shift) * 0.5f + 0.5f;
    return at - landed;
}

namespace {

// CTest runs many cases at once, each in its own process; llvmpipe's default of one drawing
// thread per core in every one of them would swamp the machine. Set before any context exists.
const bool kFewRasteriserThreads = [] {
    setenv("LP_NUM_THREADS", "2", 0);
    return true;
}();

}  // namespace
