#pragma once

#include <string>

#include <QByteArray>

class QImage;

// PNG files of the developer tools.
namespace DevImages {

// The image as PNG bytes, without text chunks; empty when it cannot be encoded.
QByteArray encodePng(const QImage& image);

// Writes `bytes` to `path` as given (relative to the current directory), replacing what is
// there. Nothing is written for no bytes, and a write that fails removes what it began.
bool writeFile(const std::string& path, const QByteArray& bytes);

// encodePng, then writeFile.
bool writePng(const QImage& image, const std::string& path);

}  // namespace DevImages
