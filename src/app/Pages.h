#pragma once

#include "app/PageContext.h"
#include "app/WindowPage.h"

class QWidget;

// The main window's page switch: a new widget for the page, made when the page becomes
// current.
namespace Pages {

QWidget* make(WindowPage page, const PageContext& context);

}  // namespace Pages
