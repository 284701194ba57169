/*
 * Opens the window centred on the primary screen, then puts back the frame stored under
 * mainWindow/frame in the user's QSettings while that frame still meets some screen, and stores
 * the frame again each time the window closes.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {

constexpr const char* frameKey = "mainWindow/frame";

QSettings settings() { return QSettings(QStringLiteral("Mewbarrow"), QStringLiteral("Mewbarrow")); }

}  // namespace

MainWindow::MainWindow(AppController& controller, StoreBridge& bridge, World& world, WindowNavigation& navigation)
    : controller_(controller), bridge_(bridge), world_(world), navigation_(navigation) {
    setWindowTitle(QStringLiteral("Mewbarrow"));
    setMinimumSize(smallestSize);
    resize(openingSize);
    setCentralWidget(makeContent());
    restoreFrame();
}

void MainWindow::restoreFrame() {
    // Centring comes first, so a missing, unreadable or off-screen saved frame leaves the window
    // centred.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(primary->availableGeometry().center());
        move(frame.topLeft());
    }
    const QByteArray saved = settings().value(frameKey).toByteArray();
    if (saved.isEmpty()) return;
    // The centred size and position are kept to return to if the restored frame meets no screen.
    const QRect centred = geometry();
    const QPoint position = pos();
    if (!restoreGeometry(saved)) return;
    // A frame remembered on a screen that is gone is not used.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frameGeometry())) return;
    resize(centred.size());
    move(position);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Stored before the close is accepted and before closing is emitted.
    settings().setValue(frameKey, saveGeometry());
    event->accept();
    emit closing();
}
