#include <QApplication>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/InstanceLock.h"
#include "app/QtContextMenu.h"
#include "app/QuitOnSignals.h"
#include "devtools/DebugHooks.h"
#include "devtools/DemoSeed.h"
#include "devtools/DevModes.h"
#include "model/GameStore.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"
#include "render/gpu/GpuCatRenderer.h"
#include "sound/OpenALBackend.h"
#include "sound/Sound.h"
#include "world/World.h"

namespace {

// `--profile NAME` switches the data folder to "Mewbarrow-NAME" and turns the developer
// channel on. Anything else on the command line is ignored for now. False: refused.
bool applyProfile(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--profile") continue;
        if (i + 1 >= argc) {
            std::cerr << "Mewbarrow: --profile needs a name (letters, digits, '_' or '-', at most 64).\n";
            return false;
        }
        if (!GameStore::setProfile(argv[i + 1])) {
            std::cerr << "Mewbarrow: invalid profile name; use letters, digits, '_' or '-', at most 64.\n";
            return false;
        }
        DebugHooks::enabled = true;
        ++i;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A developer mode runs before anything else exists: no display, no data folder, no save.
    const std::vector<std::string> args(argv, argv + argc);
    const DevModes::Choice devChoice = DevModes::choose(args);
    if (devChoice.mode != DevModes::Mode::none) {
        DevModes::run(devChoice, args);
        // The render thread is joined here, never by an exit while it runs.
        if (DevModes::usesRenderer(devChoice.mode)) CatRenderer::shared().shutdown();
        return 0;
    }

    if (!applyProfile(argc, argv)) return 2;
    if (!platform::X11Session::prepare(std::cerr)) return 1;
    if (!platform::X11Session::displayAnswers(platform::X11Session::displayName(argc, argv), std::cerr)) return 1;

    // From here a quit signal waits for the event loop: a Ctrl+C during start-up still saves.
    QuitOnSignals quitSignals;
    if (!quitSignals.install()) std::cerr << "Mewbarrow: cannot catch quit signals; Ctrl+C will not save.\n";

    const InstanceLock::Taken lock = InstanceLock::take(GameStore::dataFolder());
    if (lock.heldElsewhere()) {
        std::cerr << "Mewbarrow is already running for " << GameStore::dataFolder().string() << ".\n";
        return 1;
    }
    if (!lock.lock) {
        std::cerr << "Mewbarrow: cannot use the data folder " << GameStore::dataFolder().string() << ": "
                  << std::strerror(lock.error) << ".\n";
        return 1;
    }

    OpenALBackend::quietLibraries();  // sets a variable: before any other thread starts
    QApplication app(argc, argv);
    // Rebuilding the overlay panels closes every window for a moment; that must not quit.
    app.setQuitOnLastWindowClosed(false);
    const std::unique_ptr<QSocketNotifier> quitNotifier = quitSignals.listen();

    std::unique_ptr<platform::X11Platform> desktop = platform::X11Platform::create();
    if (!desktop) {
        std::cerr << "Mewbarrow: no X server answers on DISPLAY.\n";
        return 1;
    }
    platform::X11Platform* clock = desktop.get();
    Sound::install(std::make_unique<Sound>(OpenALBackend::defaultOutput, [clock] { return clock->mediaTime(); }));
    // The cat drawn with OpenGL: the context is made here, the shaders and the mesh by the
    // world's start. Without a GPU nothing is drawn and the rest runs on.
    CatRenderer::install(std::make_unique<GpuCatRenderer>());

    {
        GameStore store;
        if (devChoice.demo) DemoSeed::seed(store, devChoice.demoTrust);
        World world(store, *desktop);
        world.makeContextMenu = [](World& w) { return std::make_unique<QtContextMenu>(w); };
        world.start();
        world.applySettings();

        QObject::connect(&app, &QCoreApplication::aboutToQuit, [&world] { world.stop(); });
        app.exec();
        world.stop();
    }
    if (DebugHooks::enabled) {
        const std::string report = CatRenderer::shared().liveReport();
        if (!report.empty()) std::cerr << report << "\n";
    }
    // The renderer's thread must be joined before static destruction.
    CatRenderer::shared().shutdown();
    // The engine's clock reads the desktop: close the output before the desktop goes.
    Sound::install(nullptr);
    return 0;
}
