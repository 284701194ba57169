#include "devtools/DevImages.h"

#include <cstdio>

#include <sys/stat.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

namespace DevImages {

QByteArray encodePng(const QImage& image) {
    if (image.isNull()) return {};
    // A view of the same pixels without the image's text keys, which the encoder would write.
    QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    if (bare.isNull()) return {};
    bare.setColorTable(image.colorTable());
    bare.setColorSpace(image.colorSpace());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bare)) return {};
    return bytes;
}

bool writeFile(const std::string& path, const QByteArray& bytes) {
    if (bytes.isEmpty() || path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // Only a file of our own is taken back on failure, never a device or pipe named as output.
    struct stat info {};
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file) ==
                         static_cast<std::size_t>(bytes.size());
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    if (regular) std::remove(path.c_str());
    return false;
}

bool writePng(const QImage& image, const std::string& path) { return writeFile(path, encodePng(image)); }

}  // namespace DevImages
