#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/LaunchPlan.h"
#include "app/WindowPage.h"
#include "platform/ImageRef.h"

class AboutDialog;
class CatPanel;
class DebugChannel;
class GameStore;
class MainWindow;
class PortraitRequest;
class QAction;
class QMenu;
class QTimer;
class StatusItem;
class StoreBridge;
class World;
class WindowNavigation;
namespace platform {
class Platform;
}

// The application: owns the store and the world for the life of the process, puts the cat's
// face in the tray with its panel and menu, opens the main window and About, sends Esc to the
// world and cancels a placement when the user switches to another program. Every callback it
// hands out holds it weakly.
class AppController : public QObject {
    Q_OBJECT
public:
    using StatusItemMaker = std::function<std::unique_ptr<StatusItem>()>;
    using Clock = std::chrono::steady_clock;

    // Makes the world with the store; nothing is shown until launch().
    AppController(std::unique_ptr<GameStore> store, platform::Platform& desktop, StatusItemMaker makeStatusItem);
    // Windows first, then the bridge, the world and last the store that they all read.
    ~AppController() override;

    // Once the event loop runs: the tray item and its icon, the world started with its
    // settings, the Esc filter, and the main window when it should open at launch.
    void launch(const LaunchPlan& plan);
    bool launched() const { return launched_; }
    // A second launch asked for the window; after launch() when it came before.
    void reopen();

    void showPanel();
    void closePanel();
    // A click on the tray icon.
    void activated(QSystemTrayIcon::ActivationReason reason);
    void showWindow(std::optional<WindowPage> page = std::nullopt);
    void showStatusMenu();
    void showAbout();
    // The tray icon and tool tip from the cat; called by the world every second and when the
    // cat comes or goes.
    void refreshIcon();

    // The menus' actions.
    void openWindow() { showWindow(); }
    void openSettings() { showWindow(WindowPage::settings); }
    void callCat();
    void napCat();
    // The cat walks off, unless it is already leaving or not here.
    void sendCatOut();

    // The application became inactive or active again.
    void applicationStateChanged(Qt::ApplicationState state);

    GameStore& store() const { return *store_; }
    World& world() const { return *world_; }
    StoreBridge& bridge() const { return *bridge_; }
    WindowNavigation& navigation() const { return *navigation_; }
    StatusItem* statusItem() const { return statusItem_.get(); }
    CatPanel* panel() const;
    MainWindow* window() const;
    AboutDialog* about() const;
    QMenu* statusMenu() const { return statusMenu_.get(); }

    // The status image's key ("id|here|coat hash") last drawn and the opacity it was drawn at.
    const std::string& lastIconKey() const { return lastIconKey_; }
    double iconOpacity() const { return iconOpacity_; }

    // A click on the icon this soon after the panel closed is the click that closed it.
    static constexpr std::chrono::milliseconds reopenGuard{400};
    // How long the application must stay inactive before a placement is cancelled.
    static constexpr std::chrono::milliseconds inactiveDelay{150};

    // Injected for tests: the clock of the reopen guard and the modifier keys held now.
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeStatusMenu();
    void updateMenuFlags();
    // The cat's face, or the paw for none, in the tray.
    void showIcon(const ImageRef& portrait);
    // Full while the cat is on the desktop or there is none yet, dimmed while it is away.
    double currentIconOpacity() const;
    void panelClosed();
    void windowClosing();
    void resignActive();

    std::unique_ptr<GameStore> store_;
    std::unique_ptr<World> world_;
    std::unique_ptr<DebugChannel> channel_;  // polls the world: goes before it
    std::unique_ptr<StoreBridge> bridge_;
    std::unique_ptr<WindowNavigation> navigation_;
    std::unique_ptr<StatusItem> statusItem_;
    QPointer<CatPanel> panel_;
    QPointer<MainWindow> window_;
    QPointer<AboutDialog> about_;
    std::unique_ptr<QMenu> statusMenu_;
    QAction* callAction_ = nullptr;
    QAction* napAction_ = nullptr;
    QAction* outAction_ = nullptr;
    QTimer* inactiveTimer_ = nullptr;

    StatusItemMaker makeStatusItem_;
    std::unique_ptr<PortraitRequest> iconPortrait_;
    std::string lastIconKey_;
    double iconOpacity_ = 1.0;
    QString lastToolTip_;
    std::optional<Clock::time_point> panelClosedAt_;
    Qt::ApplicationState appState_ = Qt::ApplicationActive;
    bool launched_ = false;
    bool reopenPending_ = false;
};
