#pragma once

#include <memory>

#include <QSocketNotifier>

// Turns SIGTERM, SIGINT and SIGHUP into a quit of the Qt event loop. The handler only writes a
// byte to a pipe; the event loop reads it and quits, so the normal shutdown (and its save)
// runs on the main thread.
class QuitOnSignals {
public:
    // False when the pipe or the handlers could not be set up.
    bool install();
    ~QuitOnSignals();

private:
    std::unique_ptr<QSocketNotifier> notifier;
};
