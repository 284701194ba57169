#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSlider>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FixedRenderer.h"
#include "OffscreenWidgets.h"
#include "app/AppController.h"
#include "app/CatPanel.h"
#include "app/LooksPage.h"
#include "app/MainWindow.h"
#include "app/ObjectsPage.h"
#include "app/Pages.h"
#include "app/SettingsPage.h"
#include "app/SliderScale.h"
#include "app/WindowContent.h"
#include "app/WindowNavigation.h"
#include "app/StatusItem.h"
#include "app/StoreBridge.h"
#include "model/DeskObject.h"
#include "model/Find.h"
#include "model/GameStore.h"
#include "model/SeededRNG.h"
#include "platform/sim/SimPlatform.h"
#include "render/gpu/CatPreview.h"
#include "sound/Sound.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// The fixed renderer that also answers portraits with one finished image of the asked size.
class PortraitRenderer : public FixedRenderer {
public:
    Targets targetsFor(int size) override {
        auto targets = std::make_shared<CatRenderTargets>();
        targets->size = size;
        return targets;
    }
    ImageRef renderNow(const CatDrawRequest& request, const std::optional<CatSkeleton>&, const Targets&) override {
        auto portrait = std::make_shared<QImage>(request.size, request.size, QImage::Format_ARGB32_Premultiplied);
        portrait->fill(QColor(230, 140, 50));
        return portrait;
    }
};

class SilentItem final : public StatusItem {
public:
    bool trayAvailable() const override { return true; }
    void show() override {}
    void setIcon(const QIcon& value) override { icon = value; }
    void setToolTip(const QString& value) override { tip = value; }
    void setMenu(QMenu*) override {}
    QRect anchor() const override { return QRect(600, 0, 22, 22); }
    QIcon icon;
    QString tip;
};

// A launched controller on the simulated desktop with a named cat on screen, its portraits in
// the cache.
struct Scene {
    Scene() {
        ensureOffscreenWidgets();
        char pattern[] = "/tmp/mewbarrow-bench-app-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        Sound::install(std::make_unique<Sound>(nullptr, [] { return 0.0; }));
        previous = CatRenderer::install(std::make_unique<PortraitRenderer>());
        auto store = std::make_unique<GameStore>(root / "save.json");
        store->mutate([](GameState& s) {
            Cat cat;
            cat.id = Uuid::random();
            cat.name = "Biscuit";
            SeededRNG rng(7);
            cat.dna = DNA::stray(rng);
            cat.trust = 40;
            s.cat = cat;
        });
        controller = std::make_unique<AppController>(std::move(store), sim, [] { return std::make_unique<SilentItem>(); });
        LaunchPlan plan;
        plan.autostart = true;
        controller->launch(plan);
        controller->world().returnAt = 0;
        sim.advance(1.5);
        QCoreApplication::processEvents();
    }
    ~Scene() {
        controller.reset();
        CatPreview::clearCache();
        CatRenderer::install(std::move(previous));
        Sound::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    platform::SimPlatform sim;
    std::unique_ptr<CatRenderer> previous;
    std::unique_ptr<AppController> controller;
};

// The world calls it every second; the key is unchanged almost always.
void BM_RefreshIconUnchanged(benchmark::State& state) {
    Scene scene;
    scene.controller->refreshIcon();
    for (auto _ : state) scene.controller->refreshIcon();
}
BENCHMARK(BM_RefreshIconUnchanged);

// A click on the icon: the panel built, laid out and painted once; portraits cached.
void BM_OpenPanel(benchmark::State& state) {
    Scene scene;
    QImage canvas(CatPanel::panelWidth, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        CatPanel panel(scene.controller->bridge(), scene.controller->world());
        panel.adjustSize();
        panel.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_OpenPanel)->Unit(benchmark::kMillisecond);

// What one coalesced store change costs an open panel when nothing it shows changed.
void BM_PanelRefreshUnchanged(benchmark::State& state) {
    Scene scene;
    CatPanel panel(scene.controller->bridge(), scene.controller->world());
    panel.adjustSize();
    for (auto _ : state) emit scene.controller->bridge().changed();
}
BENCHMARK(BM_PanelRefreshUnchanged);

// A thousand store notifications in one turn of the loop, and the one changed() that follows.
void BM_ThousandNotifications(benchmark::State& state) {
    Scene scene;
    GameStore& store = scene.controller->store();
    int changes = 0;
    QObject::connect(&scene.controller->bridge(), &StoreBridge::changed, [&] { ++changes; });
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) store.mutate([i](GameState& s) { s.findsToday = i; });
        QCoreApplication::sendPostedEvents();
    }
    state.counters["changes_per_turn"] = double(changes) / double(state.iterations());
}
BENCHMARK(BM_ThousandNotifications)->Unit(benchmark::kMicrosecond);

// The main window on the page it was last closed on, built, laid out and painted once.
void BM_OpenWindowOnHome(benchmark::State& state) {
    Scene scene;
    AppController& controller = *scene.controller;
    for (auto _ : state) {
        controller.showWindow(WindowPage::home);
        MainWindow* window = controller.window();
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowOnHome)->Unit(benchmark::kMillisecond);

// From the food page to home: the old page deleted, the home page built, laid out and painted.
void BM_SwitchToHomePage(benchmark::State& state) {
    Scene scene;
    AppController& controller = *scene.controller;
    controller.showWindow(WindowPage::food);
    MainWindow* window = controller.window();
    auto* content = dynamic_cast<WindowContent*>(window->centralWidget());
    QImage canvas(window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        controller.navigation().setPage(WindowPage::home);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        content->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
        state.PauseTiming();
        controller.navigation().setPage(WindowPage::food);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    window->close();
}
BENCHMARK(BM_SwitchToHomePage)->Unit(benchmark::kMillisecond);

// What one coalesced store change costs the window open on the home page (its header, quick
// actions, cards and bars) when nothing it shows changed.
void BM_HomeRefreshUnchanged(benchmark::State& state) {
    Scene scene;
    AppController& controller = *scene.controller;
    controller.showWindow(WindowPage::home);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) emit controller.bridge().changed();
    controller.window()->close();
}
BENCHMARK(BM_HomeRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// From the home page to the food page: the old page deleted, the twelve food cards built, laid
// out and painted once, their emoji already cached. BM_SwitchToHomePage is the baseline.
void BM_SwitchToFoodPage(benchmark::State& state) {
    Scene scene;
    AppController& controller = *scene.controller;
    controller.showWindow(WindowPage::food);
    MainWindow* window = controller.window();
    auto* content = dynamic_cast<WindowContent*>(window->centralWidget());
    QImage canvas(window->size(), QImage::Format_ARGB32_Premultiplied);
    content->render(&canvas);
    for (auto _ : state) {
        state.PauseTiming();
        controller.navigation().setPage(WindowPage::home);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
        controller.navigation().setPage(WindowPage::food);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        content->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    window->close();
}
BENCHMARK(BM_SwitchToFoodPage)->Unit(benchmark::kMillisecond);

// The rows of the objects page in the open window; -1 on any other page.
int objectRows(AppController& controller) {
    auto* content = dynamic_cast<WindowContent*>(controller.window()->centralWidget());
    auto* page = content ? dynamic_cast<ObjectsPage*>(content->page()) : nullptr;
    return page ? static_cast<int>(page->rows().size()) : -1;
}

// The objects page with three objects out, as a store change that leaves them alone reaches
// it: no row is made again. BM_HomeRefreshUnchanged is the baseline.
void BM_ObjectsRefreshUnchanged(benchmark::State& state) {
    Scene scene;
    AppController& controller = *scene.controller;
    for (const char* id : {"box", "bed", "mug"}) controller.world().place(*DeskObject::byID(id));
    controller.showWindow(WindowPage::objects);
    QCoreApplication::sendPostedEvents();
    if (objectRows(controller) != 3) state.SkipWithError("the objects page shows no three rows");
    for (auto _ : state) emit controller.bridge().changed();
    controller.window()->close();
}
BENCHMARK(BM_ObjectsRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// The objects page with three objects out as the change that one was put away arrives: the
// rows made again and the old ones deleted.
void BM_ObjectsRefreshAfterPutAway(benchmark::State& state) {
    Scene scene;
    AppController& controller = *scene.controller;
    World& world = controller.world();
    controller.showWindow(WindowPage::objects);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        state.PauseTiming();
        while (world.objects().size() < 3) world.place(*DeskObject::byID("box"));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        world.putAway(world.objects()[1]->deskObject()->placement);
        state.ResumeTiming();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (objectRows(controller) != 2) state.SkipWithError("the objects page kept the row put away");
    controller.window()->close();
}
BENCHMARK(BM_ObjectsRefreshAfterPutAway)->Unit(benchmark::kMicrosecond);

// The scene with ten desk objects out and a journal of `lines` lines over a few days.
void putOutObjectsAndLines(Scene& scene, int lines) {
    World& world = scene.controller->world();
    for (int i = 0; i < 10; ++i)
        world.place(DeskObject::all()[static_cast<std::size_t>(i) % DeskObject::all().size()], Point{100.0 + 120 * i, 300});
    scene.controller->store().mutate([lines](GameState& s) {
        s.journal.clear();
        for (int i = 0; i < lines; ++i)
            s.journal.push_back({Uuid::random(), Date{}, 1 + i / 10, "It sat on the windowsill and watched the rain for a while."});
        for (std::size_t i = 0; i < Find::all().size(); i += 3) s.shelf[Find::all()[i].id] = 1 + static_cast<std::int64_t>(i % 4);
    });
    QCoreApplication::sendPostedEvents();
}

// A page made for the window's page switch, laid out at the window's size and painted once.
// A page made and left to run `warmTurns` turns first has drawn the portraits it shows.
void buildPage(benchmark::State& state, WindowPage which, int lines, int warmTurns = 0) {
    Scene scene;
    putOutObjectsAndLines(scene, lines);
    AppController& controller = *scene.controller;
    const PageContext context{controller.bridge(), controller.world(), controller.navigation(), {}};
    QImage canvas(740, 620, QImage::Format_ARGB32_Premultiplied);
    if (warmTurns > 0) {
        std::unique_ptr<QWidget> warm(Pages::make(which, context));
        for (int i = 0; i < warmTurns; ++i) QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        std::unique_ptr<QWidget> page(Pages::make(which, context));
        page->resize(canvas.size());
        page->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_BuildSettingsPage(benchmark::State& state) { buildPage(state, WindowPage::settings, 0); }
BENCHMARK(BM_BuildSettingsPage)->Unit(benchmark::kMillisecond);

void BM_BuildShelfPage(benchmark::State& state) { buildPage(state, WindowPage::shelf, 0); }
BENCHMARK(BM_BuildShelfPage)->Unit(benchmark::kMillisecond);

void BM_BuildJournalPage80(benchmark::State& state) { buildPage(state, WindowPage::journal, 80); }
BENCHMARK(BM_BuildJournalPage80)->Unit(benchmark::kMillisecond);

// With its thirteen portraits in the caches: nothing is left to draw later.
void BM_BuildLooksPage(benchmark::State& state) { buildPage(state, WindowPage::looks, 0, 20); }
BENCHMARK(BM_BuildLooksPage)->Unit(benchmark::kMillisecond);

// One step of a "Size" drag with the settings page open over ten desk objects: the store
// change, the world applying the settings, and the one coalesced refresh of the window.
void BM_SizeStep(benchmark::State& state) {
    Scene scene;
    putOutObjectsAndLines(scene, 0);
    AppController& controller = *scene.controller;
    controller.showWindow(WindowPage::settings);
    QCoreApplication::sendPostedEvents();
    auto* page = dynamic_cast<SettingsPage*>(dynamic_cast<WindowContent*>(controller.window()->centralWidget())->page());
    QSlider* size = page->slider(&Settings::petScale);
    int position = 0;
    for (auto _ : state) {
        position = (position + 1) % SliderScale::steps;
        size->setValue(position);
        QCoreApplication::sendPostedEvents();
    }
    controller.window()->close();
}
BENCHMARK(BM_SizeStep)->Unit(benchmark::kMicrosecond);

// One step of a fur drag with the looks page open: the store change, the one coalesced refresh
// and the header asking the cache for its new portrait. The portrait's own draw comes in a
// later turn, which posted events alone never reach.
void BM_FurStep(benchmark::State& state) {
    Scene scene;
    AppController& controller = *scene.controller;
    controller.showWindow(WindowPage::looks);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    auto* page = dynamic_cast<LooksPage*>(dynamic_cast<WindowContent*>(controller.window()->centralWidget())->page());
    QSlider* fur = page->furSlider();
    int position = 0;
    for (auto _ : state) {
        position = (position + 1) % SliderScale::steps;
        fur->setValue(position);
        QCoreApplication::sendPostedEvents();
    }
    controller.window()->close();
}
BENCHMARK(BM_FurStep)->Unit(benchmark::kMicrosecond);

// A store change that adds no journal line, with the journal of 80 lines open.
void BM_JournalRefreshUnchanged(benchmark::State& state) {
    Scene scene;
    putOutObjectsAndLines(scene, 80);
    AppController& controller = *scene.controller;
    controller.showWindow(WindowPage::journal);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) emit controller.bridge().changed();
    controller.window()->close();
}
BENCHMARK(BM_JournalRefreshUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
