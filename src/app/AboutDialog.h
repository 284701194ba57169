#pragma once

#include <QDialog>

// The small About window: the icon, the name, the version and two lines on what the program is.
// Non-modal; the controller keeps at most one.
class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static QString credits();
};
