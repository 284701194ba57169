#pragma once

#include <functional>
#include <optional>

#include "app/WindowPage.h"

class QLineEdit;
class QMainWindow;
class QMenuBar;

// The menu bar inside the main window: Mewbarrow, Edit, Cat, Go and Window. Its Ctrl shortcuts
// work while that window has focus; there is no menu bar of the whole desktop.
namespace MainMenu {

// What the items ask of the controller.
struct Actions {
    std::function<void()> showAbout;
    std::function<void()> hide;           // closes the main window and the panel; the cat stays
    std::function<void()> callCat;
    std::function<void()> napCat;
    std::function<void()> sendCatOut;
    std::function<void(std::optional<WindowPage>)> showWindow;
};

// Builds the menu bar and installs it in the window. "Quit Mewbarrow" quits the application;
// Minimize and Close act on the window itself.
QMenuBar* install(QMainWindow& window, Actions actions);

// The text field the Edit items act on: the focused QLineEdit, if any.
QLineEdit* focusedField();

}  // namespace MainMenu
