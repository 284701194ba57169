#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/AppController.h"
#include "app/MainMenu.h"
#include "app/PageContext.h"
#include "app/WindowContent.h"

// The window's menu bar and its sidebar of pages. The controller outlives every window.
QWidget* MainWindow::makeContent() {
    AppController* controller = &controller_;
    MainMenu::Actions actions;
    actions.showAbout = [controller] { controller->showAbout(); };
    // There is no hiding a whole application here: the windows close and the cat stays.
    actions.hide = [this, controller] {
        controller->closePanel();
        if (AboutDialog* about = controller->about()) about->close();
        close();
    };
    actions.callCat = [controller] { controller->callCat(); };
    actions.napCat = [controller] { controller->napCat(); };
    actions.sendCatOut = [controller] { controller->sendCatOut(); };
    actions.showWindow = [controller](std::optional<WindowPage> page) { controller->showWindow(page); };
    MainMenu::install(*this, std::move(actions));
    return new WindowContent(PageContext{bridge_, world_, navigation_, [controller] { controller->sendCatOut(); }});
}
