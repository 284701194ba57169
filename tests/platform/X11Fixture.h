#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

#include "X11TestDisplay.h"
#include "platform/x11/X11Platform.h"

// A test with its own X server (and openbox when Managed), a Qt application object and the
// real desktop layer on top.
template <bool Managed> class X11Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<X11TestDisplay>(X11TestDisplay::Options{Managed});
        ASSERT_EQ(display->error(), "");
        app = std::make_unique<QCoreApplication>(argc, argv);
        // No system bus: the tests never reach the machine's logind.
        desktop = platform::X11Platform::create(QString("unix:path=/nonexistent/mewbarrow-test-bus"));
        ASSERT_TRUE(desktop);
    }

    void TearDown() override {
        desktop.reset();
        app.reset();
        display.reset();
    }

    // Lets the platform hear what the server said so far and deliver its events.
    void settle() {
        QCoreApplication::processEvents();
        desktop->pump();
    }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    std::unique_ptr<X11TestDisplay> display;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<platform::X11Platform> desktop;
};

using ManagedX11Test = X11Fixture<true>;
using BareX11Test = X11Fixture<false>;
