/*
 * Carries out the developer channel's report commands against a Target, which bundles the world,
 * the out/ folder, the log stream and possibly the program's windows. Text reports are appended or
 * replaced through OutFolder. Images are encoded by DevImages and then replace their file. record
 * and frameDump only set the recorder and frame-dump fields on the world. Each failure becomes one
 * "not written" line on the log instead of an error returned to the caller.
 */
#include "devtools/ReportCommands.h"

#include <algorithm>
#include <ostream>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "devtools/DevImages.h"
#include "devtools/DevReports.h"
#include "devtools/ProgramWindows.h"
#include "model/NumberText.h"
#include "platform/LayerPainter.h"
#include "render/gpu/CatRenderer.h"
#include "world/World.h"

namespace ReportCommands {

namespace {

// Every failure message goes through here, prefixed and naming the command that failed.
void say(const Target& t, std::string_view command, std::string_view why) {
    t.log << "Mewbarrow: " << command << " not written: " << why << "\n";
}

void appendLine(const Target& t, std::string_view command, std::string_view path, const std::string& line) {
    // state and perf append, so repeated commands build up a series of lines in one file.
    if (const OutFolder::Outcome written = t.out.append(path, line); !written) say(t, command, written.why);
}

// Refused before any work is done for it.
bool acceptable(const Target& t, std::string_view command, std::string_view path) {
    // The windows commands check the name first, so no list or capture is made for a name
    // OutFolder would refuse anyway.
    if (OutFolder::acceptable(path)) return true;
    const std::string name(path);
    say(t, command, "'" + name + "' is not a name under out/ (1 to 4 parts of letters, digits, '.', '_' and '-')");
    return false;
}

void writePng(const Target& t, std::string_view command, std::string_view path, const QImage& image) {
    const QByteArray png = DevImages::encodePng(image);
    // An empty encoding counts as failure, so no empty PNG is written.
    if (png.isEmpty()) return say(t, command, "the image cannot be encoded");
    if (const OutFolder::Outcome written = t.out.replace(path, std::string_view(png.constData(), png.size()));
        !written)
        say(t, command, written.why);
}

bool haveWindows(const Target& t, std::string_view command) {
    if (t.windows) return true;
    t.log << "Mewbarrow: '" << command << "' needs the program's windows, which this build does not have yet\n";
    return false;
}

}  // namespace

void state(const Target& t, std::string_view path) { appendLine(t, "state", path, DevReports::stateLine(t.world)); }

void perf(const Target& t, std::string_view path) {
    // CatRenderer::shared() supplies the renderer's half of the line, and the world supplies the
    // tick half.
    appendLine(t, "perf", path, DevReports::perfLine(t.world, CatRenderer::shared().liveStatistics()));
}

void perfReset(const Target& t) {
    // Clearing the intervals restarts the percentiles. The renderer's counters are reset
    // alongside, so both halves of the next perf line cover the same span.
    t.world.tickIntervals.clear();
    CatRenderer::shared().resetLiveCounters();
}

void record(const Target& t, std::string_view path, std::string_view secondsWord) {
    // Only finite numbers read, so a NaN can never keep the recording open for ever.
    const double seconds =
        std::min(NumberText::parseDouble(secondsWord).value_or(defaultRecordSeconds), maxRecordSeconds);
    OutFolder::Outcome made;
    // Replaces, and so closes, the earlier recording whatever becomes of this one.
    t.world.recorder = t.out.create(path, &made);
    if (!made) return say(t, "record", made.why);
    // With zero or fewer seconds, the file is still replaced by an empty one, and then the
    // recorder is dropped.
    if (seconds <= 0) {
        t.world.recorder = FileDescriptor();
        return;
    }
    // The end time is on the world's clock (world.time plus the seconds).
    t.world.recordUntil = t.world.time + seconds;
}

void frameDump(const Target& t, std::string_view folder, std::string_view countWord, std::string_view everyWord) {
    // count is clamped to 0..maxDumpCount and every to 1..maxDumpEvery, so 0 frames is allowed but
    // an every of 0 becomes 1. Unreadable words take the defaults.
    const std::int64_t count =
        std::clamp<std::int64_t>(NumberText::parseInt(countWord).value_or(defaultDumpCount), 0, maxDumpCount);
    const std::int64_t every = std::clamp<std::int64_t>(NumberText::parseInt(everyWord).value_or(1), 1, maxDumpEvery);
    OutFolder::Outcome made;
    // The counters are set even when the folder fails to open; dumpLeft is then zeroed just below,
    // so nothing is dumped.
    t.world.dumpFolder = t.out.folder(folder, &made);
    t.world.dumpLeft = static_cast<int>(count);
    t.world.dumpEvery = static_cast<int>(every);
    t.world.dumpCount = 0;
    if (!made) {
        t.world.dumpLeft = 0;
        return say(t, "framedump", made.why);
    }
    // Nothing to write: the folder is not held.
    if (count == 0) t.world.dumpFolder = FileDescriptor();
}

void windows(const Target& t, std::string_view path) {
    if (!haveWindows(t, "windows") || !acceptable(t, "windows", path)) return;
    if (const OutFolder::Outcome written = t.out.replace(path, DevReports::windowsReport(t.windows->list()));
        !written)
        say(t, "windows", written.why);
}

void windowSnap(const Target& t, std::string_view path, std::string_view filter) {
    if (!haveWindows(t, "windowsnap") || !acceptable(t, "windowsnap", path)) return;
    const ImageRef image = t.windows->capture(filter);
    if (!image) return say(t, "windowsnap", "no visible window matches '" + std::string(filter) + "'");
    writePng(t, "windowsnap", path, *image);
}

void layerSnap(const Target& t, std::string_view path) {
    if (!acceptable(t, "layersnap", path)) return;
    // Only the first panel of the first overlay group is drawn.
    const std::vector<OverlayWindow>& panels = t.world.overlays.front();
    if (panels.empty()) return say(t, "layersnap", "there is no overlay panel");
    const OverlayWindow& panel = panels.front();
    // Each side is clamped to 0..16384 before the int cast, so a negative or huge frame cannot
    // give a wild image size. For example, a width of 1920.7 becomes 1920.
    const QSize size(static_cast<int>(std::clamp(panel.screenFrame.w, 0.0, 16384.0)),
                     static_cast<int>(std::clamp(panel.screenFrame.h, 0.0, 16384.0)));
    // The painter clears what it paints, so the layers go into a transparent image first and
    // that goes over the fill.
    QImage layers(size, QImage::Format_ARGB32_Premultiplied);
    if (layers.isNull()) return say(t, "layersnap", "the image cannot be made");
    layers.fill(Qt::transparent);
    {
        QPainter painter(&layers);
        // The paint region covers the whole image.
        platform::LayerPainter::paint(painter, panel.host.layers(), QRegion(QRect(QPoint(0, 0), size)), 1, size);
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return say(t, "layersnap", "the image cannot be made");
    // An opaque dark backdrop, so the panel's transparent parts show as background in the PNG
    // rather than as alpha.
    picture.fill(QColor::fromRgbF(0.15f, 0.16f, 0.20f));
    {
        QPainter painter(&picture);
        // Drawn with QPainter's default source-over mode, the layers blend onto the backdrop
        // instead of replacing it.
        painter.drawImage(0, 0, layers);
    }
    writePng(t, "layersnap", path, picture);
}

}  // namespace ReportCommands
