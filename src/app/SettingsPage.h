#pragma once

#include <QScrollArea>

#include <array>
#include <functional>
#include <vector>

#include "app/AutostartEntry.h"
#include "app/PageContext.h"
#include "model/Settings.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

// The one editor of the user's settings, in four sections, with the login item and Quit.
// Every control writes its own field through the store and has the world apply the settings;
// the page never saves. Controls are set from the store with their signals blocked, so showing
// a value never writes it back (a saved size of 2.5 shows at the slider's end and stays 2.5).
// It scrolls by itself: the window's page scroller pads the other pages.
class SettingsPage : public QScrollArea {
public:
    SettingsPage(const PageContext& context, AutostartEntry login, QWidget* parent = nullptr);

    // Sets every control and its enabled flag from the store and the world; writes nothing.
    void refresh();

    QGroupBox* section(int i) const { return sections_[static_cast<std::size_t>(i)]; }
    int sectionCount() const { return static_cast<int>(sections_.size()); }
    QToolButton* energyButton(Energy energy) const { return energy_[static_cast<std::size_t>(energy)]; }
    // The check box of that field; null for a field without one.
    QCheckBox* toggle(bool Settings::*field) const;
    QSlider* slider(double Settings::*field) const;
    QCheckBox* openAtLogin() const { return login_; }
    // Under "Open at login" while the last switch failed.
    QLabel* loginError() const { return loginError_; }
    // Under "Hide from screen sharing" while the desktop cannot honour it.
    QLabel* captureNote() const { return captureNote_; }
    // At the end of "Desktop" in a session that sees only X11 windows.
    QLabel* waylandNote() const { return waylandNote_; }
    QPushButton* quitButton() const { return quit_; }

private:
    struct Toggle {
        bool Settings::*field;
        QCheckBox* box;
    };
    struct Slider {
        double Settings::*field;
        double low;
        double high;
        QSlider* slider;
    };

    QCheckBox* addToggle(QGroupBox* section, const char* label, bool Settings::*field);
    QSlider* addSlider(QGroupBox* section, const char* label, double Settings::*field, double low, double high);
    void write(const std::function<void(Settings&)>& change);
    void setOpenAtLogin(bool on);

    PageContext context_;
    AutostartEntry loginEntry_;
    std::vector<QGroupBox*> sections_;
    std::array<QToolButton*, 3> energy_{};
    QButtonGroup* energyGroup_;
    std::vector<Toggle> toggles_;
    std::vector<Slider> sliders_;
    QCheckBox* login_;
    QLabel* loginError_;
    QLabel* captureNote_;
    QLabel* waylandNote_;
    QPushButton* quit_;
};
