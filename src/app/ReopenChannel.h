#pragma once

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "model/FileDescriptor.h"

class QLocalServer;
class QLocalSocket;

// How a second launch reaches the copy already running for the same data folder: the lock
// holder listens on instance.sock beside instance.lock, a second copy writes "reopen\n" there,
// and the running copy answers "ok\n" from its event loop. Only an answer says that a copy runs
// on: a request the kernel took for a copy that is quitting is never answered. Only the user
// can connect (the socket and its folder are the user's own).
class ReopenChannel : public QObject {
public:
    // Listens at `folder`/instance.sock, removing a file left there by a copy that ended (the
    // caller holds the instance lock, so no one else listens). None when it cannot listen, for
    // instance a path longer than a socket address holds: the program runs on without reopen.
    static std::unique_ptr<ReopenChannel> listen(const std::filesystem::path& folder, std::function<void()> onReopen);
    ~ReopenChannel() override;

    // Stops answering at once, as the program begins to quit: a request not answered yet ends
    // without an answer, and a new one finds no listener.
    void close();

    // The second copy's side: one request on one connection, made without an event loop and
    // never blocking longer than a wait asks.
    class Request {
    public:
        enum class State {
            unreachable,  // no one listens (yet, or any more), or the path is too long
            waiting,      // sent; no answer yet
            answered,     // the running copy answered: it runs on and has the request
            closed,       // the connection ended without the answer
        };
        // Connects and sends the request at once.
        explicit Request(const std::filesystem::path& folder);
        // Waits at most `limit` for the answer or the end of the connection; with no request
        // waiting, sleeps `limit`. A `limit` of zero looks once without waiting.
        State wait(std::chrono::milliseconds limit);
        State state() const { return state_; }

    private:
        void read();
        FileDescriptor socket_;
        State state_ = State::unreachable;
        std::string got_;
    };

    static std::filesystem::path socketPath(const std::filesystem::path& folder) { return folder / "instance.sock"; }

    // A connection must deliver exactly this within `readLimit`, in at most `maxBytes`; the
    // listener then answers `answer` and closes it.
    static constexpr char request[] = "reopen\n";
    static constexpr char answer[] = "ok\n";
    static constexpr int maxBytes = 16;
    static constexpr std::chrono::milliseconds readLimit{1000};

private:
    ReopenChannel(std::unique_ptr<QLocalServer> server, std::function<void()> onReopen);
    void accept();
    void read(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onReopen_;
};
