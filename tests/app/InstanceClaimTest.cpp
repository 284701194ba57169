/*
 * Tests the start-up claim that decides whether this copy runs, hands over to a copy already
 * running, or stops. A temporary folder holds a lock taken first by the test, playing the running
 * copy. A FakeListener thread plays that copy's reopen socket in one of the Does ways. Each case
 * checks the outcome and that at most one reopen request arrives, however long the claim waits. It
 * also checks that the claim keeps the lock only when the outcome is run.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/InstanceClaim.h"
#include "app/ReopenChannel.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = InstanceClaim::Outcome;

// Short enough for a test, long enough that a helper thread's steps land inside them.
constexpr InstanceClaim::Waits waits{300ms, 600ms, 10ms};
// Well inside the lock wait that follows the answer wait.
constexpr auto midLockWait = waits.answer + waits.lock / 2;

// What the copy holding the lock does with a request, played by a plain socket in a thread.
enum class Does {
    nothing,       // no one listens
    answers,       // the running copy's answer
    answersLate,   // answers once the answer wait is over, while the lock is waited for
    neverAccepts,  // the request stays queued: an event loop that no longer runs
    accepts,       // takes the connection and says nothing
    closes,        // takes the connection and closes it
    answersWrong,  // says something that is not the answer
};

// Serves one unix socket from its own thread. It records the first request, replies according to
// Does, then counts and drops any later connection until destruction stops it.
class FakeListener {
public:
    // Returns once it listens, unless it is to listen later.
    FakeListener(const fs::path& path, Does does, std::chrono::milliseconds listenAfter)
        : thread_([this, path, does, listenAfter](std::stop_token stop) { serve(stop, path, does, listenAfter); }) {
        // A listener that never listens, or listens only after a delay, is not waited for.
        // Otherwise the constructor spins until serve has bound, so the claim's request can find
        // the socket.
        if (does == Does::nothing || listenAfter > 0ms) return;
        while (!listening_) std::this_thread::sleep_for(1ms);
    }

    std::string request() {
        std::lock_guard hold(mutex_);
        return request_;
    }
    // Connections taken, the first and any after it.
    int connections() const { return connections_; }

private:
    // Sleeps in 2 ms steps so that a stop request ends the wait quickly. Returns true only if the
    // full length passed without a stop.
    static bool pause(const std::stop_token& stop, std::chrono::milliseconds length) {
        const auto until = std::chrono::steady_clock::now() + length;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
        return !stop.stop_requested();
    }

    void serve(const std::stop_token& stop, const fs::path& path, Does does, std::chrono::milliseconds listenAfter) {
        // False from pause means the destructor asked for a stop during the listen delay, so
        // nothing is bound.
        if (does == Does::nothing || !pause(stop, listenAfter)) return;
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ::unlink(path.c_str());
        if (::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 4) != 0) {
            ADD_FAILURE() << "cannot listen: " << std::strerror(errno);
            ::close(server);
            // Set even on failure so that the constructor's spin loop still ends. ADD_FAILURE has
            // already marked the test.
            listening_ = true;
            return;
        }
        listening_ = true;
        int client = -1;
        // With neverAccepts the connection stays in the listen backlog, so the claim's connect
        // succeeds but its request is never read.
        if (does != Does::neverAccepts) {
            while (client < 0 && !stop.stop_requested()) {
                pollfd ready{server, POLLIN, 0};
                // The 5 ms poll timeout lets the loop notice a stop request instead of blocking in
                // accept.
                if (::poll(&ready, 1, 5) == 1) client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
            }
            if (client >= 0) {
                ++connections_;
                char bytes[32];
                // One read of up to 32 bytes is enough for the short request the test expects,
                // reopen followed by a newline.
                const ssize_t n = ::recv(client, bytes, sizeof bytes, 0);
                std::lock_guard hold(mutex_);
                if (n > 0) request_.assign(bytes, static_cast<std::size_t>(n));
            }
        }
        if (client >= 0) {
            // Closes drops the connection at once. Answers sends ok immediately, and answersLate
            // sends it at midLockWait unless stopped first. AnswersWrong sends no. Accepts sends
            // nothing and holds the connection open until the end.
            if (does == Does::closes) {
                ::close(client);
                client = -1;
            } else if (does == Does::answers || (does == Does::answersLate && pause(stop, midLockWait))) {
                ::send(client, "ok\n", 3, MSG_NOSIGNAL);
            } else if (does == Does::answersWrong) {
                ::send(client, "no\n", 3, MSG_NOSIGNAL);
            }
        }
        // Any further request is counted and dropped.
        while (does != Does::neverAccepts && !stop.stop_requested()) {
            pollfd ready{server, POLLIN, 0};
            // No pending connection within 5 ms; loop back to check for a stop.
            if (::poll(&ready, 1, 5) != 1) continue;
            const int extra = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
            if (extra < 0) continue;
            ++connections_;
            ::close(extra);
        }
        // Holds the connection and socket until destruction requests a stop. A neverAccepts
        // listener comes straight here with its queued request untaken.
        pause(stop, 1h);
        if (client >= 0) ::close(client);
        ::close(server);
    }

    std::mutex mutex_;
    std::string request_;
    std::atomic<int> connections_{0};
    std::atomic<bool> listening_{false};
    std::jthread thread_;  // last: stopped and joined before the fields it uses go
};

class InstanceClaimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place and creates a fresh directory, so each test gets its
        // own folder.
        char pattern[] = "/tmp/mewbarrow-claim-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

TEST_F(InstanceClaimTest, AStartWithoutAnAnswerWaitsForTheLock) {
    struct Case {
        std::string name;
        Does does;
        std::optional<std::chrono::milliseconds> releaseAfter;  // none: the lock stays held
        Outcome outcome;
        std::chrono::milliseconds listenAfter = 0ms;
    };
    // Each case names what the listener does, whether and when the held lock is released, and the
    // expected outcome. A case without an answer ends as alreadyRunning if the lock stays held,
    // and as run if it goes during the lock wait.
    const std::vector<Case> cases{
        {"answered", Does::answers, std::nullopt, Outcome::handedOver},
        {"answered once the copy listens", Does::answers, std::nullopt, Outcome::handedOver, 150ms},
        {"answered late", Does::answersLate, std::nullopt, Outcome::handedOver},
        {"taken and never answered", Does::accepts, std::nullopt, Outcome::alreadyRunning},
        {"taken and never answered, then the lock goes", Does::accepts, midLockWait, Outcome::run},
        {"queued and never taken, then the lock goes", Does::neverAccepts, midLockWait, Outcome::run},
        {"closed at once", Does::closes, std::nullopt, Outcome::alreadyRunning},
        {"closed at once, then the lock goes", Does::closes, 100ms, Outcome::run},
        {"a wrong answer", Does::answersWrong, std::nullopt, Outcome::alreadyRunning},
        {"no one listens", Does::nothing, std::nullopt, Outcome::alreadyRunning},
        {"no one listens, then the lock goes", Does::nothing, 200ms, Outcome::run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lock taken in this process still blocks a second take, as the lock test shows, so the
        // claim finds it held.
        InstanceLock::Taken held = InstanceLock::take(folder);
        ASSERT_TRUE(held.lock);
        std::optional<InstanceClaim> claim;
        {
            // The listener and the release thread live only in this block. Both threads are
            // stopped and joined, and the sockets closed, before the outcome is read.
            FakeListener listener(ReopenChannel::socketPath(folder), c.does, c.listenAfter);
            std::jthread release;
            if (c.releaseAfter)
                release = std::jthread([&held, after = *c.releaseAfter] {
                    std::this_thread::sleep_for(after);
                    held.lock.reset();
                });
            // False makes this an ordinary start. With true, as in the login test below, a held
            // lock is left alone with no request sent.
            claim = InstanceClaim::make(folder, false, waits);
            // Only listeners that take the connection can count it or read the request.
            if (c.does != Does::nothing && c.does != Does::neverAccepts) {
                EXPECT_EQ(listener.connections(), 1) << "one request, however long the wait";
                EXPECT_EQ(listener.request(), "reopen\n");
            }
        }
        EXPECT_EQ(claim->outcome, c.outcome);
        // The claim holds the lock exactly when it is to run.
        EXPECT_EQ(static_cast<bool>(claim->lock), c.outcome == Outcome::run);
        std::error_code ignored;
        // Removes the socket file so that the next case starts with nothing at the path.
        fs::remove(ReopenChannel::socketPath(folder), ignored);
    }
}

TEST_F(InstanceClaimTest, ALoginStartLeavesARunningCopyAlone) {
    const InstanceLock::Taken held = InstanceLock::take(folder);
    ASSERT_TRUE(held.lock);
    FakeListener listener(ReopenChannel::socketPath(folder), Does::answers, 0ms);
    const InstanceClaim claim = InstanceClaim::make(folder, true, waits);
    // A login start finds the lock held and returns leftAlone without connecting, so no connection
    // is counted.
    EXPECT_EQ(claim.outcome, Outcome::leftAlone);
    EXPECT_EQ(listener.connections(), 0);
}

TEST_F(InstanceClaimTest, WithNoOtherCopyTheStartRunsAndAnUnusableFolderSaysWhy) {
    // The Mewbarrow subfolder does not exist yet, and the claim creates it while taking the lock.
    const InstanceClaim first = InstanceClaim::make(folder / "Mewbarrow", false, waits);
    EXPECT_EQ(first.outcome, Outcome::run);
    EXPECT_TRUE(first.lock);
    std::ofstream(folder / "file") << "not a folder";
    // A path under a regular file cannot be a folder. The claim reports folderUnusable with the
    // errno instead of treating it as a running copy.
    const InstanceClaim unusable = InstanceClaim::make(folder / "file", false, waits);
    EXPECT_EQ(unusable.outcome, Outcome::folderUnusable);
    EXPECT_EQ(unusable.error, ENOTDIR);
}

}  // namespace
