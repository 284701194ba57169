#pragma once

#include <QMainWindow>

class AppController;
class StoreBridge;
class World;
class WindowNavigation;

// The main window's frame: title, size, where it opens and how it closes. An ordinary
// top-level window, with a taskbar entry while it is open; closing it never quits the program.
// Its frame is remembered in the user's configuration and put back when it opens again.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppController& controller, StoreBridge& bridge, World& world, WindowNavigation& navigation);

    static constexpr QSize openingSize{920, 640};
    static constexpr QSize smallestSize{720, 500};

signals:
    // The window is closing: its frame is stored; the controller saves and lets it go.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the window shows, built once with the window.
    QWidget* makeContent();
    void restoreFrame();

    AppController& controller_;
    StoreBridge& bridge_;
    World& world_;
    WindowNavigation& navigation_;
};
