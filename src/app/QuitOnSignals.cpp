/*
 * Turns termination signals into a queued quit through a self-pipe. install opens the pipe and
 * sets one handler for all three signals, and the handler only writes a byte. The notifier from
 * listen drains the pipe and queues the quit. The pipe ends are file-level state shared by all
 * three methods.
 */
#include "app/QuitOnSignals.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end first, write end second; -1 means not open.
int pipeEnds[2] = {-1, -1};

extern "C" void onSignal(int) {
    // Kept and restored, so the write never changes the errno seen by the interrupted code.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

bool QuitOnSignals::install() {
    // Non-blocking, so a full pipe makes the handler's write fail at once instead of stalling
    // inside the handler.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        if (::sigaction(sig, &action, nullptr) != 0) return false;
    return true;
}

std::unique_ptr<QSocketNotifier> QuitOnSignals::listen() {
    if (pipeEnds[0] < 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
        char buffer[64];
        // Drains every byte, so a burst of signals still ends in one quit request per activation.
        while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
        }
        // Queued: quit() does nothing unless the event loop is already running.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    return notifier;
}

QuitOnSignals::~QuitOnSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
    for (int& end : pipeEnds) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}
