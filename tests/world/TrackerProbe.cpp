// A hand check for a real X11 desktop (not a test, never installed): prints the screens, the
// pointer and the tracked windows with their walkable spans, in points, once a second.
//   build/check/tests/world/tracker_probe
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <iostream>

#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"
#include "world/WindowTracker.h"

namespace {

void print(const char* label, const Rect& r) {
    std::printf("%s(%.1f, %.1f, %.1f x %.1f)", label, r.x, r.y, r.w, r.h);
}

} // namespace

int main(int argc, char** argv) {
    if (!platform::X11Session::prepare(std::cerr)) return 1;
    QCoreApplication app(argc, argv);
    auto desktop = platform::X11Platform::create();
    if (!desktop) {
        std::cerr << "tracker_probe: cannot connect to the X server\n";
        return 1;
    }
    WindowTracker tracker(*desktop);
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
            usable.push_back(screens[i].visible);
        }
        const auto pointer = desktop->pointer();
        std::printf("pointer (%.1f, %.1f)%s\n", pointer.pos.x, pointer.pos.y, pointer.primaryDown ? " pressed" : "");
        tracker.refresh(usable);
        for (const TrackedWindow& w : tracker.windows()) {
            std::printf("window 0x%x %s pid %d ", w.id, w.owner.c_str(), w.pid);
            print("frame ", w.frame);
            std::printf("\n");
            for (const Platform& p : tracker.platforms())
                if (p.ref == SurfaceRef::window(w.id)) std::printf("    walkable y %.1f from %.1f to %.1f\n", p.y, p.x0, p.x1);
        }
        std::fflush(stdout);
    });
    timer.start(1000);
    return QCoreApplication::exec();
}
