/*
 * Drives LiveRenderer against a FakeBackend whose jobs run on a real RenderThread. A gate that the
 * test opens and closes holds each job in render(), and hooks make both the wall clock and the CPU
 * clock values the test sets. The usual rhythm is call, waitIdle, then call again: a frame
 * finished by one job is published on the next renderLive call, and a call that finds a job still
 * running is skipped. Tests check what each slot holds, the first-image wait and its 5 s back-off,
 * the caps of the software profile, the statistics, and which thread releases the backend's
 * surface.
 */
#include "render/gpu/LiveRenderer.h"

#include "render/gpu/RenderThread.h"

#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// Draws a plain square of the job's size on the real render thread; each job waits until the
// test opens the gate, and the backend records what it saw.
class FakeBackend final : public LiveBackend {
public:
    // Each Surface adds the id of the thread that destroys it to a vector shared with the backend,
    // so tests can see where and how often surfaces were released.
    struct Surface {
        std::shared_ptr<std::vector<std::thread::id>> releases;
        ~Surface() {
            if (releases) releases->push_back(std::this_thread::get_id());
        }
    };

    // The gate is awaited under the mutex, then the job's size, shells and thread are recorded. A
    // surface is made only when the one passed in is empty; one surface across a slot's two jobs
    // is what the single release in the slot tests relies on. cpu rises before the failure check,
    // so failed jobs cost CPU too. failNext is cleared by exchange, so it fails exactly one job,
    // returning a Result left with its default values.
    LiveChannel::Result render(const LiveJob& job, std::shared_ptr<void>& surface) override {
        {
            std::unique_lock lock(mutex_);
            gateChanged_.wait(lock, [this] { return open_; });
            sizes.push_back(job.size());
            shells.push_back(job.request.shells);
            renderThread = std::this_thread::get_id();
        }
        if (!surface) {
            auto made = std::make_shared<Surface>();
            made->releases = releases;
            surface = made;
        }
        cpu += cpuPerJob;
        LiveChannel::Result result;
        if (failNext.exchange(false)) return result;
        // The backend draws a white square of the job's size and always reports 4 ms of GPU time.
        auto image = std::make_shared<QImage>(job.size(), job.size(), QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::white);
        result.image = image;
        result.gpuMilliseconds = 4.0;
        result.ok = true;
        return result;
    }

    // The flag changes under the mutex before notify_all, so a waiting job cannot miss the change.
    void setOpen(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        gateChanged_.notify_all();
    }

    // These are not locked for the test's reads, so tests read them only after waitIdle or after
    // the thread has stopped.
    std::vector<int> sizes, shells;  // read once idle
    std::thread::id renderThread;
    std::atomic<bool> failNext{false};
    // This is atomic because the render thread adds to it while the cpuClock hook reads it from
    // the test thread.
    std::atomic<double> cpu{0.0};
    double cpuPerJob = 0.0;
    std::shared_ptr<std::vector<std::thread::id>> releases = std::make_shared<std::vector<std::thread::id>>();

private:
    std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool open_ = true;
};

// headCenter.x carries a marker, so a test can tell which call's skeleton the slot ended up with.
CatSkeleton skeletonMarked(float mark) {
    CatSkeleton k;
    k.headCenter = glm::vec3(mark, 0.0f, 0.0f);
    return k;
}

CatDrawRequest requestOf(int size, glm::vec2 origin = {0.5f, 0.2f}, int shells = 13) {
    CatDrawRequest r;
    r.size = size;
    r.origin = origin;
    r.shells = shells;
    return r;
}

class LiveRendererTest : public ::testing::Test {
protected:
    // The clock hook returns clockNow, which the test moves by hand. cpuClock reads the backend's
    // running CPU total through its own copy of the shared_ptr. Jobs go to the fixture's
    // RenderThread through post.
    void make(LiveProfile profile = LiveProfile::gpu("fake")) {
        LiveRenderer::Hooks hooks;
        hooks.clock = [this] { return clockNow; };
        hooks.cpuClock = [b = backend] { return b->cpu.load(); };
        hooks.firstImageLimit = firstImageLimit;
        renderer = std::make_unique<LiveRenderer>(
            backend, [this](std::function<void()> job) { return thread.post(std::move(job)); }, std::move(profile),
            std::move(hooks));
    }

    void call(CatRenderSlot& slot, int size, float mark, Point frame = {}, glm::vec2 origin = {0.5f, 0.2f}) {
        renderer->renderLive(requestOf(size, origin), skeletonMarked(mark), frame, slot);
    }

    void TearDown() override {
        // The gate is opened before stop(), so a job waiting in render() can return and the thread
        // can end.
        backend->setOpen(true);
        thread.stop();
    }

    RenderThread thread;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    TimePoint clockNow = TimePoint{} + 1h;
    std::chrono::steady_clock::duration firstImageLimit = 10s;
    std::unique_ptr<LiveRenderer> renderer;
};

// A slot counts as in flight while it has a channel whose state is not idle.
bool inFlight(const CatRenderSlot& slot) {
    return slot.channel && slot.channel->state() != LiveChannel::State::idle;
}

TEST_F(LiveRendererTest, FreshSlotReportsTheDefaults) {
    const CatRenderSlot slot;
    EXPECT_EQ(slot.generation, 0u);
    EXPECT_EQ(slot.image, nullptr);
    EXPECT_EQ(slot.origin, glm::vec2(0.5f, 0.17f));
    EXPECT_EQ(slot.frameOrigin, (Point{0, 0}));
}

// The slot's life through its first four calls, in order.
TEST_F(LiveRendererTest, PublishesEachFinishedFrameOnTheNextCall) {
    make();
    CatRenderSlot slot;

    // First call: waits for its image and publishes it without counting it.
    call(slot, 32, 1.0f, {10, 20}, {0.4f, 0.1f});
    EXPECT_EQ(slot.generation, 1u);
    ASSERT_NE(slot.image, nullptr);
    EXPECT_EQ(slot.frameOrigin, (Point{10, 20}));
    EXPECT_EQ(slot.origin, glm::vec2(0.4f, 0.1f));
    EXPECT_FALSE(inFlight(slot));
    // The image from the first-image wait is published but not counted.
    EXPECT_EQ(renderer->statistics().published, 0u);
    EXPECT_EQ(renderer->statistics().firstImageWaits, 1u);

    // Second call: posts and leaves the job in flight.
    backend->setOpen(false);
    const ImageRef first = slot.image;
    // This call finds nothing to publish, posts its job, and returns while the job is held at the
    // closed gate.
    call(slot, 32, 2.0f, {11, 20}, {0.6f, 0.1f});
    EXPECT_TRUE(inFlight(slot));
    EXPECT_EQ(slot.generation, 1u);

    // Third call while it runs: dropped, slot unchanged.
    call(slot, 32, 3.0f, {12, 20});
    EXPECT_EQ(renderer->statistics().skipped, 1u);
    EXPECT_EQ(slot.generation, 1u);
    EXPECT_EQ(slot.image, first);
    EXPECT_EQ(slot.frameOrigin, (Point{10, 20}));

    // Third call after the second finished: the second call's values, the third in flight.
    backend->setOpen(true);
    LiveRenderer::waitIdle(slot);
    backend->setOpen(false);
    // This call publishes the second call's job (marker 2, frame {11, 20}, origin 0.6) and posts
    // its own job, which then waits at the closed gate.
    call(slot, 32, 4.0f, {13, 20}, {0.7f, 0.1f});
    EXPECT_EQ(slot.generation, 2u);
    EXPECT_NE(slot.image, first);
    EXPECT_EQ(renderer->statistics().published, 1u);
    EXPECT_EQ(slot.frameOrigin, (Point{11, 20}));
    EXPECT_EQ(slot.origin, glm::vec2(0.6f, 0.1f));
    ASSERT_TRUE(slot.skeleton.has_value());
    EXPECT_EQ(slot.skeleton->headCenter.x, 2.0f);
    EXPECT_TRUE(inFlight(slot));
    // 0.4 is a tenth of the single 4 ms frame, while the worst time holds the full 4 ms.
    EXPECT_DOUBLE_EQ(renderer->statistics().gpuMilliseconds, 0.4);
    EXPECT_DOUBLE_EQ(renderer->statistics().worstGPUMilliseconds, 4.0);
}

// The developer channel's counter reset: counts and worst times go, the smoothed times stay.
TEST_F(LiveRendererTest, ResettingTheCountersKeepsTheSmoothedTimes) {
    make();
    CatRenderSlot slot;
    call(slot, 32, 1.0f);
    call(slot, 32, 2.0f);
    LiveRenderer::waitIdle(slot);
    call(slot, 32, 3.0f);
    LiveRenderer::waitIdle(slot);
    const LiveStatistics before = renderer->statistics();
    ASSERT_EQ(before.published, 1u);
    ASSERT_GT(before.gpuMilliseconds, 0.0);
    renderer->resetCounters();
    const LiveStatistics after = renderer->statistics();
    EXPECT_EQ(after.gpuMilliseconds, before.gpuMilliseconds);
    EXPECT_EQ(after.frameMilliseconds, before.frameMilliseconds);
    EXPECT_EQ(after.worstGPUMilliseconds, 0.0);
    EXPECT_EQ(after.published, 0u);
    EXPECT_EQ(after.skipped, 0u);
    EXPECT_EQ(after.firstImageWaits, 0u);
}

TEST_F(LiveRendererTest, CollectsTheOldSizeBeforeDrawingTheNew) {
    make();
    CatRenderSlot slot;
    call(slot, 32, 1.0f);
    call(slot, 32, 2.0f);
    LiveRenderer::waitIdle(slot);
    // Going from 32 to 48, this call publishes the finished 32 frame before it posts a job at 48.
    // The backend therefore sees the sizes 32, 32, 48, 48.
    call(slot, 48, 3.0f);
    ASSERT_NE(slot.image, nullptr);
    EXPECT_EQ(slot.image->width(), 32);  // the second call's frame, at its own size
    LiveRenderer::waitIdle(slot);
    call(slot, 48, 4.0f);
    EXPECT_EQ(slot.image->width(), 48);
    LiveRenderer::waitIdle(slot);
    EXPECT_EQ(backend->sizes, (std::vector<int>{32, 32, 48, 48}));
}

TEST_F(LiveRendererTest, FailedFramesPublishNothing) {
    make();
    CatRenderSlot slot;

    // A failed first image leaves the slot empty; the next calls go on asking without waiting,
    // and the image they asked for is published when it comes.
    backend->failNext = true;
    // The first-image wait gets a failed frame: nothing is published and one miss is counted.
    call(slot, 32, 1.0f);
    EXPECT_EQ(slot.generation, 0u);
    EXPECT_EQ(slot.image, nullptr);
    // This call is inside the back-off, so it posts without waiting. Its frame, marker 2, is
    // published by the next call.
    call(slot, 32, 2.0f);
    EXPECT_EQ(slot.generation, 0u);
    LiveRenderer::waitIdle(slot);
    call(slot, 32, 3.0f);
    EXPECT_EQ(slot.generation, 1u);
    EXPECT_EQ(slot.skeleton->headCenter.x, 2.0f);
    EXPECT_EQ(renderer->statistics().firstImageWaits, 1u);
    EXPECT_EQ(renderer->statistics().firstImageMisses, 1u);

    // A failed later frame is dropped and the old image kept; the same call posts its own.
    LiveRenderer::waitIdle(slot);
    backend->setOpen(false);
    call(slot, 32, 4.0f);  // publishes the third call's frame; its own waits at the gate
    ASSERT_EQ(slot.generation, 2u);
    const ImageRef kept = slot.image;
    const std::uint64_t published = renderer->statistics().published;
    // failNext is set while the fourth call's job is held at the gate, so that job fails once the
    // gate opens.
    backend->failNext = true;
    backend->setOpen(true);
    LiveRenderer::waitIdle(slot);
    call(slot, 32, 5.0f);
    EXPECT_EQ(slot.generation, 2u);
    EXPECT_EQ(slot.image, kept);
    EXPECT_TRUE(inFlight(slot));
    EXPECT_EQ(renderer->statistics().published, published);
    LiveRenderer::waitIdle(slot);
    call(slot, 32, 6.0f);
    EXPECT_EQ(slot.generation, 3u);
    EXPECT_EQ(slot.skeleton->headCenter.x, 5.0f);
}

// A driver whose first image never comes (a fence that never signals) must not hold every frame
// for the length of the wait: after a wait that brings nothing, no call waits again for 5 s.
TEST_F(LiveRendererTest, AFirstImageThatDoesNotComeIsWaitedForOnceIn5s) {
    // A 50 ms limit lets the first wait give up quickly while the gate stays shut.
    firstImageLimit = 50ms;
    make();
    CatRenderSlot slot;
    backend->setOpen(false);
    call(slot, 32, 1.0f);
    EXPECT_EQ(slot.generation, 0u);
    EXPECT_TRUE(inFlight(slot));  // still drawing; a later call takes it
    // Forty-nine calls 100 ms apart cover 4.9 s, which is under the 5 s back-off. Each finds the
    // first job still in flight, so all 49 are skipped and none waits.
    for (int i = 0; i < 49; ++i) {
        clockNow += 100ms;
        call(slot, 32, 2.0f + static_cast<float>(i));
    }
    LiveStatistics s = renderer->statistics();
    EXPECT_EQ(s.firstImageWaits, 1u);
    EXPECT_EQ(s.firstImageMisses, 1u);
    EXPECT_EQ(s.skipped, 49u);

    // The driver delivers: the image arrives on the next call, without a wait.
    backend->setOpen(true);
    LiveRenderer::waitIdle(slot);
    // The clock is now 4.95 s past the first call, still inside the back-off. This call publishes
    // the first call's frame, marker 1, without a second wait.
    clockNow += 50ms;
    call(slot, 32, 99.0f);
    EXPECT_EQ(slot.generation, 1u);
    EXPECT_EQ(slot.skeleton->headCenter.x, 1.0f);
    EXPECT_EQ(renderer->statistics().firstImageWaits, 1u);
}

TEST_F(LiveRendererTest, AFailedFirstImageIsWaitedForAgainAfter5s) {
    make();
    CatRenderSlot slot;
    backend->failNext = true;
    call(slot, 32, 1.0f);
    // One second after the miss, this call is inside the back-off: it posts without waiting, and
    // its failed frame counts no further miss.
    clockNow += 1s;
    backend->failNext = true;
    call(slot, 32, 2.0f);  // posts without waiting; its frame fails too
    LiveRenderer::waitIdle(slot);
    EXPECT_EQ(renderer->statistics().firstImageWaits, 1u);

    // The clock is 5.5 s past the miss. The back-off is over, so this call waits again and
    // publishes its own frame, marker 3.
    clockNow += 4500ms;  // 5.5 s after the miss
    call(slot, 32, 3.0f);
    EXPECT_EQ(slot.generation, 1u);
    EXPECT_EQ(slot.skeleton->headCenter.x, 3.0f);
    EXPECT_EQ(renderer->statistics().firstImageWaits, 2u);
    EXPECT_EQ(renderer->statistics().firstImageMisses, 1u);
}

TEST_F(LiveRendererTest, NeverWaitsAfterTheFirstImage) {
    // The first call publishes generation 1, then the gate is shut for good. If any of the hundred
    // calls blocked on the held job, the watchdog opens the gate after 10 s of real time and sets
    // rescued.
    make(LiveProfile::softwareProfile("llvmpipe"));
    CatRenderSlot slot;
    call(slot, 32, 1.0f);
    ASSERT_EQ(slot.generation, 1u);

    backend->setOpen(false);
    std::atomic<bool> done{false}, rescued{false};
    std::thread watchdog([&] {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(10ms);
        if (!done) {
            rescued = true;
            backend->setOpen(true);
        }
    });
    for (int i = 0; i < 100; ++i) {
        clockNow += 1s;  // well past any limit
        call(slot, 32, 2.0f + static_cast<float>(i));
    }
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << "a call waited for a blocked job";
    const LiveStatistics s = renderer->statistics();
    // The first of the hundred calls posts the job that blocks. Each of the other 99 is either
    // skipped because that job is in flight or capped by the profile.
    EXPECT_EQ(s.skipped + s.capped, 99u);
    EXPECT_EQ(s.firstImageWaits, 1u);
    EXPECT_EQ(slot.generation, 1u);
}

TEST_F(LiveRendererTest, ProfileLimitHoldsBackPostsButNotFinishedImages) {
    LiveProfile profile = LiveProfile::softwareProfile("llvmpipe");
    // A ceiling of 10 means posts at least 100 ms apart. A budget of 0.5 cores with 0.1 CPU-s per
    // job means 200 ms. So the post at 50 ms is capped and the one at 210 ms goes through.
    profile.ceiling = 10.0;  // 100 ms at least
    profile.budget = 0.5;
    backend->cpuPerJob = 0.1;  // 0.1 CPU-s at 0.5 cores: 200 ms
    make(profile);
    CatRenderSlot slot;
    call(slot, 32, 1.0f);  // posted at t0
    clockNow += 50ms;
    call(slot, 32, 2.0f);
    EXPECT_EQ(renderer->statistics().capped, 1u);
    EXPECT_FALSE(inFlight(slot));

    clockNow += 160ms;  // 210 ms after the first post
    call(slot, 32, 3.0f);
    EXPECT_TRUE(inFlight(slot));
    LiveRenderer::waitIdle(slot);

    // The next call comes too soon to post, yet publishes the finished frame.
    clockNow += 10ms;
    // This call is only 10 ms after the last post, so it is capped, yet it still publishes the
    // finished frame, marker 3. The 13 shells asked for are lowered to the profile's maxShells.
    call(slot, 32, 4.0f);
    EXPECT_EQ(slot.generation, 2u);
    EXPECT_EQ(slot.skeleton->headCenter.x, 3.0f);
    EXPECT_EQ(renderer->statistics().capped, 2u);
    EXPECT_FALSE(inFlight(slot));
    EXPECT_EQ(backend->shells.back(), profile.maxShells);
}

TEST_F(LiveRendererTest, GpuProfileNeverCaps) {
    // A GPU profile does not cap even at 5 CPU-s per job. After five calls the generation is 4:
    // the first call publishes its own frame, each later call publishes the previous job's frame,
    // and the fifth job stays unpublished.
    backend->cpuPerJob = 5.0;
    make(LiveProfile::gpu("a GPU"));
    CatRenderSlot slot;
    for (int i = 0; i < 5; ++i) {
        call(slot, 32, static_cast<float>(i));
        LiveRenderer::waitIdle(slot);
    }
    EXPECT_EQ(renderer->statistics().capped, 0u);
    EXPECT_EQ(slot.generation, 4u);
    EXPECT_EQ(backend->shells.back(), 13);
}

TEST_F(LiveRendererTest, SlotDestroyedWhileItsJobRuns) {
    make();
    auto slot = std::make_unique<CatRenderSlot>();
    call(*slot, 32, 1.0f);
    backend->setOpen(false);
    call(*slot, 32, 2.0f);
    // Only a weak reference is kept, so the channel's lifetime can be checked after the slot is
    // gone.
    std::weak_ptr<LiveChannel> channel = slot->channel;
    slot.reset();
    EXPECT_FALSE(channel.expired());  // the running job holds it
    backend->setOpen(true);
    // Stopping the thread lets the job end and drop the channel. The surface is released once, on
    // the render thread.
    thread.stop();
    EXPECT_TRUE(channel.expired());
    ASSERT_EQ(backend->releases->size(), 1u);
    EXPECT_EQ(backend->releases->front(), backend->renderThread);
}

TEST_F(LiveRendererTest, IdleSlotReleasesItsSurfaceOnTheRenderThread) {
    make();
    auto slot = std::make_unique<CatRenderSlot>();
    call(*slot, 32, 1.0f);
    slot.reset();
    thread.stop();
    ASSERT_EQ(backend->releases->size(), 1u);
    EXPECT_EQ(backend->releases->front(), backend->renderThread);
}

TEST_F(LiveRendererTest, NotReadyDrawsNothing) {
    LiveRenderer::Hooks hooks;
    // With prepare returning false, renderLive makes no channel and never calls the backend.
    hooks.prepare = [] { return false; };
    renderer = std::make_unique<LiveRenderer>(
        backend, [this](std::function<void()> job) { return thread.post(std::move(job)); }, LiveProfile::gpu(""),
        std::move(hooks));
    CatRenderSlot slot;
    call(slot, 32, 1.0f);
    EXPECT_EQ(slot.generation, 0u);
    EXPECT_EQ(slot.channel, nullptr);
    EXPECT_TRUE(backend->sizes.empty());
}

TEST_F(LiveRendererTest, ClosedRendererPostsNothingAndNeverHangs) {
    make();
    CatRenderSlot slot;
    // After close(), a call must return without posting and without leaving a job in flight.
    renderer->close();
    call(slot, 32, 1.0f);
    EXPECT_EQ(slot.generation, 0u);
    EXPECT_FALSE(inFlight(slot));
}

TEST(LiveProfileTest, SoftwareRenderersGetTheLightProfile) {
    // The software flag gives supersampling 1 and a cap on shells: 18 is lowered to maxShells,
    // while 2 stays 2. A GPU gets supersampling 2, no shell cap, and caps() false.
    const LiveProfile soft = LiveProfile::forRenderer("llvmpipe (LLVM 15.0.6, 256 bits)", true);
    EXPECT_TRUE(soft.software);
    EXPECT_EQ(soft.supersampling, 1);
    EXPECT_GT(soft.maxShells, 0);
    EXPECT_EQ(soft.shellsFor(18), soft.maxShells);
    EXPECT_EQ(soft.shellsFor(2), 2);
    EXPECT_TRUE(soft.caps());
    EXPECT_NE(soft.describe().find("software"), std::string::npos);

    const LiveProfile gpu = LiveProfile::forRenderer("Some GPU", false);
    EXPECT_FALSE(gpu.software);
    EXPECT_EQ(gpu.supersampling, 2);
    EXPECT_EQ(gpu.shellsFor(18), 18);
    EXPECT_FALSE(gpu.caps());
}

}  // namespace
