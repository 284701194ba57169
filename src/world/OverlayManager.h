#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "platform/OverlayInput.h"
#include "platform/OverlaySurface.h"
#include "platform/Platform.h"
#include "world/Sprite.h"
#include "world/SpriteHost.h"

// The two settings the panels follow.
struct OverlaySettings {
    bool overFullScreen = false;   // keep showing the cat over a full-screen window
    bool hideFromCapture = false;  // keep the panels out of screenshots where the desktop can

    bool operator==(const OverlaySettings&) const = default;
};

// One panel covering one screen, with the layers it shows.
struct OverlayWindow {
    std::unique_ptr<platform::OverlaySurface> surface;
    SpriteHost host;
    Rect screenFrame;  // the screen's frame when the panel was made
};

// Owns the transparent panels of every screen, hands them each frame's sprites and decides
// which of them take the mouse. Main thread only.
class OverlayManager {
public:
    explicit OverlayManager(platform::Platform&);
    ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    // Where pointer events and drops go (non-owning; null drops them), now and for later panels.
    void setInput(platform::OverlayInput*);

    // Closes every panel and makes a new one for each current screen, shown and click-through.
    // Layers go with the old panels; the next sync makes them again.
    void rebuild(const OverlaySettings&);
    // Hands the settings to every existing panel.
    void apply(const OverlaySettings&);
    // Shows one frame's sprites: each front panel mirrors the whole list (culling what lies
    // beyond its screen) and repaints only what changed.
    void sync(const std::vector<Sprite>&);
    // A front panel takes the mouse when captureAll is set, or when interactive is set and its
    // screen holds the point; otherwise clicks pass through. A panel is written only when its
    // own state differs, so a panel made click-through elsewhere is never left stale.
    void setInteractive(bool interactive, Point at, bool captureAll);

    const std::vector<OverlayWindow>& front() const { return frontPanels; }
    // Behind panels are not built: no sprite targets them.
    const std::vector<OverlayWindow>& behind() const { return behindPanels; }
    const OverlaySettings& settings() const { return current; }
    // Whether hideFromCapture works here: every panel can keep itself out of screenshots.
    // False before the first panel is made.
    bool captureExclusionSupported() const;

private:
    void closeAll();

    platform::Platform& desktop;
    platform::OverlayInput* input = nullptr;
    OverlaySettings current;
    std::vector<OverlayWindow> frontPanels;
    std::vector<OverlayWindow> behindPanels;
};
