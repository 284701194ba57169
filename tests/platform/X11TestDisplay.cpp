/*
 * Starts and controls a private X server for tests. Xvfb, and optionally openbox, xcompmgr and any
 * tools the tests launch, run as child processes that the kernel kills if the test program dies.
 * The constructor starts Xvfb, reads its display number from a pipe, points DISPLAY at it and
 * opens the xcb connection that every helper below uses; startWindowManager then probes until
 * openbox actually frames windows. Window helpers write ICCCM/EWMH properties and flush, and query
 * helpers do a request/reply round trip. Pids of long-running children are kept so the destructor
 * can end them, with the server last, and then restore DISPLAY.
 */
#include "X11TestDisplay.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Deleter for xcb replies, which are malloc'd and owned by the caller.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// fork rather than posix_spawn: the child asks to be ended with the test program, so a test
// that crashes leaves no server behind.
int spawn(const std::vector<std::string>& argv, int stdinFd) {
    // The char pointers point into argv's strings; the child gets its own copy of that memory at
    // fork, so they stay valid until execvp.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // stdout always goes to /dev/null in the child; stderr goes there too unless
    // MEWBARROW_TEST_X_VERBOSE is set.
    const bool quiet = !std::getenv("MEWBARROW_TEST_X_VERBOSE");
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // In the parent this returns the child's pid, or -1 when fork failed.
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Covers the case where the parent died before prctl took effect: the child would then be
    // reparented and would never get the signal.
    if (getppid() != parent) _exit(127);
    // stdinFd is duplicated onto descriptor 0 in the child only; the caller closes its own copy.
    if (stdinFd >= 0) dup2(stdinFd, 0);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, 1);
        if (quiet) dup2(devNull, 2);
    }
    execvp(args[0], args.data());
    // Reached only when execvp failed, so a missing tool shows up as exit status 127.
    _exit(127);
}

// Sends SIGTERM and polls for up to 200 x 10 ms, about 2 s, then sends SIGKILL and reaps with a
// blocking wait. pid becomes -1 either way, so a second call, or a call on a pid that never
// started, does nothing.
void end(int& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

// On any failure the object still exists but error() holds the reason. If the server never
// started, DISPLAY is left as it was.
X11TestDisplay::X11TestDisplay(Options options) {
    // Remembered so the destructor can restore it, or unset DISPLAY when there was none.
    if (const char* d = std::getenv("DISPLAY")) savedDisplay = d;
    if (!startServer(options.width, options.height)) return;
    // Overwrites DISPLAY so that the tools run() and start() launch, and code that opens the
    // default display, reach this server.
    setenv("DISPLAY", display().c_str(), 1);
    int screen = 0;
    connection = xcb_connect(display().c_str(), &screen);
    if (xcb_connection_has_error(connection)) {
        failure = "cannot connect to the test server";
        return;
    }
    // Root of the first screen in the setup; Xvfb is started with the single screen 0.
    rootWindow = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (options.windowManager && !startWindowManager()) failure = "openbox did not start";
}

// The connection closes and the programs and compositor end before openbox and finally Xvfb, so
// the server goes away only after its clients.
X11TestDisplay::~X11TestDisplay() {
    if (connection) xcb_disconnect(connection);
    for (int& pid : programs) end(pid);
    end(compositorPid);
    end(managerPid);
    end(serverPid);
    if (savedDisplay)
        setenv("DISPLAY", savedDisplay->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

bool X11TestDisplay::startServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        failure = "pipe";
        return false;
    }
    // Only the read end is close-on-exec. The write end must survive exec because Xvfb writes its
    // chosen display number to it, as asked by -displayfd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset: the server would otherwise drop its monitors whenever its last client leaves.
    serverPid = spawn({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, -1);
    // The parent drops its write end so the read below sees end-of-file if Xvfb exits without
    // writing.
    close(fds[1]);
    if (serverPid <= 0) {
        close(fds[0]);
        failure = "cannot start Xvfb";
        return false;
    }
    // Reads until a newline arrives or end-of-file. The text starts with the decimal display
    // number, so atoi stops at the newline, e.g. "3\n" gives 3.
    std::string text;
    char buffer[32];
    ssize_t n;
    while (text.find('\n') == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(fds[0]);
    if (text.empty()) {
        failure = "Xvfb gave no display number";
        return false;
    }
    number = std::atoi(text.c_str());
    return true;
}

bool X11TestDisplay::startWindowManager() {
    managerPid = spawn({"openbox", "--sm-disable"}, -1);
    if (managerPid <= 0) return false;
    // It announces itself on the root early in its start-up; it is ready once it has framed a
    // probe window.
    const bool announced = waitFor([this] {
        // The check property must be a non-empty WINDOW list and _NET_NUMBER_OF_DESKTOPS must
        // exist. Both are read with fresh round trips on every poll, for up to 20 s.
        const auto check = cardinals(rootWindow, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        return check && !check->empty() && cardinals(rootWindow, "_NET_NUMBER_OF_DESKTOPS");
    }, 20);
    if (!announced) return false;
    // A map request that arrives while it is still starting may be lost: map the probe again
    // until it is framed.
    WindowSpec probe;
    probe.width = 10;
    probe.height = 10;
    // Left unmapped so that createWindow skips its own managed-wait; the loop below does the
    // mapping.
    probe.map = false;
    const xcb_window_t w = createWindow(probe);
    bool framed = false;
    // At most 40 tries of 0.5 s each, about 20 s in all. Each try unmaps first so that every map
    // is a fresh request.
    for (int attempt = 0; attempt < 40 && !framed; ++attempt) {
        unmap(w);
        map(w);
        framed = waitFor([&] { return managed(w) && viewable(w); }, 0.5);
    }
    destroy(w);
    // Waits up to 5 s for the probe to leave the client list, so later window lists do not contain
    // it. A timeout here is ignored.
    waitFor([&] { return !managed(w); }, 5);
    return framed;
}

// For display number 3 this gives ":3"; 16 bytes has room for any int.
std::string X11TestDisplay::display() const {
    char name[16];
    std::snprintf(name, sizeof name, ":%d", number);
    return name;
}

// only_if_exists is 0, so an unknown name is interned rather than reported as missing.
// XCB_ATOM_NONE comes back only when there is no reply.
xcb_atom_t X11TestDisplay::atom(const std::string& name) const {
    std::unique_ptr<xcb_intern_atom_reply_t, Free> r{xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr)};
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t X11TestDisplay::createWindow(const WindowSpec& want) {
    const xcb_window_t w = xcb_generate_id(connection);
    // xcb takes the values in the mask's bit order: the background pixel, then override-redirect.
    const std::uint32_t values[] = {0xFF8844u, want.overrideRedirect ? 1u : 0u};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, w, rootWindow, static_cast<std::int16_t>(want.x),
                      static_cast<std::int16_t>(want.y), static_cast<std::uint16_t>(want.width),
                      static_cast<std::uint16_t>(want.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    // WM_CLASS holds the instance and then the class, each NUL-terminated, e.g.
    // "mewtest\0MewTest\0". The owner that the window tests read back is the class part.
    std::string cls = want.instance;
    cls.push_back('\0');
    cls += want.wmClass;
    cls.push_back('\0');
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(cls.size()), cls.data());
    // Ask the window manager to keep the position and size we chose.
    std::uint32_t hints[18] = {};
    // WM_SIZE_HINTS is 18 32-bit words. Word 0 holds the flags and words 1-4 hold the x, y, width
    // and height they refer to; the rest stay zero.
    hints[0] = 1 | 2 | 4 | 8;  // USPosition USSize PPosition PSize
    hints[1] = static_cast<std::uint32_t>(want.x);
    hints[2] = static_cast<std::uint32_t>(want.y);
    hints[3] = static_cast<std::uint32_t>(want.width);
    hints[4] = static_cast<std::uint32_t>(want.height);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    // Set only when pid has a value. WindowSpec defaults it to 4321, so every window carries that
    // pid unless a test clears it.
    if (want.pid) setCardinals(w, "_NET_WM_PID", {*want.pid});
    if (!want.type.empty()) {
        const xcb_atom_t t = atom(want.type);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &t);
    }
    if (!want.strutPartial.empty()) setCardinals(w, "_NET_WM_STRUT_PARTIAL", want.strutPartial);
    if (!want.gtkFrameExtents.empty()) setCardinals(w, "_GTK_FRAME_EXTENTS", want.gtkFrameExtents);
    if (want.map) map(w);
    xcb_flush(connection);
    // Only a running openbox frames the window, and override-redirect windows are never managed,
    // so waiting in those cases would just run out the 5 s.
    const bool hasManager = managerPid > 0;
    if (want.map && hasManager && !want.overrideRedirect) {
        // Framed, shown and placed on a desktop: the window manager is done with it.
        waitFor([&] {
            return managed(w) && cardinals(w, "_NET_FRAME_EXTENTS") && cardinals(w, "_NET_WM_DESKTOP") && viewable(w);
        });
    }
    return w;
}

// Builds the EWMH _NET_WM_STATE client message: data32[0] is 1 to add and 0 to remove, data32[1]
// is the state atom, and data32[2], the optional second state, stays 0.
void X11TestDisplay::requestState(xcb_window_t w, const std::string& state, bool on) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atom("_NET_WM_STATE");
    e.data.data32[0] = on ? 1 : 0;
    e.data.data32[1] = atom(state);
    e.data.data32[3] = 1;  // a normal application asks
    // Sent to the root with both substructure masks, which is how EWMH clients reach the window
    // manager rather than the window itself.
    xcb_send_event(connection, 0, rootWindow,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(connection);
}

// Each of these helpers flushes, so the request reaches the server before the test polls for its
// effect.
void X11TestDisplay::map(xcb_window_t w) {
    xcb_map_window(connection, w);
    xcb_flush(connection);
}

void X11TestDisplay::unmap(xcb_window_t w) {
    xcb_unmap_window(connection, w);
    xcb_flush(connection);
}

void X11TestDisplay::destroy(xcb_window_t w) {
    xcb_destroy_window(connection, w);
    xcb_flush(connection);
}

// Replaces the property with 32-bit CARDINALs; the length argument is the element count, not a
// byte count.
void X11TestDisplay::setCardinals(xcb_window_t w, const std::string& property, const std::vector<std::uint32_t>& values) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, atom(property), XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    xcb_flush(connection);
}

// Reads at most 1024 32-bit words. It returns nullopt when there is no reply, when the property is
// absent (type NONE), or when its type or format differ from what was asked. A present but empty
// property yields an empty vector.
std::optional<std::vector<std::uint32_t>> X11TestDisplay::cardinals(xcb_window_t w, const std::string& property,
                                                                    xcb_atom_t type) {
    std::unique_ptr<xcb_get_property_reply_t, Free> r{
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, w, atom(property), type, 0, 1024), nullptr)};
    if (!r || r->type != type || r->format != 32) return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // The value length is in bytes, so dividing by 4 gives the number of words.
    return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// Two round trips. The map state must be VIEWABLE and the parent must not be the root; the second
// holds once openbox has reparented the window into its frame.
bool X11TestDisplay::viewable(xcb_window_t w) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, Free> a{
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, w), nullptr)};
    std::unique_ptr<xcb_query_tree_reply_t, Free> t{xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr)};
    return a && t && a->map_state == XCB_MAP_STATE_VIEWABLE && t->parent != rootWindow;
}

// True only if w appears in the root's _NET_CLIENT_LIST_STACKING, read as a WINDOW list.
bool X11TestDisplay::managed(xcb_window_t w) {
    const auto list = cardinals(rootWindow, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    return list && std::find(list->begin(), list->end(), w) != list->end();
}

int X11TestDisplay::run(const std::vector<std::string>& argv, const std::string& stdinText) {
    int in = -1;
    if (!stdinText.empty()) {
        // The text goes into a temporary file that is unlinked at once, so the file disappears
        // when the last descriptor closes. Rewinding lets the child read from the start.
        char path[] = "/tmp/mewbarrow-x11-XXXXXX";
        in = mkstemp(path);
        if (in < 0) return -1;
        unlink(path);
        if (write(in, stdinText.data(), stdinText.size()) != static_cast<ssize_t>(stdinText.size())) {
            close(in);
            return -1;
        }
        lseek(in, 0, SEEK_SET);
    }
    const int pid = spawn(argv, in);
    // The child has its own descriptor by now, so closing the parent's copy does not cut off the
    // child's input.
    if (in >= 0) close(in);
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // Returns -1 when the tool could not be forked or was ended by a signal; a failed exec shows
    // as 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pid is recorded so the destructor ends the program if the test does not.
int X11TestDisplay::start(const std::vector<std::string>& argv) {
    const int pid = spawn(argv, -1);
    if (pid > 0) programs.push_back(pid);
    return pid > 0 ? pid : -1;
}

// A pid not in programs counts as ended, including one already reaped here earlier. A reaped pid
// is removed so the destructor never signals a pid number that may have been reused.
bool X11TestDisplay::ended(int pid) {
    const auto it = std::find(programs.begin(), programs.end(), pid);
    if (it == programs.end()) return true;
    if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
    programs.erase(it);
    return true;
}

bool X11TestDisplay::startCompositor() {
    // A compositor that is already running is reused rather than started twice.
    if (compositorPid <= 0) compositorPid = spawn({"xcompmgr"}, -1);
    if (compositorPid <= 0) return false;
    // Ready once some client owns the _NET_WM_CM_S0 selection, checked for up to 10 s.
    return waitFor([this] { return compositorRunning(); }, 10);
}

void X11TestDisplay::stopCompositor() { end(compositorPid); }

bool X11TestDisplay::compositorRunning() {
    std::unique_ptr<xcb_get_selection_owner_reply_t, Free> r{
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom("_NET_WM_CM_S0")), nullptr)};
    return r && r->owner != XCB_NONE;
}

QImage X11TestDisplay::screenshot() {
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Reads the whole root window, all planes (~0u), in Z-pixmap format, sized from the first
    // screen's width and height.
    std::unique_ptr<xcb_get_image_reply_t, Free> reply{xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, rootWindow, 0, 0, s->width_in_pixels, s->height_in_pixels, ~0u),
        nullptr)};
    if (!reply) return {};
    // The reply owns the pixels: copy them out before it goes.
    return QImage(xcb_get_image_data(reply.get()), s->width_in_pixels, s->height_in_pixels, QImage::Format_RGB32).copy();
}

// The predicate is always evaluated at least once, even with 0 seconds. Each 10 ms turn pumps Qt
// events first, but only when a QCoreApplication exists. Because the deadline is checked after the
// predicate, the last look can fall just past it.
bool X11TestDisplay::waitFor(const std::function<bool()>& predicate, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        if (predicate()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
