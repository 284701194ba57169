/*
 * Checks a worker thread that runs posted jobs in order on a thread of its own. call waits for the
 * job's value and gives nullopt when the job throws or the thread has stopped, a call made on the
 * thread itself runs at once, and stop runs what is queued and a last job, then refuses more.
 */
#include "render/gpu/RenderThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

TEST(RenderThread, RunsJobsInOrderOffTheCallersThread) {
    RenderThread thread;
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(thread.post([&order, i] { order.push_back(i); }));
    // The call queues behind the 50 posts and waits, so by the time it returns every earlier job
    // has run.
    const auto id = thread.call([] { return std::this_thread::get_id(); });
    ASSERT_TRUE(id);
    EXPECT_NE(*id, std::this_thread::get_id());
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(thread.onThread());
}

TEST(RenderThread, AThrowingJobFailsAloneAndTheThreadRunsOn) {
    RenderThread thread;
    EXPECT_EQ(thread.call([]() -> int { throw std::runtime_error("no"); }), std::nullopt);
    thread.post([] { throw 3; });
    EXPECT_EQ(thread.call([] { return 7; }), 7);
}

TEST(RenderThread, CallFromTheThreadRunsAtOnce) {
    RenderThread thread;
    // The result is an optional of an optional: the outer from the call made here, the inner from
    // the call made on the thread.
    const auto nested = thread.call([&thread] { return thread.call([&thread] { return thread.onThread(); }); });
    ASSERT_TRUE(nested && *nested);
    EXPECT_TRUE(**nested);
}

TEST(RenderThread, StopRunsWhatIsQueuedThenTheLastJobAndRefusesMore) {
    std::atomic<int> hooks = 0;
    RenderThread thread([&hooks] { ++hooks; });
    std::vector<int> order;
    thread.post([&order] { order.push_back(1); });
    thread.post([&order] { order.push_back(2); });
    thread.stop([&order] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Three, one for each job run: the two posted and the last one given to stop.
    EXPECT_EQ(hooks, 3);
    EXPECT_FALSE(thread.post([] {}));
    EXPECT_EQ(thread.call([] { return 1; }), std::nullopt);
    thread.stop();
}
