/*
 * Polls the desktop's window list, keeps only layer-0 windows with usable bounds whose owners are
 * not ignored, and flips their server rectangles into y-up global points. It then compares each
 * window by id with the previous refresh to find the ones that moved. refresh passes the accepted
 * frames, in list order, to Surfaces::platforms to get the walkable tops. liveFrame asks the
 * desktop about a single window instead of reading the snapshot.
 */
#include "world/WindowTracker.h"

#include <cmath>

#include "world/Surfaces.h"

namespace {

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Server y grows down from the primary screen's top. For example, with height 900, a window at y
// 100 with h 200 becomes y = 900 − 300 = 600, its bottom edge in y-up points.
Rect flip(const Rect& server, double height) { return {server.x, height - server.maxY(), server.w, server.h}; }

// The first screen's height is the flip height; with no screens it is 0.
double primaryHeight(platform::Platform& desktop) {
    const auto screens = desktop.screens();
    return screens.empty() ? 0 : screens.front().frame.h;
}

} // namespace

WindowTracker::WindowTracker(platform::Platform& desktop) : desktop(desktop) {}

const std::set<std::string>& WindowTracker::ignoredOwners() {
    static const std::set<std::string> owners{"Window Server", "Dock",        "Control Center",
                                              "Notification Center", "Spotlight", "Wallpaper",
                                              "WindowManager", "screencaptureui"};
    return owners;
}

Rect WindowTracker::appKitRect(const Rect& server) { return flip(server, primaryHeight(desktop)); }

std::optional<TrackedWindow> WindowTracker::accept(const platform::RawWindow& raw, double flipHeight) const {
    // A window must pass every check in turn: layer 0, bounds present and finite, at least
    // minWidth × minHeight, alpha above minAlpha when alpha is reported, and an id present.
    if (raw.layer != 0) return std::nullopt;
    if (!raw.serverBounds || !finite(*raw.serverBounds)) return std::nullopt;
    const Rect& bounds = *raw.serverBounds;
    // The negated comparisons also reject NaN sizes and alphas.
    if (!(bounds.w >= minWidth && bounds.h >= minHeight)) return std::nullopt;
    if (raw.alpha && !(*raw.alpha > minAlpha)) return std::nullopt;
    if (!raw.id) return std::nullopt;
    // X clients that set no process id would otherwise never be walkable; nothing reads it.
    const std::int32_t pid = raw.pid.value_or(0);
    std::string owner = raw.owner.value_or("");
    if (ignoredOwners().contains(owner)) return std::nullopt;
    return TrackedWindow{*raw.id, flip(bounds, flipHeight), pid, std::move(owner)};
}

void WindowTracker::refresh(const std::vector<Rect>& usableScreens) {
    const auto list = desktop.windowList();
    // When the query fails, the previous windows, platforms and frames stay as they are; only the
    // deltas are cleared.
    if (!list) {
        deltas_.clear();
        return;
    }
    // One flip height is used for the whole list, so every frame in this snapshot shares the same
    // coordinates.
    const double flipHeight = primaryHeight(desktop);

    std::vector<TrackedWindow> accepted;
    accepted.reserve(list->size());
    for (const platform::RawWindow& raw : *list)
        if (auto w = accept(raw, flipHeight)) accepted.push_back(std::move(*w));

    // A window moved when its top-left corner moved: that is where whatever rests on it sits.
    // A resize from the right or bottom edge leaves the corner, and the things on top, in place.
    std::unordered_map<std::uint32_t, Rect> nextPrevious;
    std::unordered_map<std::uint32_t, Vec> nextDeltas;
    nextPrevious.reserve(accepted.size());
    for (const TrackedWindow& w : accepted) {
        nextPrevious[w.id] = w.frame;
        const auto old = previous_.find(w.id);
        // A window seen for the first time gets no delta. Windows missing from this list drop out
        // of previous_, because nextPrevious is rebuilt from scratch.
        if (old == previous_.end()) continue;
        // maxY is the top edge in y-up points, so it stands for the corner's y.
        const Vec d{w.frame.minX() - old->second.minX(), w.frame.maxY() - old->second.maxY()};
        if (d.dx != 0 || d.dy != 0) {
            nextDeltas[w.id] = d;
            // lastMotion_ only ever grows; World::tick refreshes faster for 1.5 s after it.
            lastMotion_ = std::max(lastMotion_, desktop.mediaTime());
        }
    }
    previous_ = std::move(nextPrevious);
    deltas_ = std::move(nextDeltas);
    windows_ = std::move(accepted);

    std::vector<Surfaces::WindowFrame> frames;
    frames.reserve(windows_.size());
    for (const TrackedWindow& w : windows_) frames.emplace_back(w.id, w.frame);
    // Platforms are rebuilt from the new windows on every successful refresh, even when nothing
    // moved.
    platforms_ = Surfaces::platforms(frames, usableScreens, minPlatformWidth);
}

std::optional<Rect> WindowTracker::liveFrame(std::uint32_t id) {
    const auto info = desktop.windowInfo(id);
    if (!info) return std::nullopt;
    if (info->onScreen == false) return std::nullopt;
    if (!info->serverBounds || !finite(*info->serverBounds)) return std::nullopt;
    return appKitRect(*info->serverBounds);
}
