#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "HeldJobs.h"
#include "Pictures.h"
#include "model/SeededRNG.h"
#include "render/gpu/CatPreview.h"
#include "world/WorldFixture.h"

// A QApplication on the offscreen platform for the whole test program: widgets without a display.
class OffscreenWidgets : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
        app->setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { app.reset(); }

private:
    inline static int argc = 1;
    inline static char name[] = "mewbarrow-app-tests";
    inline static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

inline ::testing::Environment* const offscreenWidgets = ::testing::AddGlobalTestEnvironment(new OffscreenWidgets);

// The world fixture's counting renderer that also draws portraits: a ginger disc, so a test sees
// whether a portrait or the paw is shown, and counts every portrait it is asked for. Its jobs
// run at once, or, held, only when the test lets them, as a slow renderer's would finish.
class PortraitRenderer : public CountingRenderer {
public:
    bool post(std::function<void()> job) override {
        if (hold)
            held.hold(std::move(job));
        else
            job();
        return true;
    }
    // Runs the oldest `count` jobs held (all by default).
    void finishHeld(std::size_t count = SIZE_MAX) { held.finish(count); }

    Targets targetsFor(int size) override {
        if (size <= 0 || size > maxCanvas()) return nullptr;
        auto targets = std::make_shared<CatRenderTargets>();
        targets->size = size;
        return targets;
    }
    ImageRef renderNow(const CatDrawRequest& request, const std::optional<CatSkeleton>&, const Targets&) override {
        ++portraits;
        lastPortraitSize = request.size;
        if (failPortraits) return nullptr;
        auto image = std::make_shared<QImage>(request.size, request.size, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        QPainter painter(image.get());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 140, 50));
        painter.drawEllipse(QRectF(0, 0, request.size, request.size).adjusted(2, 2, -2, -2));
        return image;
    }

    int portraits = 0;
    int lastPortraitSize = 0;
    bool failPortraits = false;
    bool hold = false;
    HeldJobs held;
};

// The world fixture with widgets: a portrait-drawing renderer, an empty portrait cache and the
// user's configuration in the temporary folder.
class AppFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto portraitRenderer = std::make_unique<PortraitRenderer>();
        portraits = portraitRenderer.get();
        renderer = portraitRenderer.get();
        CatRenderer::install(std::move(portraitRenderer));
        CatPreview::clearCache();
        environment.set("XDG_CONFIG_HOME", (root / "config").string());
    }

    void TearDown() override {
        CatPreview::clearCache();
        WorldFixture::TearDown();
    }

    // A cat with a coat, so it has a portrait.
    void giveStray(double trust) {
        giveCat(trust);
        store->mutate([](GameState& s) {
            SeededRNG rng(7);
            s.cat->dna = DNA::stray(rng);
        });
    }

    // Runs the queued events (the store bridge's refresh, deferred deletes).
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Turns the event loop until `done`, for at most `limit` of wall time: the GPU renderer draws
    // on a thread of its own. Whether it came.
    static bool turnUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return true;
    }

    PortraitRenderer* portraits = nullptr;
};

// Saves what the widget shows as build/pictures/<name>.
inline void savePicture(QWidget& widget, const std::string& name) {
    widget.adjustSize();
    QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    Pictures::write(name, image.width(), image.height(), image.constBits(), false);
}
