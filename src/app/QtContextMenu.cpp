#include "app/QtContextMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QString>

namespace {

void fill(QMenu& menu, const std::vector<ContextMenu::Entry>& entries) {
    for (const ContextMenu::Entry& e : entries) {
        const QString title = QString::fromStdString(e.title);
        if (e.isSeparator()) {
            menu.addSeparator();
        } else if (!e.children.empty()) {
            fill(*menu.addMenu(title), e.children);
        } else if (e.action) {
            // A copy: the entries are gone by the time the user chooses.
            QObject::connect(menu.addAction(title), &QAction::triggered, [action = e.action] { action(); });
        }
    }
}

}  // namespace

QtContextMenu::QtContextMenu(World& world) : ContextMenu(world) {}

QtContextMenu::~QtContextMenu() { delete menu.data(); }

void QtContextMenu::popUp(const std::vector<Entry>& entries) {
    // The last menu may still be on its way out of one of its own handlers.
    if (menu) menu->deleteLater();
    menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fill(*menu, entries);
    menu->popup(QCursor::pos());
}
