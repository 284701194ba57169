#pragma once

#include <QImage>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A private X server for one test program: Xvfb (1280x800x24) on a free display number, and
// openbox when the test needs a window manager. DISPLAY points at it while the object lives;
// everything it started is ended by pid. Tests make their windows on its own xcb connection.
class X11TestDisplay {
public:
    struct Options {
        bool windowManager = false;
        int width = 1280;
        int height = 800;
    };

    explicit X11TestDisplay(Options options);
    X11TestDisplay() : X11TestDisplay(Options{}) {}
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    // Empty when everything started; otherwise what failed.
    const std::string& error() const { return failure; }
    std::string display() const;

    xcb_connection_t* conn() const { return connection; }
    xcb_window_t root() const { return rootWindow; }
    xcb_atom_t atom(const std::string& name) const;

    struct WindowSpec {
        int x = 100, y = 100, width = 600, height = 400;
        std::string instance = "mewtest";
        std::string wmClass = "MewTest";
        std::optional<std::uint32_t> pid = 4321;
        std::string type;  // e.g. "_NET_WM_WINDOW_TYPE_DOCK"; empty: none
        std::vector<std::uint32_t> strutPartial;
        std::vector<std::uint32_t> gtkFrameExtents;
        bool overrideRedirect = false;
        bool map = true;
    };
    // Made, decorated with its properties and mapped (with a window manager: waits until it is
    // managed and framed).
    xcb_window_t createWindow(const WindowSpec&);
    // Asks the window manager to add or remove an EWMH state ("_NET_WM_STATE_ABOVE").
    void requestState(xcb_window_t, const std::string& state, bool on);
    void map(xcb_window_t);
    void unmap(xcb_window_t);
    void destroy(xcb_window_t);
    void setCardinals(xcb_window_t, const std::string& property, const std::vector<std::uint32_t>& values);
    std::optional<std::vector<std::uint32_t>> cardinals(xcb_window_t, const std::string& property,
                                                        xcb_atom_t type = XCB_ATOM_CARDINAL);
    // Whether the window manager lists the window in its stacking order.
    bool managed(xcb_window_t);
    // Mapped and shown; with a window manager also inside its frame.
    bool viewable(xcb_window_t);

    // Starts xcompmgr and waits until it owns the compositing manager's selection; false when
    // it did not. stopCompositor ends it (the destructor does too).
    bool startCompositor();
    void stopCompositor();
    bool compositorRunning();

    // The root window as the screen shows it, in Format_RGB32.
    QImage screenshot();

    // Runs a tool (xdotool, xrandr, xrdb ...) against this display; its exit status.
    int run(const std::vector<std::string>& argv, const std::string& stdinText = "");
    // Starts a program against this display and returns at once; the destructor ends it if it
    // is still running. Its pid, or -1.
    int start(const std::vector<std::string>& argv);
    // Whether a program from start() has ended (and is reaped).
    bool ended(int pid);

    // Polls until the predicate holds or the time is up; between looks lets Qt handle events.
    static bool waitFor(const std::function<bool()>& predicate, double seconds = 5);

private:
    bool startServer(int width, int height);
    bool startWindowManager();

    int number = -1;
    int serverPid = -1;
    int managerPid = -1;
    int compositorPid = -1;
    std::vector<int> programs;
    std::optional<std::string> savedDisplay;
    xcb_connection_t* connection = nullptr;
    xcb_window_t rootWindow = 0;
    std::string failure;
};
