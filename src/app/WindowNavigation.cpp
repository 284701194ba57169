/*
 * Holds the current page; setting the same page again emits nothing.
 */
#include "app/WindowNavigation.h"

void WindowNavigation::setPage(WindowPage page) {
    if (page == page_) return;
    page_ = page;
    emit pageChanged(page);
}
