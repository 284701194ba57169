#pragma once

#include "render/CatMeshData.h"
#include "render/CatSkin.h"
#include "render/gpu/CatPipelines.h"
#include "render/gpu/CatRenderer.h"
#include "render/gpu/GlContext.h"
#include "render/gpu/LiveRenderer.h"
#include "render/gpu/CatRenderSlot.h"
#include "render/gpu/RenderThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class GlGraveyard;

// The cat drawn with OpenGL 3.3. One render thread owns the context for the renderer's whole
// life and makes every GL call; the blocking operations post a job there and wait for it.
class GpuCatRenderer final : public CatRenderer {
public:
    // A half-open range of the index buffer, counted in indices.
    struct IndexRange {
        std::size_t lower = 0;
        std::size_t upper = 0;
        std::size_t count() const { return upper - lower; }
        bool operator==(const IndexRange&) const = default;
    };
    struct MeshRanges {
        IndexRange fur, eye, whisker, collar;
        std::size_t indexCount = 0;  // indices uploaded
    };

    // Which faces of the cat's closed surfaces are dropped. Always back faces in the program;
    // tests turn it to show that the winding and the depth mapping agree.
    enum class Culling { back, none, front };

    // Wall-clock seconds of each step of the set-up, for the benchmarks.
    struct SetUpTimes {
        double context = 0.0, compile = 0.0, mesh = 0.0, upload = 0.0, warmUp = 0.0;
    };

    struct Options {
        // Behave as a machine without a GPU.
        bool noDevice = false;
        // The mesh to upload; the whole cat by default. Runs on the render thread.
        std::function<CatMeshData()> buildMesh;
        // The lighter mesh that a software rasteriser's live images draw, skinned on the
        // processor; portraits, sheets and renderNow keep buildMesh's. Unset, the live images
        // draw buildMesh's mesh too. Runs on the render thread, only on a software rasteriser.
        // With the default buildMesh it defaults to the whole cat at kLightBodyCell.
        std::function<CatMeshData()> buildLiveMesh;
        // Edits the program texts before they are compiled.
        CatPipelines::SourceEdit editSource;
        // Receives the one line written when the shaders fail; the system log by default.
        std::function<void(const std::string&)> log;
        Culling culling = Culling::back;
        // Clocks of the live images (tests drive them by hand).
        LiveRenderer::Clock liveClock;
        LiveRenderer::CpuClock liveCpuClock;
    };

    // Starts the render thread and makes the GL context on it (waits for that).
    GpuCatRenderer();
    explicit GpuCatRenderer(Options options);
    ~GpuCatRenderer() override;

    void prepare() override;
    void startPreparing() override;
    bool preparing() const override { return preparing_; }
    bool isReady() const override { return ready_; }
    bool failed() const { return failed_; }
    bool hasDevice() const { return hasDevice_; }
    // min(2048, GL_MAX_TEXTURE_SIZE / 2, GL_MAX_RENDERBUFFER_SIZE / 2); 0 without a device.
    int maxCanvas() const override { return maxCanvas_; }

    Targets makeTargets(int size) override;
    Targets targetsFor(int size) override;
    ImageRef renderNow(const CatDrawRequest& request, const std::optional<CatSkeleton>& skeleton,
                       const Targets& targets) override;
    void shutdown() override;

    // One live image for `slot`, shown with its canvas at `frameOrigin`: publishes the image of
    // the slot's finished job, then posts the next, never waiting except for the slot's first.
    void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                    CatRenderSlot& slot) override;
    LiveStatistics liveStatistics() const override { return live_->statistics(); }
    void resetLiveStatistics() { live_->resetStatistics(); }
    void resetLiveCounters() override { live_->resetCounters(); }
    const LiveProfile& liveProfile() const { return live_->profile(); }
    // Benchmarks and tests try other profiles; the main thread only.
    void setLiveProfile(LiveProfile profile) { live_->setProfile(std::move(profile)); }
    // The live profile and statistics as lines for the developer tools.
    std::string liveReport() const override;
    double liveCeiling() const override { return live_->profile().ceiling; }

    MeshRanges ranges() const;
    SetUpTimes setUpTimes() const;
    // Sizes held by the target cache, ascending.
    std::vector<int> cachedTargetSizes();
    std::optional<GlContext::Info> deviceInfo() const;

    // Queues a job for the render thread without waiting; false once shut down.
    bool post(std::function<void()> job) override;
    // Runs `job` on the render thread with the context current and waits; false without a
    // context or when the job threw.
    bool runOnRenderThread(const std::function<void()>& job);
    // The linked programs; only on the render thread, once prepared.
    const CatPipelines* pipelines() const;

    // The next image job fails as if the driver had reported an error.
    void failNextJob() { failNext_ = true; }

    // On the render thread: records every draw of one image into `targets` and resolves it into
    // level 1 of the colour texture; false on any GL error or incomplete framebuffer. With
    // `CatSkinning::cpu` the mesh is skinned here, once, and every draw reads it (only on a
    // software rasteriser, which has the cpu-skinned programs; elsewhere the shaders skin).
    bool encode(const CatDrawRequest& request, const CatSkeleton& skeleton, const CatRenderTargets& targets,
                CatSkinning skinning = CatSkinning::shader);
    // Whether encode() can skin on the processor: the cpu-skinned programs are made only for a
    // software rasteriser.
    bool skinsOnCpu() const { return cpuSkinning_; }
    // On the render thread: level 1 as a premultiplied ARGB32 bitmap, top row first.
    ImageRef readBack(const CatRenderTargets& targets, int size);

private:
    friend class LiveGlBackend;

    bool sizeAllowed(int size) const { return size > 0 && size <= maxCanvas_; }
    void createContext();
    void prepareOnThread();
    bool uploadMesh(const CatMeshData& mesh, const CatMeshData* liveMesh);
    void warmUp();
    Targets makeTargetsOnThread(int size, int scale = 2);
    ImageRef renderOnThread(const CatDrawRequest& request, const std::optional<CatSkeleton>& skeleton,
                            const CatRenderTargets& targets);
    void teardown();
    void logFailure(const std::string& error);

    Options options_;
    std::shared_ptr<GlGraveyard> graveyard_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> preparing_{false};
    std::atomic<bool> hasDevice_{false};
    std::atomic<int> maxCanvas_{0};
    std::atomic<bool> failNext_{false};
    std::atomic<bool> shutDown_{false};

    mutable std::mutex infoMutex_;
    MeshRanges ranges_;
    SetUpTimes times_;
    std::optional<GlContext::Info> info_;

    // Render-thread state.
    std::unique_ptr<GlContext> context_;
    std::optional<CatPipelines> pipelines_;
    std::uint32_t vao_ = 0, emptyVao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    std::uint32_t uniformBuffer_ = 0, bonesBuffer_ = 0;
    bool meshUploaded_ = false;
    // Skinning on the processor (a software rasteriser only): the programs, the rest-pose
    // vertices, the skinned list of the last image and its buffer and vertex array, and the
    // lighter mesh's own buffers and ranges (its buffers are 0 when it draws the uploaded mesh).
    std::optional<CatPipelines> cpuPipelines_;
    std::atomic<bool> cpuSkinning_{false};
    std::vector<CatVertex> restVertices_;
    std::vector<CatSkinned> skinned_;
    std::uint32_t cpuVao_ = 0, skinnedBuffer_ = 0;
    std::uint32_t liveVertexBuffer_ = 0, liveIndexBuffer_ = 0;
    MeshRanges liveRanges_;
    std::unordered_map<int, Targets> targetCache_;

    std::unique_ptr<LiveRenderer> live_;

    // Last: the thread stops before the state it works on goes.
    std::unique_ptr<RenderThread> thread_;
};
