/*
 * Builds the main window's menu bar from the controller's Actions, each item a QAction with an
 * optional Ctrl shortcut whose triggered signal calls a stored function. The Edit items look up
 * the focused QLineEdit when chosen, and follow focus changes so that they are enabled only while
 * one has focus. The Go menu gives each page Ctrl and its position counted from 1.
 */
#include "app/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <vector>

#include "model/EnumNames.h"

namespace MainMenu {
namespace {

// An empty key sequence leaves the item without a shortcut, and an empty function makes the item
// do nothing, so any member of Actions may be left unset. The connection's context is the action
// itself, so it goes when the action does.
QAction* item(QMenu* menu, const QString& title, const QKeySequence& keys, std::function<void()> action) {
    QAction* a = menu->addAction(title);
    if (!keys.isEmpty()) a->setShortcut(keys);
    QObject::connect(a, &QAction::triggered, a, [action = std::move(action)] {
        if (action) action();
    });
    return a;
}

// The Edit items act on the focused text field and are enabled only while there is one.
void addEditMenu(QMenuBar* bar) {
    QMenu* menu = bar->addMenu("Edit");
    using Edit = void (*)(QLineEdit&);
    // Each entry's edit is a capture-less lambda turned into a plain function pointer, which is
    // copied into its item's handler, so the table is needed only while building.
    const struct {
        const char* title;
        QKeySequence keys;
        Edit edit;
        bool separatorBefore;
    } items[] = {
        {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), [](QLineEdit& f) { f.undo(); }, false},
        {"Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [](QLineEdit& f) { f.redo(); }, false},
        {"Cut", QKeySequence(Qt::CTRL | Qt::Key_X), [](QLineEdit& f) { f.cut(); }, true},
        {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [](QLineEdit& f) { f.copy(); }, false},
        {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [](QLineEdit& f) { f.paste(); }, false},
        {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A), [](QLineEdit& f) { f.selectAll(); }, false},
    };
    // Shared because the follow function below is connected twice; the list lives as long as
    // either connection, not just this call.
    auto actions = std::make_shared<std::vector<QAction*>>();
    for (const auto& entry : items) {
        if (entry.separatorBefore) menu->addSeparator();
        const Edit edit = entry.edit;
        actions->push_back(item(menu, entry.title, entry.keys, [edit] {
            // The field is looked up when the item is chosen, so it acts on whatever field has
            // focus then.
            if (QLineEdit* field = focusedField()) edit(*field);
        }));
    }
    auto follow = [actions] {
        const bool enabled = focusedField() != nullptr;
        for (QAction* a : *actions) a->setEnabled(enabled);
    };
    // Run once so the items start in the right state before any focus change; aboutToShow checks
    // again each time the menu opens.
    follow();
    QObject::connect(qApp, &QApplication::focusChanged, menu, follow);
    QObject::connect(menu, &QMenu::aboutToShow, menu, follow);
}

}  // namespace

// focusWidget may be any widget; qobject_cast gives null unless it is a QLineEdit, so a focused
// button, for one, disables the Edit items.
QLineEdit* focusedField() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

QMenuBar* install(QMainWindow& window, Actions actions) {
    auto* bar = new QMenuBar(&window);
    QMainWindow* target = &window;

    QMenu* app = bar->addMenu("Mewbarrow");
    item(app, "About Mewbarrow", {}, actions.showAbout);
    app->addSeparator();
    item(app, "Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma),
         [show = actions.showWindow] { if (show) show(WindowPage::settings); });
    app->addSeparator();
    item(app, "Hide Mewbarrow", QKeySequence(Qt::CTRL | Qt::Key_H), actions.hide);
    app->addSeparator();
    // The world saves as it stops, on aboutToQuit.
    item(app, "Quit Mewbarrow", QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QCoreApplication::quit(); });

    addEditMenu(bar);

    QMenu* cat = bar->addMenu("Cat");
    item(cat, "Call It Over", QKeySequence(Qt::CTRL | Qt::Key_K), actions.callCat);
    item(cat, "Suggest a Nap", QKeySequence(Qt::CTRL | Qt::Key_N), actions.napCat);
    item(cat, "Let It Go Out", QKeySequence(Qt::CTRL | Qt::Key_L), actions.sendCatOut);

    QMenu* go = bar->addMenu("Go");
    for (const WindowPage page : allCases<WindowPage>()) {
        // The shortcut digit is the page's index plus one: the page at index 2 gets Qt::Key_0 + 3,
        // that is Ctrl+3.
        const int digit = WindowPages::index(page) + 1;
        item(go, QString::fromUtf8(WindowPages::title(page)), QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit)),
             [show = actions.showWindow, page] { if (show) show(page); });
    }

    QMenu* windowMenu = bar->addMenu("Window");
    item(windowMenu, "Minimize", QKeySequence(Qt::CTRL | Qt::Key_M), [target] { target->showMinimized(); });
    item(windowMenu, "Close", QKeySequence(Qt::CTRL | Qt::Key_W), [target] { target->close(); });

    // The window takes the bar as its menu bar, and with it the menus and actions built above.
    window.setMenuBar(bar);
    return bar;
}

}  // namespace MainMenu
