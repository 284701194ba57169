// The window list against a private Xvfb with openbox and up to 50 framed windows.
// roundTrips must stay the same for 10 and 50 windows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "X11TestDisplay.h"
#include "platform/x11/X11Platform.h"

namespace {

// One test display is shared by both benchmarks. If the display reports an error, app and platform
// stay null and each benchmark skips itself.
struct Desktop {
    Desktop() : display(X11TestDisplay::Options{true}) {
        if (!display.error().empty()) return;
        // argc and argv are static because the application keeps referring to them for as long as
        // it lives.
        app = std::make_unique<QCoreApplication>(argc, argv);
        platform = platform::X11Platform::create();
    }

    // Only the missing windows are made, so running with 10 and then 50 adds 40 more rather than
    // 50. Placement is deterministic: window 2 sits at 94, 126 and is 326 by 214.
    void ensureWindows(int count) {
        while (windows < count) {
            X11TestDisplay::WindowSpec want;
            want.x = 20 + (windows * 37) % 700;
            want.y = 20 + (windows * 53) % 400;
            want.width = 300 + (windows * 13) % 200;
            want.height = 200 + (windows * 7) % 150;
            display.createWindow(want);
            ++windows;
        }
    }

    static inline int argc = 1;
    static inline char arg0[] = "bench";
    static inline char* argv[] = {arg0, nullptr};
    X11TestDisplay display;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<platform::X11Platform> platform;
    int windows = 0;
};

// Built on the first call and kept until the program exits, so both benchmarks share its windows.
Desktop& desktop() {
    static Desktop d;
    return d;
}

void BM_WindowList(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.platform) {
        state.SkipWithError("no test display");
        return;
    }
    d.ensureWindows(static_cast<int>(state.range(0)));
    d.platform->windowList();  // warm the per-window cache
    std::size_t listed = 0;
    for (auto _ : state) listed = d.platform->windowList()->size();
    // Both counters come from the last call, after the cache was warmed.
    state.counters["windows"] = static_cast<double>(listed);
    state.counters["roundTrips"] = d.platform->lastWindowListRoundTrips();
}
BENCHMARK(BM_WindowList)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_Pointer(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.platform) {
        state.SkipWithError("no test display");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(d.platform->pointer());
}
BENCHMARK(BM_Pointer)->Unit(benchmark::kMicrosecond);

} // namespace
