/*
 * Runs LogindSleep against FakeLogind on a fresh private bus for each test. While awake,
 * LogindSleep must hold a delay inhibitor, run its sleep callback while still holding it, and let
 * go once the callback returns. After the wake callback it must take a new inhibitor, and it must
 * release that one when destroyed. A bus without logind, or no bus at all, must leave it inactive
 * and silent.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeLogind.h"
#include "platform/x11/LogindSleep.h"
#include "PumpUntil.h"

using platform::LogindSleep;

namespace {

class LogindTest : public ::testing::Test {
protected:
    // The application must exist before any bus connection. The bus is polled until it answers,
    // because its socket can show before it listens.
    void SetUp() override {
        app = std::make_unique<QCoreApplication>(argc, argv);
        ASSERT_TRUE(bus.started());
        ASSERT_TRUE(pumpUntil([&] { return bus.ready(); }));
    }

    // LogindSleep and FakeLogind hold bus connections, so they go before the application; the bus
    // member is destroyed after all of them.
    void TearDown() override {
        sleep.reset();
        logind.reset();
        app.reset();
    }

    // These are static because QCoreApplication keeps references to argc and argv, which must stay
    // valid while it lives.
    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    PrivateBus bus;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<FakeLogind> logind;
    std::unique_ptr<LogindSleep> sleep;
};

TEST_F(LogindTest, HoldsTheInhibitorUntilTheSleepIsAnnounced) {
    logind = std::make_unique<FakeLogind>();
    ASSERT_TRUE(logind->start(bus.qAddress()));
    std::vector<std::string> seen;
    bool heldDuringAnnouncement = false;
    sleep = std::make_unique<LogindSleep>(
        bus.qAddress(),
        [&] {
            seen.push_back("slept");
            // Recorded inside the callback, while the first inhibitor must still be open.
            heldDuringAnnouncement = logind->inhibits() == 1 && !logind->released(0);
        },
        [&] { seen.push_back("woke"); });
    ASSERT_TRUE(sleep->active());
    ASSERT_TRUE(pumpUntil([&] { return sleep->holdsInhibitor(); }));
    ASSERT_EQ(logind->inhibits(), 1u);
    EXPECT_FALSE(logind->released(0));

    logind->prepareForSleep(true);
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"slept"});
    EXPECT_TRUE(heldDuringAnnouncement);
    EXPECT_TRUE(logind->released(0));  // let go once the listeners had run
    EXPECT_FALSE(sleep->holdsInhibitor());

    logind->prepareForSleep(false);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2 && sleep->holdsInhibitor(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"slept", "woke"}));
    EXPECT_EQ(logind->inhibits(), 2u);
    EXPECT_FALSE(logind->released(1));

    sleep.reset();
    EXPECT_TRUE(pumpUntil([&] { return logind->released(1); }));
}

TEST_F(LogindTest, ABusWithoutLogindIsQuiet) {
    int calls = 0;
    sleep = std::make_unique<LogindSleep>(bus.qAddress(), [&] { ++calls; }, [&] { ++calls; });
    EXPECT_FALSE(sleep->active());
    EXPECT_FALSE(sleep->holdsInhibitor());
    // The predicate never holds, so this just runs the loop for 0.2 seconds to give any stray
    // callback a chance to fire.
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(calls, 0);
}

TEST_F(LogindTest, NoBusAtAllIsQuiet) {
    // A socket path inside the bus folder that nothing listens on.
    sleep = std::make_unique<LogindSleep>(QString("unix:path=") + QString::fromStdString((bus.folder / "none").string()),
                                          [] {}, [] {});
    EXPECT_FALSE(sleep->active());
}

}  // namespace
