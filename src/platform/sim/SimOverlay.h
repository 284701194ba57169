#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>

#include "platform/LayerPainter.h"
#include "platform/OverlaySurface.h"

namespace platform {

// What a simulated panel was asked to do. Outlives the panel, so a test can look after the
// owner has dropped it.
struct SimOverlayRecord {
    std::size_t screen = 0;
    int level = 0;
    Rect screenFrame;                      // the screen's frame when the panel was made
    bool alive = true;                     // false once the panel object is destroyed
    bool shown = false;
    bool closed = false;
    bool clickThrough = true;              // panels start click-through
    std::vector<bool> clickThroughWrites;  // every setClickThrough call, in order
    bool overFullScreen = false;
    bool hideFromCapture = false;
    int settingsApplied = 0;
    bool captureExclusionSupported = false;  // what the panel answers; a test may set it
    LayerTable layers;                     // the last committed table
    std::vector<Rect> lastDamage;
    int commits = 0;
    OverlayInput* input = nullptr;

    // With a paint scale set, every commit paints its damage into `canvas` (panel pixels at
    // that scale, transparent at first), as a real panel does.
    std::optional<double> paintScale;
    QImage canvas;
    LayerPainter::Stats lastPaint;

    // Whether a pointer event at p reaches this panel's input.
    bool takesEventAt(Point p) const {
        return alive && shown && !closed && !clickThrough && input && screenFrame.contains(p);
    }
};

class SimOverlay : public OverlaySurface {
public:
    explicit SimOverlay(std::shared_ptr<SimOverlayRecord> record);
    ~SimOverlay() override;

    void show() override;
    void close() override;
    void setClickThrough(bool) override;
    bool clickThrough() const override;
    void applySettings(bool overFullScreen, bool hideFromCapture) override;
    bool captureExclusionSupported() const override;
    void commit(const LayerTable&, const std::vector<Rect>& damage) override;
    void setInput(OverlayInput*) override;

private:
    std::shared_ptr<SimOverlayRecord> record;
};

} // namespace platform
