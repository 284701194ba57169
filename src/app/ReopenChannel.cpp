#include "app/ReopenChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

std::unique_ptr<ReopenChannel> ReopenChannel::listen(const std::filesystem::path& folder,
                                                     std::function<void()> onReopen) {
    const QString path = QString::fromStdString(socketPath(folder).string());
    if (static_cast<std::size_t>(path.toLocal8Bit().size()) >= sizeof(sockaddr_un::sun_path)) return nullptr;
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) return nullptr;
    return std::unique_ptr<ReopenChannel>(new ReopenChannel(std::move(server), std::move(onReopen)));
}

ReopenChannel::ReopenChannel(std::unique_ptr<QLocalServer> server, std::function<void()> onReopen)
    : server_(std::move(server)), onReopen_(std::move(onReopen)) {
    connect(server_.get(), &QLocalServer::newConnection, this, &ReopenChannel::accept);
}

ReopenChannel::~ReopenChannel() {
    if (server_) server_->close();
}

void ReopenChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A client that says nothing in time is dropped.
        QTimer::singleShot(readLimit, socket, [socket] { socket->abort(); socket->deleteLater(); });
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

void ReopenChannel::read(QLocalSocket* socket) {
    const std::string_view want(request);
    // The bytes stay in the socket's buffer until the whole request is there.
    const QByteArray got = socket->peek(maxBytes + 1);
    const std::string_view text(got.constData(), static_cast<std::size_t>(got.size()));
    if (text.size() > want.size() || !want.starts_with(text)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (text != want) return;
    socket->abort();
    socket->deleteLater();
    if (onReopen_) onReopen_();
}

bool ReopenChannel::ask(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath(folder).string();
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const std::string_view message(request);
            std::size_t sent = 0;
            while (sent < message.size()) {
                const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
            return sent == message.size();
        }
        ::close(fd);
        // Not listening yet: the running copy is still starting.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
