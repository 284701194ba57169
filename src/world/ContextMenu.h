#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class World;
class WorldItem;

// The right-click menus on the cat and on an item lying on the desktop. The world makes one
// on first use and shows it; what the menus hold and what their entries do is decided here,
// and a subclass only pops the entries up at the pointer (without running a nested event loop:
// the world is still inside the press handler when it asks).
class ContextMenu {
public:
    // An entry with neither action nor children is a separator.
    struct Entry {
        std::string title;
        std::function<void()> action;  // none for a submenu
        std::vector<Entry> children;   // a submenu when not empty

        bool isSeparator() const { return !action && children.empty(); }
    };

    explicit ContextMenu(World& world) : world(&world) {}
    virtual ~ContextMenu() = default;
    ContextMenu(const ContextMenu&) = delete;
    ContextMenu& operator=(const ContextMenu&) = delete;

    // The cat's menu at the pointer: put out a food it has not refused in front of the user
    // (the ones it has shown it loves marked), play with a toy, suggest a nap, open the main
    // window.
    void show();
    // The item's menu at the pointer: stand a tipped desk object up, put the item away. Both do
    // nothing once the item has left the desktop.
    void show(std::shared_ptr<WorldItem> forItem);

    // The entries of each menu as they stand now.
    std::vector<Entry> catEntries();
    std::vector<Entry> itemEntries();

    World* world;                      // non-owning: the world owns the menu
    Point at;                          // where the menu was last opened
    std::shared_ptr<WorldItem> item;   // the item of the open item menu; kept alive while it is open

    static constexpr const char* lovedMark = "  \u2665";

protected:
    // Shows the entries at `at`, global points with y up, and returns at once.
    virtual void popUp(const std::vector<Entry>& entries) = 0;
};
