#include "app/AppController.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/AboutDialog.h"
#include "app/CatHeader.h"
#include "app/CatPanel.h"
#include "app/DevWindows.h"
#include "app/MainWindow.h"
#include "app/PanelPlacement.h"
#include "app/QtContextMenu.h"
#include "app/StatusItem.h"
#include "app/StoreBridge.h"
#include "app/TrayIcon.h"
#include "app/WindowNavigation.h"
#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "devtools/DebugChannel.h"
#include "devtools/DebugHooks.h"
#include "model/GameStore.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/X11Platform.h"
#include "render/gpu/PortraitRequest.h"
#include "world/World.h"

namespace {

// Brings a window of ours to the front and gives it the keyboard, also past a window manager
// that holds back windows of programs the user is not working in. A window just mapped may not
// be managed yet: it is asked for once more shortly after.
void activate(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
    if (window.windowType() == Qt::Popup) return;  // not managed: it grabs the keyboard itself
    platform::requestActiveWindow(static_cast<std::uint32_t>(window.winId()));
    QTimer::singleShot(250, &window, [w = QPointer<QWidget>(&window)] {
        if (w && w->isVisible() && !w->isActiveWindow()) platform::requestActiveWindow(static_cast<std::uint32_t>(w->winId()));
    });
}

}  // namespace

AppController::AppController(std::unique_ptr<GameStore> store, platform::Platform& desktop,
                             StatusItemMaker makeStatusItem)
    : store_(std::move(store)), makeStatusItem_(std::move(makeStatusItem)) {
    keyboardModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    world_ = std::make_unique<World>(*store_, desktop);
    world_->makeContextMenu = [](World& w) { return std::make_unique<QtContextMenu>(w); };
    bridge_ = std::make_unique<StoreBridge>(*store_);
    navigation_ = std::make_unique<WindowNavigation>();
    iconPortrait_ = std::make_unique<PortraitRequest>([this](const ImageRef& portrait) { showIcon(portrait); },
                                                      PortraitRequest::Order::first);
    inactiveTimer_ = new QTimer(this);
    inactiveTimer_->setSingleShot(true);
    inactiveTimer_->setInterval(inactiveDelay);
    connect(inactiveTimer_, &QTimer::timeout, this, [this] {
        if (appState_ != Qt::ApplicationActive) resignActive();
    });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppController::applicationStateChanged);
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { world_->stop(); });
    }
}

AppController::~AppController() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    iconPortrait_.reset();
    // Widgets waiting on deleteLater are never deleted once the loop has ended: delete them here,
    // while the store and the world they read still exist.
    delete window_.data();
    delete panel_.data();
    delete about_.data();
    statusMenu_.reset();
    statusItem_.reset();
    world_->showPanel = nullptr;
    world_->stateChanged = nullptr;
    bridge_.reset();
    channel_.reset();
    world_.reset();
    store_.reset();
}

CatPanel* AppController::panel() const { return panel_.data(); }
MainWindow* AppController::window() const { return window_.data(); }
AboutDialog* AppController::about() const { return about_.data(); }

void AppController::launch(const LaunchPlan& plan) {
    if (launched_) return;
    if (DebugHooks::enabled) store_->mutate([](GameState& s) { s.settings.soundOn = false; });

    QPointer<AppController> self(this);
    world_->showPanel = [self] {
        if (self) self->showWindow();
    };
    world_->stateChanged = [self] {
        if (self) self->refreshIcon();
    };

    statusItem_ = makeStatusItem_();
    makeStatusMenu();
    statusItem_->setMenu(statusMenu_.get());
    connect(statusItem_.get(), &StatusItem::activated, this, &AppController::activated);
    // The item is never shown empty: the paw stands in until the face's portrait is drawn.
    showIcon(nullptr);
    refreshIcon();
    statusItem_->show();

    world_->start();
    world_->applySettings();
    DebugHooks::Hooks hooks;
    hooks.showPanel = [self] {
        if (self) self->showPanel();
    };
    hooks.showWindow = [self](const std::string& page) {
        if (self) self->showWindow(fromRaw<WindowPage>(page));
    };
    hooks.quit = [] { QCoreApplication::quit(); };
    platform::Platform* desktop = &world_->desktop;
    hooks.windows = std::make_shared<DevWindows>([desktop] {
        if (auto* x11 = dynamic_cast<platform::X11Platform*>(desktop)) return x11->mapping();
        // Elsewhere (the simulated desktop of tests) one pixel is a point on the primary screen.
        platform::PixelMapping plain;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->geometry();
            plain.primary = Rect{static_cast<double>(g.x()), static_cast<double>(g.y()), static_cast<double>(g.width()),
                                 static_cast<double>(g.height())};
        }
        return plain;
    });
    channel_ = DebugHooks::install(*world_, store_->url().parent_path(), std::move(hooks));

    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    launched_ = true;

    // Without a tray the window is the only way in, so it opens whatever the settings say.
    const bool wanted = store_->state().settings.openWindowAtLaunch || !statusItem_->trayAvailable();
    if (reopenPending_ || (wanted && !plan.autostart && !DebugHooks::enabled)) showWindow();
    reopenPending_ = false;
}

void AppController::reopen() {
    if (!launched_) {
        reopenPending_ = true;
        return;
    }
    showWindow();
}

// --- tray icon, panel and status menu -------------------------------------------------------

void AppController::refreshIcon() {
    if (!statusItem_) return;
    updateMenuFlags();
    const GameState& state = store_->state();
    QString tip = CatHeader::nameOf(state);
    if (const auto& error = store_->saveError()) tip += QStringLiteral("\nNot saved: ") + QString::fromStdString(*error);
    if (tip != lastToolTip_) {
        lastToolTip_ = tip;
        statusItem_->setToolTip(tip);
    }

    const bool here = world_->actor != nullptr;
    std::string key;
    if (state.cat) {
        const Cat& cat = *state.cat;
        const std::size_t coat = cat.dna.coat ? std::hash<CatCoat>{}(*cat.dna.coat) : 0;
        key = cat.id.text() + (here ? "|true|" : "|false|") + std::to_string(coat);
    } else {
        key = here ? "-|true|0" : "-|false|0";
    }
    if (key == lastIconKey_) return;
    // Kept before the portrait is asked for: a portrait that fails is not asked for again until
    // the key changes. Until a portrait not yet drawn comes, the tray keeps the icon it shows.
    lastIconKey_ = key;
    iconPortrait_->ask(state.cat ? std::optional<DNA>(state.cat->dna) : std::nullopt, 66);
}

double AppController::currentIconOpacity() const {
    return store_->state().cat && !world_->actor ? 0.45 : 1.0;
}

void AppController::showIcon(const ImageRef& portrait) {
    if (!statusItem_) return;
    iconOpacity_ = currentIconOpacity();
    if (portrait) {
        statusItem_->setIcon(TrayIcon::fromPortrait(*portrait, iconOpacity_));
    } else {
        statusItem_->setIcon(TrayIcon::paw(iconOpacity_));
    }
}

void AppController::activated(QSystemTrayIcon::ActivationReason reason) {
    // XEmbed also reports the second press of a double click as a click of its own.
    if (reason != QSystemTrayIcon::Trigger) return;
    if (keyboardModifiers && (keyboardModifiers() & Qt::ControlModifier)) {
        showStatusMenu();
        return;
    }
    if (panel_ && panel_->isVisible()) {
        closePanel();
        return;
    }
    if (panelClosedAt_ && clock() - *panelClosedAt_ < reopenGuard) return;
    showPanel();
}

void AppController::showPanel() {
    if (!statusItem_) return;
    if (panel_) {
        activate(*panel_);
        return;
    }
    auto* panel = new CatPanel(*bridge_, *world_);
    panel_ = panel;
    connect(panel, &CatPanel::closed, this, &AppController::panelClosed);
    panel->adjustSize();
    panel->move(PanelPlacement::place(statusItem_->anchor(), panel->size(), PanelPlacement::currentScreens()));
    activate(*panel);
}

void AppController::closePanel() {
    if (panel_) panel_->close();
}

void AppController::panelClosed() {
    panelClosedAt_ = clock();
    // Possibly from inside one of the panel's own buttons.
    if (panel_) panel_->deleteLater();
    panel_ = nullptr;
    store_->save();
}

void AppController::makeStatusMenu() {
    statusMenu_ = std::make_unique<QMenu>();
    QMenu& menu = *statusMenu_;
    connect(menu.addAction(QStringLiteral("Open Mewbarrow")), &QAction::triggered, this, [this] { openWindow(); });
    menu.addSeparator();
    callAction_ = menu.addAction(QStringLiteral("Call It Over"));
    connect(callAction_, &QAction::triggered, this, &AppController::callCat);
    napAction_ = menu.addAction(QStringLiteral("Suggest a Nap"));
    connect(napAction_, &QAction::triggered, this, &AppController::napCat);
    outAction_ = menu.addAction(QStringLiteral("Let It Go Out"));
    connect(outAction_, &QAction::triggered, this, &AppController::sendCatOut);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("About Mewbarrow")), &QAction::triggered, this, &AppController::showAbout);
    QAction* quit = menu.addAction(QStringLiteral("Quit Mewbarrow"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        closePanel();
        updateMenuFlags();
    });
    updateMenuFlags();
}

void AppController::updateMenuFlags() {
    if (!statusMenu_) return;
    const bool hasCat = store_->state().cat.has_value();
    const bool here = world_->actor != nullptr;
    callAction_->setEnabled(hasCat);
    napAction_->setEnabled(here);
    outAction_->setEnabled(here);
}

void AppController::showStatusMenu() {
    if (!statusMenu_ || !statusItem_) return;
    closePanel();
    updateMenuFlags();
    const QRect anchor = statusItem_->anchor();
    statusMenu_->popup(QPoint(anchor.left(), anchor.bottom() + 1));
}

// --- main window and About ------------------------------------------------------------------

void AppController::showWindow(std::optional<WindowPage> page) {
    closePanel();
    if (page) navigation_->setPage(*page);
    if (!window_) {
        auto* window = new MainWindow(*this, *bridge_, *world_, *navigation_);
        window_ = window;
        connect(window, &MainWindow::closing, this, &AppController::windowClosing);
    }
    activate(*window_);
}

void AppController::windowClosing() {
    store_->save();
    if (window_) window_->deleteLater();
    window_ = nullptr;
}

void AppController::showAbout() {
    closePanel();
    if (!about_) {
        about_ = new AboutDialog;
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    activate(*about_);
}

// --- actions --------------------------------------------------------------------------------

void AppController::callCat() { world_->call(); }

void AppController::napCat() { world_->suggestNap(); }

void AppController::sendCatOut() {
    // Held across the calls: ending the running behaviour may end the visit.
    const std::shared_ptr<CatActor> cat = world_->actor;
    if (!cat) return;
    if (cat->behavior && cat->behavior->kind() == Behavior::Kind::leave) return;
    cat->stopBehavior();
    cat->run(std::make_shared<LeaveB>(false));
}

// --- focus and keys -------------------------------------------------------------------------

void AppController::applicationStateChanged(Qt::ApplicationState state) {
    appState_ = state;
    // Focus passing between our own windows goes through inactive for a moment.
    if (state == Qt::ApplicationActive)
        inactiveTimer_->stop();
    else if (!inactiveTimer_->isActive())
        inactiveTimer_->start();
}

void AppController::resignActive() {
    world_->placing.reset();
    world_->syncLive();
    world_->cursorToy.reset();
    world_->syncLive();
}

bool AppController::eventFilter(QObject* watched, QEvent* event) {
    // A key the focused widget leaves is offered to each of its parents: act on it once, as
    // it reaches the window.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        return world_->escape();
    }
    return QObject::eventFilter(watched, event);
}
