#pragma once

#include <memory>

#include <QSocketNotifier>

// Turns SIGTERM, SIGINT and SIGHUP into a quit of the Qt event loop. The handler only writes a
// byte to a pipe; the event loop reads it and quits, so the normal shutdown (and its save)
// runs on the main thread. The handlers go in before the application object exists, so a
// signal during a slow start-up is kept and quits the loop as soon as it runs.
class QuitOnSignals {
public:
    // Catches the signals from now on. False when the pipe or the handlers could not be set up.
    bool install();
    // Once the application object exists: the notifier that reads the pipe, also for signals
    // caught before; keep it while the application lives. Null when install failed.
    std::unique_ptr<QSocketNotifier> listen();
    ~QuitOnSignals();
};
