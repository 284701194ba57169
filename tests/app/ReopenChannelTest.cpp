#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "app/ReopenChannel.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ReopenChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mewbarrow-reopen-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Runs the event loop until the predicate holds or the time is up.
    static bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // Writes the bytes from a plain client and returns once the channel had time to answer.
    void send(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(ReopenChannel::socketPath(folder).string()));
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.flush();
        spinUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 1500ms);
    }

    fs::path folder;
};

TEST_F(ReopenChannelTest, ASecondCopyAsksTheFirstAndIsAnsweredFromTheEventLoop) {
    // A leftover socket file of a copy that ended is replaced.
    { std::ofstream(ReopenChannel::socketPath(folder)) << "stale"; }
    int reopened = 0;
    const auto channel = ReopenChannel::listen(folder, [&] { ++reopened; });
    ASSERT_TRUE(channel);
    struct stat info {};
    ASSERT_EQ(::stat(ReopenChannel::socketPath(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "only the user may connect";

    ReopenChannel::Request request(folder);
    ASSERT_EQ(request.state(), ReopenChannel::Request::State::waiting);
    // The kernel holds the request, but nothing answers while the event loop does not run.
    EXPECT_EQ(request.wait(200ms), ReopenChannel::Request::State::waiting);
    EXPECT_TRUE(spinUntil([&] { return request.wait(0ms) != ReopenChannel::Request::State::waiting; }));
    EXPECT_EQ(request.state(), ReopenChannel::Request::State::answered);
    EXPECT_EQ(reopened, 1);
}

// As the program quits, its channel goes before the slow part of the quit: a request it took no
// answer to ends at once instead of waiting for an answer that cannot come.
TEST_F(ReopenChannelTest, AChannelThatGoesEndsTheRequestsItHasNotAnswered) {
    int reopened = 0;
    auto channel = ReopenChannel::listen(folder, [&] { ++reopened; });
    ASSERT_TRUE(channel);
    ReopenChannel::Request request(folder);
    ASSERT_EQ(request.state(), ReopenChannel::Request::State::waiting);
    channel.reset();
    EXPECT_EQ(request.wait(2s), ReopenChannel::Request::State::closed);
    EXPECT_EQ(ReopenChannel::Request(folder).state(), ReopenChannel::Request::State::unreachable);
    EXPECT_EQ(reopened, 0);
}

TEST_F(ReopenChannelTest, AnythingButTheRequestIsDropped) {
    int reopened = 0;
    const auto channel = ReopenChannel::listen(folder, [&] { ++reopened; });
    ASSERT_TRUE(channel);
    for (const char* bytes : {"reopen", "reopen\nreopen\n", "REOPEN\n", "hello\n", "reopen\n\n"}) send(bytes);
    EXPECT_EQ(reopened, 0);
    send("reopen\n");
    EXPECT_TRUE(spinUntil([&] { return reopened == 1; }));
}

TEST_F(ReopenChannelTest, ASilentClientIsDroppedAfterASecond) {
    int reopened = 0;
    const auto channel = ReopenChannel::listen(folder, [&] { ++reopened; });
    ASSERT_TRUE(channel);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(ReopenChannel::socketPath(folder).string()));
    ASSERT_TRUE(socket.waitForConnected(1000));
    EXPECT_TRUE(spinUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 3s));
    EXPECT_EQ(reopened, 0);
}

TEST_F(ReopenChannelTest, NoOneListeningOrAPathTooLong) {
    EXPECT_EQ(ReopenChannel::Request(folder).state(), ReopenChannel::Request::State::unreachable);
    const fs::path deep = folder / std::string(120, 'd');
    fs::create_directories(deep);
    EXPECT_FALSE(ReopenChannel::listen(deep, [] {}));
    EXPECT_EQ(ReopenChannel::Request(deep).state(), ReopenChannel::Request::State::unreachable);
}

}  // namespace
