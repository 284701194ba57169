#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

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
// whether a portrait or the paw is shown, and counts every portrait it is asked for.
class PortraitRenderer : public CountingRenderer {
public:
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

    PortraitRenderer* portraits = nullptr;
};

// Saves what the widget shows as build/pictures/<name>.
inline void savePicture(QWidget& widget, const std::string& name) {
    widget.adjustSize();
    QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    Pictures::write(name, image.width(), image.height(), image.constBits(), false);
}
