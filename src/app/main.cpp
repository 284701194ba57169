#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppController.h"
#include "app/InstanceClaim.h"
#include "app/LaunchPlan.h"
#include "app/QuitOnSignals.h"
#include "app/ReopenChannel.h"
#include "app/TrayStatusItem.h"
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

int main(int argc, char** argv) {
    // A developer mode runs before anything else exists: no display, no data folder, no save.
    // The arguments are kept before QApplication takes its own options out of argv.
    const std::vector<std::string> arguments(argv, argv + argc);
    const DevModes::Choice devChoice = DevModes::choose(arguments);
    if (devChoice.mode != DevModes::Mode::none) {
        DevModes::run(devChoice, arguments);
        // The render thread is joined here, never by an exit while it runs.
        if (DevModes::usesRenderer(devChoice.mode)) CatRenderer::shared().shutdown();
        return 0;
    }

    const LaunchPlan plan = parseLaunch(arguments);
    if (plan.profileRefused) {
        std::cerr << "Mewbarrow: invalid profile name; use letters, digits, '_' or '-', at most 64.\n";
        return 2;
    }
    if (plan.profile) {
        GameStore::setProfile(*plan.profile);
        DebugHooks::enabled = true;
    }
    if (!platform::X11Session::prepare(std::cerr)) return 1;
    if (!platform::X11Session::displayAnswers(platform::X11Session::displayName(argc, argv), std::cerr)) return 1;

    // From here a quit signal waits for the event loop: a Ctrl+C during start-up still saves.
    QuitOnSignals quitSignals;
    if (!quitSignals.install()) std::cerr << "Mewbarrow: cannot catch quit signals; Ctrl+C will not save.\n";

    const std::filesystem::path folder = GameStore::dataFolder();
    // A copy already running for this folder: a login start leaves it be, a user's start brings
    // its window forward, and a start while it quits waits for its lock and runs.
    const InstanceClaim claim = InstanceClaim::make(folder, plan.autostart);
    switch (claim.outcome) {
        case InstanceClaim::Outcome::run: break;
        case InstanceClaim::Outcome::handedOver:
        case InstanceClaim::Outcome::leftAlone: return 0;
        case InstanceClaim::Outcome::alreadyRunning:
            std::cerr << "Mewbarrow is already running for " << folder.string() << ".\n";
            return 1;
        case InstanceClaim::Outcome::folderUnusable:
            std::cerr << "Mewbarrow: cannot use the data folder " << folder.string() << ": "
                      << std::strerror(claim.error) << ".\n";
            return 1;
    }

    OpenALBackend::quietLibraries();  // sets a variable: before any other thread starts
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mewbarrow"));
    QApplication::setApplicationVersion(QStringLiteral(MEWBARROW_VERSION));
    // The program lives in the tray: closing its last window, or rebuilding the overlay panels,
    // must not quit.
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
    // first portrait or the world's start. Without a GPU nothing is drawn and the rest runs on.
    CatRenderer::install(std::make_unique<GpuCatRenderer>());

    {
        auto store = std::make_unique<GameStore>();
        if (devChoice.demo) DemoSeed::seed(*store, devChoice.demoTrust);
        AppController controller(std::move(store), *desktop, [] { return std::make_unique<TrayStatusItem>(); });
        // Without the channel (a folder path too long for a socket) the program runs on, and a
        // second launch says that this one is running.
        const std::unique_ptr<ReopenChannel> reopen = ReopenChannel::listen(folder, [&controller] { controller.reopen(); });
        // A quit signal ends the event loop a turn or two later; the channel stops answering at
        // once, so that no launch in between is told that this copy runs on. A launch that gets
        // no answer waits for the lock instead.
        if (reopen && quitNotifier)
            QObject::connect(quitNotifier.get(), &QSocketNotifier::activated, reopen.get(), [&reopen] { reopen->close(); });
        QTimer::singleShot(0, &controller, [&controller, plan] { controller.launch(plan); });
        app.exec();
        if (reopen) reopen->close();
        controller.world().stop();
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
