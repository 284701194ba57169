#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A private message bus (dbus-daemon on a socket in a temporary folder) for one test; ended by
// pid. The machine's own buses are never touched.
class PrivateBus {
public:
    PrivateBus() {
        folder = std::filesystem::temp_directory_path() / ("mewbarrow-bus-" + std::to_string(getpid()) + "-" +
                                                           std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        address = "unix:path=" + (folder / "bus").string();
        const std::vector<std::string> argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                               "--address=" + address};
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&daemon, args[0], &quiet, nullptr, args.data(), environ) != 0) daemon = -1;
        posix_spawn_file_actions_destroy(&quiet);
    }
    ~PrivateBus() {
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
        }
        std::filesystem::remove_all(folder);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool started() const { return daemon > 0; }
    // Whether the daemon answers a client's hello. The socket file is there from the moment it
    // is bound, before the daemon listens on it, so a connection made as soon as it shows can be
    // refused. Needs the test's QCoreApplication; poll it with a bounded wait.
    bool ready() const {
        const QString probe = QStringLiteral("mewbarrow-bus-probe");
        const bool answered = QDBusConnection::connectToBus(qAddress(), probe).isConnected();
        QDBusConnection::disconnectFromBus(probe);
        return answered;
    }
    QString qAddress() const { return QString::fromStdString(address); }

    std::filesystem::path folder;
    std::string address;

private:
    pid_t daemon = -1;
    static inline int counter = 0;
};

// logind as far as the sleep hand-shake goes, on a connection of its own: Inhibit answers one
// end of a new pipe and keeps the other, so a test sees when the caller lets go.
class FakeLogind : public QDBusVirtualObject {
public:
    static constexpr const char* connectionName = "fake-logind";

    ~FakeLogind() override {
        QDBusConnection::disconnectFromBus(connectionName);
        for (int fd : readEnds) close(fd);
    }

    // False when the bus cannot be reached or the name is taken.
    bool start(const QString& address) {
        QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
        return bus.isConnected() && bus.registerService("org.freedesktop.login1") &&
               bus.registerVirtualObject("/org/freedesktop/login1", this);
    }

    void prepareForSleep(bool start) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                         "PrepareForSleep");
        signal << start;
        QDBusConnection(connectionName).send(signal);
    }

    // Whether every copy of the write end handed out by the n-th Inhibit is closed.
    bool released(std::size_t n) const {
        if (n >= readEnds.size()) return false;
        pollfd p{readEnds[n], POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char c;
        return (p.revents & (POLLHUP | POLLIN)) && read(readEnds[n], &c, 1) == 0;
    }

    std::size_t inhibits() const { return readEnds.size(); }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Inhibit")) return false;
        const QVariantList args = message.arguments();
        if (args.size() != 4 || args[0].toString() != "sleep" || args[3].toString() != "delay") return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        readEnds.push_back(fds[0]);
        QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fds[1])));
        close(fds[1]);  // the descriptor object holds its own copy until the reply is sent
        connection.send(reply);
        return true;
    }

private:
    std::vector<int> readEnds;
};
