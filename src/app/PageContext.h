#pragma once

#include <functional>

class StoreBridge;
class WindowNavigation;
class World;

// What every page of the main window is made with. The references outlive the window.
struct PageContext {
    StoreBridge& bridge;
    World& world;
    WindowNavigation& navigation;
    // The controller's one way of sending the cat out, shared with the menus.
    std::function<void()> sendCatOut;
};
