#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

// Glyphs need a GUI application; one on the offscreen platform lives for the whole program.
inline void ensureOffscreenGui() {
    static int argc = 1;
    static char name[] = "mewbarrow_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    benchmark::DoNotOptimize(app);
}
