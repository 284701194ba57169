/*
 * Keeps one panel per screen in frontPanels: rebuild makes them from the desktop's screen list,
 * and closeAll tears them down. Settings and the input pointer are stored before they are pushed
 * to the panels, so panels made later get them too. Each frame, sync lets every panel's SpriteHost
 * compare the sprite list with what it shows and commits only the damaged areas, and
 * setInteractive then sets click-through panel by panel.
 */
#include "world/OverlayManager.h"

#include <algorithm>

namespace {

// Front panels float above ordinary windows.
constexpr int frontLevel = 4;

}  // namespace

OverlayManager::OverlayManager(platform::Platform& desktop) : desktop(desktop) {}

OverlayManager::~OverlayManager() { closeAll(); }

void OverlayManager::setInput(platform::OverlayInput* in) {
    input = in;
    for (OverlayWindow& w : frontPanels) w.surface->setInput(in);
}

void OverlayManager::closeAll() {
    for (OverlayWindow& w : frontPanels) {
        // The input pointer is cleared before close, so a closing surface holds no pointer to the
        // input.
        w.surface->setInput(nullptr);
        w.surface->close();
    }
    frontPanels.clear();
    behindPanels.clear();
}

void OverlayManager::rebuild(const OverlaySettings& settings) {
    current = settings;
    closeAll();
    const std::vector<platform::ScreenInfo> screens = desktop.screens();
    // Panel i is made for screen index i, so frontPanels follows the order of desktop.screens().
    for (std::size_t i = 0; i < screens.size(); ++i) {
        std::unique_ptr<platform::OverlaySurface> surface = desktop.makeOverlay(i, frontLevel);
        if (!surface) continue;  // the screen went away meanwhile; the next rebuild follows
        surface->setInput(input);
        // Input and settings go in before show, so the panel first appears already in its final
        // state.
        surface->applySettings(current.overFullScreen, current.hideFromCapture);
        surface->show();
        frontPanels.push_back({std::move(surface), SpriteHost(SpriteTarget::front), screens[i].frame});
    }
}

void OverlayManager::apply(const OverlaySettings& settings) {
    current = settings;
    for (OverlayWindow& w : frontPanels) w.surface->applySettings(current.overFullScreen, current.hideFromCapture);
}

void OverlayManager::sync(const std::vector<Sprite>& sprites) {
    for (OverlayWindow& w : frontPanels) {
        std::vector<Rect> damage = w.host.sync(sprites, w.screenFrame.origin(), w.screenFrame);
        // A frame that changed nothing on this screen sends nothing to the surface.
        if (!damage.empty()) w.surface->commit(w.host.layers(), damage);
    }
}

void OverlayManager::setInteractive(bool interactive, Point at, bool captureAll) {
    for (OverlayWindow& w : frontPanels) {
        // With two screens, interactive set and the point on the second, only the second panel
        // takes clicks; captureAll makes both take them.
        const bool takes = captureAll || (interactive && w.screenFrame.contains(at));
        if (w.surface->clickThrough() == takes) w.surface->setClickThrough(!takes);
    }
}

bool OverlayManager::captureExclusionSupported() const {
    // all_of is true over an empty range, hence the explicit emptiness check.
    return !frontPanels.empty() && std::all_of(frontPanels.begin(), frontPanels.end(), [](const OverlayWindow& w) {
               return w.surface->captureExclusionSupported();
           });
}
