/*
 * Stands in for a real panel by writing every request into a shared SimOverlayRecord that tests
 * read, even after the panel is gone. commit stores the table and the damage. When paintScale is
 * set, it also paints the damaged pixels through LayerPainter onto the record's canvas, the same
 * path real panels take.
 */
#include "platform/sim/SimOverlay.h"

#include <cmath>

#include <QPainter>

namespace platform {

SimOverlay::SimOverlay(std::shared_ptr<SimOverlayRecord> record) : record(std::move(record)) {}

SimOverlay::~SimOverlay() {
    // After destruction, takesEventAt is false and the record keeps no pointer to the input.
    record->alive = false;
    record->input = nullptr;
}

void SimOverlay::show() {
    // Once a panel is closed, show no longer has any effect.
    if (!record->closed) record->shown = true;
}

void SimOverlay::close() {
    record->closed = true;
    record->shown = false;
}

void SimOverlay::setClickThrough(bool on) {
    // Every write is logged, repeats included, while clickThrough holds only the latest one.
    record->clickThroughWrites.push_back(on);
    record->clickThrough = on;
}

bool SimOverlay::clickThrough() const { return record->clickThrough; }

void SimOverlay::applySettings(bool overFullScreen, bool hideFromCapture) {
    record->overFullScreen = overFullScreen;
    record->hideFromCapture = hideFromCapture;
    ++record->settingsApplied;
}

bool SimOverlay::captureExclusionSupported() const { return record->captureExclusionSupported; }

void SimOverlay::commit(const LayerTable& table, const std::vector<Rect>& damage) {
    record->layers = table;
    record->lastDamage = damage;
    ++record->commits;
    // Without a paint scale, a commit only records what it was given.
    if (!record->paintScale) return;
    const double scale = *record->paintScale;
    // The canvas size is the screen frame times the scale, rounded. Example: 1440×900 points at
    // scale 2 give 2880×1800 pixels.
    const QSize size(static_cast<int>(std::lround(record->screenFrame.w * scale)),
                     static_cast<int>(std::lround(record->screenFrame.h * scale)));
    // The canvas is rebuilt, transparent, only when its size changes. Otherwise pixels outside the
    // damage stay as earlier commits left them.
    if (record->canvas.size() != size) {
        record->canvas = QImage(size, QImage::Format_ARGB32_Premultiplied);
        record->canvas.fill(Qt::transparent);
    }
    QPainter painter(&record->canvas);
    record->lastPaint =
        LayerPainter::paint(painter, table, LayerPainter::pixelRegion(damage, scale, size), scale, size);
}

void SimOverlay::setInput(OverlayInput* input) { record->input = input; }

} // namespace platform
