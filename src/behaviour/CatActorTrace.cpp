// The actor's developer recordings: one line of motion trace per tick while the world's
// recorder is open, and the frame dump of picked-up images while a dump folder is open. Both
// were opened under out/ by the developer channel; the frames are written relative to the
// folder's descriptor, so a name swapped for a link afterwards leads nowhere else.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>

#include <QByteArray>
#include <QImage>

#include <png.h>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "devtools/OutFolder.h"
#include "model/NumberText.h"
#include "motion/CatRig.h"
#include "world/World.h"

namespace {

// The unnamed cat's label: one token, like every other field.
constexpr const char* unnamedLabel = "unnamed";

void appendList(std::string& out, std::initializer_list<double> values, int decimals) {
    bool first = true;
    for (double v : values) {
        if (!first) out += ',';
        first = false;
        NumberText::appendFixed(out, v, decimals);
    }
}

// The name is the user's text in a blank-separated record: every blank becomes "_".
std::string traceName(const std::optional<std::string>& name) {
    if (!name || name->empty()) return unnamedLabel;
    std::string token = *name;
    for (char& ch : token)
        if (std::isspace(static_cast<unsigned char>(ch))) ch = '_';
    return token;
}

void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                          static_cast<qsizetype>(length));
}

std::string zeroPadded(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

} // namespace

void CatActor::writeTrace(double dt) {
    World& w = *world;
    if (!w.recorder.valid()) return;
    // Not `time > recordUntil` alone: that never holds for NaN.
    if (!(w.time <= w.recordUntil)) {
        w.recorder = FileDescriptor();  // closes the file; errors are ignored
        return;
    }

    const Cat& c = cat();
    const CatSkeleton k = CatRig::solve(anim.pose, anim.yaw, 0.0f, buildOf(c));
    const float unit = static_cast<float>(std::max(size(), 1.0));
    const float x = static_cast<float>(pos.x);
    const float y = static_cast<float>(pos.y);

    std::string line;
    line.reserve(256);
    NumberText::appendFixed(line, w.time, 4);
    line += ' ';
    line += traceName(c.name);
    line += ' ';
    line += catClipName(anim.clip);
    line += ' ';
    line += rawValue(motion);
    line += ' ';
    line += behavior ? behavior->typeName() : std::string_view("-");
    line += ' ';
    NumberText::appendFixed(line, pos.x, 2);
    line += ',';
    NumberText::appendFixed(line, pos.y, 2);
    line += ',';
    NumberText::appendFixed(line, facing, 1);
    line += ',';
    NumberText::appendFixed(line, anim.yaw, 3);
    line += ',';
    NumberText::appendFixed(line, groundSpeed, 3);
    line += ',';
    NumberText::appendFixed(line, dt, 3);
    // Body points in 32-bit arithmetic and without the depth shift of the screen points.
    for (const glm::vec3& p : {k.pelvis, k.chest, k.headCenter, k.tailTip, k.feet[0], k.feet[1], k.feet[2], k.feet[3]}) {
        line += ' ';
        appendList(line, {x + p.x * unit, y + p.y * unit}, 1);
    }
    line += ' ';
    const CatPose& pose = anim.pose;
    appendList(line, {pose.lf.foot.y, pose.rf.foot.y, pose.lh.foot.y, pose.rh.foot.y}, 2);
    line += ' ';
    line += std::to_string(catSlot.generation);
    line += '\n';
    w.recorder.writeAll(line);  // errors are ignored
}

QByteArray CatActor::dumpPng(const QImage& image) {
    // Up to 60 a second on the main thread. Qt's writer lets libpng try every row filter on
    // every row, which costs twice the compression; no filter and zlib level 1 still shrink the
    // transparent margins, at a fraction of the time.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) return {};
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng reports failures by longjmp: nothing with a destructor is made past this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y) png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void CatActor::dumpFrame() {
    World& w = *world;
    if (!w.dumpFolder.valid() || w.dumpLeft < 1 || !image) return;
    w.dumpCount += 1;
    // An interval below 1 would divide by zero: it means every image.
    const int every = std::max(w.dumpEvery, 1);
    if (w.dumpCount % every == 0) {
        w.dumpLeft -= 1;
        const std::string name = zeroPadded(w.dumpCount, 5) + "_" + std::string(catClipName(anim.clip)) + ".png";
        const QByteArray png = dumpPng(*image);
        const std::string_view bytes(png.constData(), static_cast<std::size_t>(png.size()));
        if (!bytes.empty()) OutFolder::replaceIn(w.dumpFolder.get(), name, bytes);  // errors are ignored
    }
    if (w.dumpLeft <= 0) w.dumpFolder = FileDescriptor();
}
