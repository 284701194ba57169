// A hand check for a real X11 desktop (not a test, never installed): a sprite follows the
// pointer a little below and to the right of it; the panel lets clicks through except on the
// sprite, and the events that reach it are printed. Try it with and without a compositing
// manager (xcompmgr): soft edges with one, hard edges and no black without.
//   build/check/tests/world/overlay_demo
#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <memory>

#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"
#include "world/Keys.h"
#include "world/OverlayManager.h"

namespace {

struct Printer : platform::OverlayInput {
    void say(const char* what, Point p) {
        std::printf("%s at (%.1f, %.1f)\n", what, p.x, p.y);
        std::fflush(stdout);
    }
    void overlayMouseDown(Point p) override { say("down", p); }
    void overlayMouseDragged(Point p) override { say("dragged", p); }
    void overlayMouseUp(Point p) override { say("up", p); }
    void overlayRightClick(Point p) override { say("right click", p); }
    void overlayScroll(Point p, double dy) override {
        std::printf("scroll %.1f ", dy);
        say("", p);
    }
    bool overlayCanDrop(Point) override { return true; }
    bool overlayDrop(const std::vector<std::string>& paths, Point p) override {
        for (const std::string& path : paths) std::printf("dropped %s\n", path.c_str());
        say("drop", p);
        return true;
    }
};

ImageRef ball() {
    auto image = std::make_shared<QImage>(128, 128, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter p(image.get());
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(48, 48, 64);
    g.setColorAt(0, QColor(255, 210, 120));
    g.setColorAt(1, QColor(200, 90, 20, 160));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 120, 120);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (!platform::X11Session::prepare(std::cerr)) return 1;
    QApplication app(argc, argv);
    auto desktop = platform::X11Platform::create();
    if (!desktop) {
        std::cerr << "overlay_demo: cannot connect to the X server\n";
        return 1;
    }
    Printer printer;
    OverlayManager overlays(*desktop);
    overlays.setInput(&printer);
    overlays.rebuild({});

    Sprite sprite{Keys::next(), ball(), {}, 0, 1, 20};
    double turn = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto pointer = desktop->pointer();
        // Follow at a distance while the button is up, so the sprite can be clicked.
        if (!pointer.primaryDown) sprite.frame = {pointer.pos.x + 30, pointer.pos.y - 110, 80, 80};
        turn += 0.02;
        sprite.rotation = turn;
        overlays.sync({sprite});
        overlays.setInteractive(sprite.frame.contains(pointer.pos), pointer.pos, pointer.primaryDown &&
                                                                                     sprite.frame.contains(pointer.pos));
    });
    timer.start(16);
    return QApplication::exec();
}
