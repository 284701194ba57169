#pragma once

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <gtest/gtest.h>

// A QGuiApplication on the offscreen platform for the whole test program, so fonts and glyphs
// work without a display. Including this header registers it, once per program.
class OffscreenGui : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }

private:
    inline static int argc = 1;
    inline static char name[] = "mewbarrow-tests";
    inline static char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

inline ::testing::Environment* const offscreenGui = ::testing::AddGlobalTestEnvironment(new OffscreenGui);
