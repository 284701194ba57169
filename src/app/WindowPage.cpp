/*
 * Maps each page to its English title and its sidebar icon by a switch over all eight pages.
 */
#include "app/WindowPage.h"

namespace WindowPages {

std::string_view title(WindowPage page) {
    switch (page) {
        case WindowPage::home: return "Home";
        case WindowPage::food: return "Food";
        case WindowPage::toys: return "Toys";
        case WindowPage::objects: return "Objects";
        case WindowPage::looks: return "Looks";
        case WindowPage::shelf: return "Shelf";
        case WindowPage::journal: return "Journal";
        case WindowPage::settings: return "Settings";
    }
    // Reached only by a value outside the enum, such as one cast from an unchecked integer; it
    // falls back to home.
    return "Home";
}

Icons::Icon symbol(WindowPage page) {
    switch (page) {
        case WindowPage::home: return Icons::Icon::house;
        case WindowPage::food: return Icons::Icon::fish;
        case WindowPage::toys: return Icons::Icon::sparkles;
        case WindowPage::objects: return Icons::Icon::box;
        case WindowPage::looks: return Icons::Icon::paintbrush;
        case WindowPage::shelf: return Icons::Icon::grid;
        case WindowPage::journal: return Icons::Icon::book;
        case WindowPage::settings: return Icons::Icon::sliders;
    }
    // The same fallback as the title, so a stray value shows as home in both.
    return Icons::Icon::house;
}

}  // namespace WindowPages
