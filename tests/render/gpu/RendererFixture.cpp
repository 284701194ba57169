#include "RendererFixture.h"

#include "Pictures.h"

bool writePicture(const QImage& image, const char* name) {
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    return Pictures::write(name, straight.width(), straight.height(), straight.constBits(), false);
}
