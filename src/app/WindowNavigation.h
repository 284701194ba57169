#pragma once

#include <QObject>

#include "app/WindowPage.h"

// The page the main window shows. The controller owns the one instance and keeps it while the
// window is closed, so a reopened window comes back on the page last shown.
class WindowNavigation : public QObject {
    Q_OBJECT
public:
    explicit WindowNavigation(QObject* parent = nullptr) : QObject(parent) {}

    WindowPage page() const { return page_; }
    // Emits pageChanged only when the page differs.
    void setPage(WindowPage page);

signals:
    void pageChanged(WindowPage page);

private:
    WindowPage page_ = WindowPage::home;
};
