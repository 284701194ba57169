#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

// Widgets need an application; one on the offscreen platform lives for the whole program and
// goes on when its last window closes.
inline void ensureOffscreenWidgets() {
    static int argc = 1;
    static char name[] = "mewbarrow_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* made = new QApplication(argc, argv);
        made->setQuitOnLastWindowClosed(false);
        return made;
    }();
    benchmark::DoNotOptimize(app);
}
