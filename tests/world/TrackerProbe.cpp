// A hand check for a real X11 desktop (not a test, never installed): prints the screens, the
// pointer and the tracked windows with their walkable spans, in points, and what the sensors
// read of the user's activity, once a second.
//   build/check/tests/world/tracker_probe
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"
#include "model/AppCategory.h"
#include "world/Sensors.h"
#include "world/WindowTracker.h"

namespace {

// Writes the label and rect without a newline, so callers finish the line themselves.
void print(const char* label, const Rect& r) {
    std::printf("%s(%.1f, %.1f, %.1f x %.1f)", label, r.x, r.y, r.w, r.h);
}

// Spells out an optional fact, with "unknown" when the desktop could not read it.
const char* fact(const std::optional<bool>& b) { return b ? (*b ? "yes" : "no") : "unknown"; }

// Prints each desktop event as it arrives, between the once-a-second reports.
struct LifeEvents : platform::Listener {
    void screensSlept() override { std::printf("event: screens slept\n"); }
    void screensWoke() override { std::printf("event: screens woke\n"); }
    void systemWoke() override { std::printf("event: system woke\n"); }
    void audioOutputChanged() override { std::printf("event: sound output changed\n"); }
    void frontAppChanged(const std::optional<platform::FrontApp>& app) override {
        std::printf("event: front application %s\n", app ? app->appId.c_str() : "none");
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!platform::X11Session::prepare(std::cerr)) return 1;
    QCoreApplication app(argc, argv);
    auto desktop = platform::X11Platform::create();
    // create returns null when it cannot connect to the X server.
    if (!desktop) {
        std::cerr << "tracker_probe: cannot connect to the X server\n";
        return 1;
    }
    WindowTracker tracker(*desktop);
    Sensors sensors(*desktop);
    LifeEvents events;
    // The subscription is kept in a local so the listener stays registered for as long as the
    // event loop runs.
    auto subscription = desktop->subscribe(events);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto screens = desktop->screens();
        std::vector<Rect> usable;
        std::printf("---\n");
        for (std::size_t i = 0; i < screens.size(); ++i) {
            std::printf("screen %zu: ", i);
            print("frame ", screens[i].frame);
            print(" visible ", screens[i].visible);
            std::printf(" scale %.2f\n", screens[i].backingScale);
            // The visible rects, not the full frames, are what the tracker clips windows to.
            usable.push_back(screens[i].visible);
        }
        const auto pointer = desktop->pointer();
        std::printf("pointer (%.1f, %.1f)%s\n", pointer.pos.x, pointer.pos.y, pointer.primaryDown ? " pressed" : "");
        tracker.refresh(usable);
        for (const TrackedWindow& w : tracker.windows()) {
            std::printf("window 0x%x %s pid %d ", w.id, w.owner.c_str(), w.pid);
            print("frame ", w.frame);
            std::printf("\n");
            // Each window scans every platform and keeps those whose ref names that window, so its
            // walkable spans print under it.
            for (const Platform& p : tracker.platforms())
                if (p.ref == SurfaceRef::window(w.id)) std::printf("    walkable y %.1f from %.1f to %.1f\n", p.y, p.x0, p.x1);
        }
        // A real media time lets the sensors measure the true gap since the last pass.
        sensors.update(desktop->mediaTime());
        sensors.updateSlow();  // every second here, to watch the slow facts change
        const auto front = desktop->frontApp();
        const auto audio = desktop->audio();
        // An unreadable key counter prints as 0, while the typing rate keeps its last value.
        std::printf("idle %.1f s, keys %u, typing %.2f/s, front %s (%s), hour %d\n", sensors.idleSeconds,
                    desktop->keyDownCount().value_or(0), sensors.typingRate, front ? front->appId.c_str() : "none",
                    std::string(rawValue(sensors.category)).c_str(), sensors.hour);
        // Prints the raw audio facts next to what the sensors concluded from them, so the two can
        // be compared.
        std::printf("audio: output running %s, another app records %s, default input busy %s, input is the output "
                    "device %s; sensors: audio %s, microphone %s\n",
                    fact(audio.outputRunning), fact(audio.otherAppTakingInput), fact(audio.defaultInputRunning),
                    audio.inputIsOutputDevice ? "yes" : "no", sensors.audioRunning ? "yes" : "no",
                    sensors.micInUse ? "yes" : "no");
        std::printf("on battery %s, reduce motion %s\n", fact(desktop->onBattery()),
                    sensors.reduceMotion ? "yes" : "no");
        std::fflush(stdout);
    });
    // The report repeats every 1000 ms until the process is stopped.
    timer.start(1000);
    return QCoreApplication::exec();
}
