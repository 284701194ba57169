#include "app/ReopenChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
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

ReopenChannel::~ReopenChannel() { close(); }

void ReopenChannel::close() {
    if (!server_) return;
    server_->close();
    // The connections are the server's children: those not answered yet end with it.
    server_.reset();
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
    // Taken out, so that the request is answered once. Answered from the event loop, so that an
    // answer means that this copy runs on; the socket goes once the answer is out.
    socket->read(maxBytes + 1);
    socket->write(answer, sizeof answer - 1);
    socket->disconnectFromServer();
    if (onReopen_) onReopen_();
}

ReopenChannel::Request::Request(const std::filesystem::path& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath(folder).string();
    if (path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // Non-blocking: a listener whose queue is full counts as not listening, never as a wait.
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid()) return;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    const std::string_view message(request);
    ssize_t sent = 0;
    do sent = ::send(socket.get(), message.data(), message.size(), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // A new connection takes these few bytes whole; anything else is a listener that went.
    if (sent != static_cast<ssize_t>(message.size())) {
        state_ = State::closed;
        return;
    }
    socket_ = std::move(socket);
    state_ = State::waiting;
}

ReopenChannel::Request::State ReopenChannel::Request::wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    if (state_ != State::waiting) {
        std::this_thread::sleep_until(until);
        return state_;
    }
    while (state_ == State::waiting) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd ready{socket_.get(), POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (n == 0) break;
        if (n > 0) {
            read();
        } else if (errno != EINTR) {
            state_ = State::closed;
            socket_ = FileDescriptor();
        }
    }
    return state_;
}

void ReopenChannel::Request::read() {
    char bytes[maxBytes];
    const ssize_t n = ::recv(socket_.get(), bytes, sizeof bytes, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    const std::string_view want(answer);
    if (n > 0) got_.append(bytes, static_cast<std::size_t>(n));
    if (n > 0 && got_ == want)
        state_ = State::answered;
    else if (n <= 0 || !want.starts_with(got_))
        state_ = State::closed;  // the end, a reset, or something that is not the answer
    else
        return;
    socket_ = FileDescriptor();
}
