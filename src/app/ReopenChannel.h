#pragma once

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// How a second launch reaches the copy already running for the same data folder: the lock
// holder listens on instance.sock beside instance.lock, and a second copy writes "reopen\n"
// there and exits. Only the user can connect (the socket and its folder are the user's own).
class ReopenChannel : public QObject {
public:
    // Listens at `folder`/instance.sock, removing a file left there by a copy that ended (the
    // caller holds the instance lock, so no one else listens). None when it cannot listen, for
    // instance a path longer than a socket address holds: the program runs on without reopen.
    static std::unique_ptr<ReopenChannel> listen(const std::filesystem::path& folder, std::function<void()> onReopen);
    ~ReopenChannel() override;

    // The second copy: sends the request, retrying while the first copy is still starting.
    // False when no copy could be reached within `patience`.
    static bool ask(const std::filesystem::path& folder, std::chrono::milliseconds patience = std::chrono::seconds(10));

    static std::filesystem::path socketPath(const std::filesystem::path& folder) { return folder / "instance.sock"; }

    // A connection must deliver exactly this within `readLimit`, in at most `maxBytes`.
    static constexpr char request[] = "reopen\n";
    static constexpr int maxBytes = 16;
    static constexpr std::chrono::milliseconds readLimit{1000};

private:
    ReopenChannel(std::unique_ptr<QLocalServer> server, std::function<void()> onReopen);
    void accept();
    void read(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onReopen_;
};
