/*
 * Implements the cat renderer that draws through GL on its own render thread. The constructor
 * fills in default options, starts the thread, makes the context there and waits, then builds the
 * live renderer with a profile chosen from the device info. Public calls check atomic flags on the
 * caller's thread, then block through thread_->call or queue through post. The context, programs,
 * buffers and target cache are touched only inside those jobs. Preparation compiles programs,
 * builds and uploads the mesh and warms up each program variant. Shutdown closes the live
 * renderer, then stops the thread with a teardown that deletes GL names while the context is
 * current.
 */
#include "render/gpu/GpuCatRenderer.h"

#include "motion/CatRig.h"
#include "render/CatMeshBuilder.h"
#include "render/gpu/GlGraveyard.h"
#include "render/gpu/GlReadBack.h"
#include "render/gpu/LiveGlBackend.h"
#include "render/gpu/UBlock.h"

#include <epoxy/gl.h>
#include <malloc.h>
#include <syslog.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace {

// The largest canvas side whatever the driver allows: targets are twice the side.
constexpr int kCanvasLimit = 2048;
// When this many sizes are cached the whole cache is dropped, not one entry; see targetsFor.
constexpr std::size_t kTargetCacheLimit = 10;

void systemLog(const std::string& line) {
    openlog("mewbarrow", LOG_PID, LOG_USER);
    // The line is passed as a %s argument, never as the format, since it can carry driver text.
    syslog(LOG_ERR, "%s", line.c_str());
}

// Driver text on one line: every run of white space becomes one space.
std::string oneLine(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A pending space is written only before the next non-space character and only once
            // output has begun, so "  a \n\tb " becomes "a b".
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

GpuCatRenderer::GpuCatRenderer() : GpuCatRenderer(Options{}) {}

GpuCatRenderer::GpuCatRenderer(Options options)
    : options_(std::move(options)), graveyard_(std::make_shared<GlGraveyard>()) {
    // The default live mesh is set only together with the default buildMesh; a custom buildMesh
    // with no buildLiveMesh makes the live images draw the custom mesh.
    if (!options_.buildMesh) {
        options_.buildMesh = [] { return CatMeshBuilder::buildCat(); };
        if (!options_.buildLiveMesh)
            options_.buildLiveMesh = [] { return CatMeshBuilder::buildCat(CatMeshBuilder::kLightBodyCell); };
    }
    if (!options_.log) options_.log = systemLog;
    // The thread's callback holds its own shared reference, so the graveyard it empties stays
    // alive for as long as the callback does; it empties only while a context exists.
    std::shared_ptr<GlGraveyard> graveyard = graveyard_;
    thread_ = std::make_unique<RenderThread>([this, graveyard] {
        if (context_) graveyard->deleteAll();
    });
    // call blocks until the context is made, so deviceInfo below already sees the result; with
    // noDevice no context is made and info stays empty.
    if (!options_.noDevice) thread_->call([this] {
        createContext();
        return true;
    });

    // Without device info the live renderer falls back to the GPU profile for an empty renderer
    // name.
    const std::optional<GlContext::Info> info = deviceInfo();
    LiveRenderer::Hooks hooks;
    hooks.clock = options_.liveClock;
    hooks.cpuClock = options_.liveCpuClock;
    hooks.prepare = [this] {
        prepare();  // a flag check after the first call
        return ready_ && !shutDown_;
    };
    // The live renderer reaches GL through a backend wrapping this renderer and queues its work
    // through post, which refuses jobs once shutdown begins.
    live_ = std::make_unique<LiveRenderer>(
        std::make_shared<LiveGlBackend>(*this), [this](std::function<void()> job) { return post(std::move(job)); },
        info ? LiveProfile::forRenderer(info->renderer, info->software) : LiveProfile::gpu(""), std::move(hooks));
}

void GpuCatRenderer::renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                                CatRenderSlot& slot) {
    live_->renderLive(request, skeleton, frameOrigin, slot);
}

std::string GpuCatRenderer::liveReport() const {
    const LiveStatistics s = live_->statistics();
    // snprintf truncates the text to the 320 bytes rather than overflow when the numbers run long.
    char line[320];
    std::snprintf(line, sizeof line,
                  "frame %.2f ms, GPU %.2f ms (worst %.2f), published %llu, skipped %llu, capped %llu, "
                  "first-image waits %llu (%llu without an image), worst call %.2f ms",
                  s.frameMilliseconds, s.gpuMilliseconds, s.worstGPUMilliseconds,
                  static_cast<unsigned long long>(s.published), static_cast<unsigned long long>(s.skipped),
                  static_cast<unsigned long long>(s.capped), static_cast<unsigned long long>(s.firstImageWaits),
                  static_cast<unsigned long long>(s.firstImageMisses), s.worstCallMilliseconds);
    return "live profile: " + live_->profile().describe() + "\nlive images: " + line;
}

GpuCatRenderer::~GpuCatRenderer() { shutdown(); }

void GpuCatRenderer::createContext() {
    // No log line for a missing device: the cat is simply not drawn.
    const auto start = std::chrono::steady_clock::now();
    // create yields null when no context can be made; the elapsed time is recorded either way.
    context_ = GlContext::create();
    {
        std::lock_guard lock(infoMutex_);
        times_.context = secondsSince(start);
    }
    if (!context_) return;
    const GlContext::Info& info = context_->info();
    // Targets are twice the canvas side, hence the halving: a 4096 texture limit with a 16384
    // renderbuffer limit gives min(2048, 2048, 8192) = 2048, and a 2048 texture limit gives 1024.
    maxCanvas_ = std::min({kCanvasLimit, info.maxTextureSize / 2, info.maxRenderbufferSize / 2});
    {
        std::lock_guard lock(infoMutex_);
        info_ = info;
    }
    // Set last, after maxCanvas_ and info_ have been stored.
    hasDevice_ = true;
}

void GpuCatRenderer::shutdown() {
    // exchange makes the body run once, whether shutdown is called directly or from the
    // destructor.
    if (shutDown_.exchange(true)) return;
    live_->close();
    // teardown runs as the thread's final job, with the context still current.
    thread_->stop([this] { teardown(); });
}

void GpuCatRenderer::teardown() {
    ready_ = false;
    if (!context_) return;
    // Dropping the cache lets each target record no one else holds run its release, which buries
    // its names in the graveyard that deleteAll empties below.
    targetCache_.clear();
    pipelines_.reset();
    cpuPipelines_.reset();
    cpuSkinning_ = false;
    const GLuint arrays[] = {vao_, emptyVao_, cpuVao_};
    // glDelete* ignores zero names, so objects that were never created may sit in these lists.
    glDeleteVertexArrays(3, arrays);
    const GLuint buffers[] = {vertexBuffer_,  indexBuffer_,     uniformBuffer_,  bonesBuffer_,
                              skinnedBuffer_, liveVertexBuffer_, liveIndexBuffer_};
    glDeleteBuffers(7, buffers);
    vao_ = emptyVao_ = cpuVao_ = vertexBuffer_ = indexBuffer_ = uniformBuffer_ = bonesBuffer_ = skinnedBuffer_ = 0;
    liveVertexBuffer_ = liveIndexBuffer_ = 0;
    graveyard_->deleteAll();
    // The context goes last, only after every GL name above has been deleted with it current.
    context_.reset();
}

// False once shutdown has begun or when the thread itself refuses the job.
bool GpuCatRenderer::post(std::function<void()> job) { return !shutDown_ && thread_->post(std::move(job)); }

bool GpuCatRenderer::runOnRenderThread(const std::function<void()>& job) {
    if (shutDown_) return false;
    // The job is captured by reference, which holds because this call waits for it; an empty
    // result from call reads as false.
    return thread_->call([this, &job] {
               if (!context_) return false;
               job();
               return true;
           })
        .value_or(false);
}

const CatPipelines* GpuCatRenderer::pipelines() const {
    // Null on any other thread, so code off the render thread never reaches the programs.
    return thread_->onThread() && pipelines_ ? &*pipelines_ : nullptr;
}

GpuCatRenderer::SetUpTimes GpuCatRenderer::setUpTimes() const {
    std::lock_guard lock(infoMutex_);
    return times_;
}

GpuCatRenderer::MeshRanges GpuCatRenderer::ranges() const {
    std::lock_guard lock(infoMutex_);
    return ranges_;
}

std::optional<GlContext::Info> GpuCatRenderer::deviceInfo() const {
    std::lock_guard lock(infoMutex_);
    return info_;
}

void GpuCatRenderer::logFailure(const std::string& error) {
    options_.log("Mewbarrow: cat shaders failed to compile: " + oneLine(error));
}

// Preparation ----------------------------------------------------------------------------

void GpuCatRenderer::prepare() {
    // Once ready, failed or without a device nothing is queued; otherwise this blocks until the
    // preparation job finishes.
    if (ready_ || failed_ || !hasDevice_ || shutDown_) return;
    thread_->call([this] {
        prepareOnThread();
        return true;
    });
}

void GpuCatRenderer::startPreparing() {
    // exchange claims the preparing flag, so concurrent starts queue only one job.
    if (ready_ || failed_ || !hasDevice_ || shutDown_ || preparing_.exchange(true)) return;
    // A quit soon after the start builds no mesh for nothing.
    const bool queued = thread_->post([this] {
        // Cleared however the preparation ends, a throw included: the world waits for it.
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag = false; }
        } done{preparing_};
        // A shutdown that began after queuing skips the work; Done still clears the flag.
        if (!shutDown_) prepareOnThread();
    });
    // The thread refused the job, so nothing else would clear the flag.
    if (!queued) preparing_ = false;
}

void GpuCatRenderer::prepareOnThread() {
    if (ready_ || failed_ || !context_) return;
    // Starts from the stored times so the context time measured at construction is kept.
    SetUpTimes times = setUpTimes();
    auto start = std::chrono::steady_clock::now();
    std::string log;
    pipelines_ = CatPipelines::build(log, options_.editSource);
    // The software rasteriser's live images skin on the processor; portraits and sheets keep
    // the shaders' skinning everywhere.
    if (pipelines_ && context_->info().software)
        cpuPipelines_ = CatPipelines::build(log, options_.editSource, CatSkinning::cpu);
    times.compile = secondsSince(start);
    // On a software device both program sets must build; otherwise the renderer is marked failed,
    // and since prepare checks failed_ first it is never retried.
    if (!pipelines_ || (context_->info().software && !cpuPipelines_)) {
        logFailure(log);
        pipelines_.reset();
        failed_ = true;
        return;
    }
    start = std::chrono::steady_clock::now();
    const CatMeshData mesh = options_.buildMesh();
    std::optional<CatMeshData> liveMesh;
    // The lighter mesh is built only when the cpu-skinned programs exist, that is on a software
    // device.
    if (cpuPipelines_ && options_.buildLiveMesh) liveMesh = options_.buildLiveMesh();
    times.mesh = secondsSince(start);
    start = std::chrono::steady_clock::now();
    meshUploaded_ = uploadMesh(mesh, liveMesh ? &*liveMesh : nullptr);
    times.upload = secondsSince(start);
    ready_ = true;
    start = std::chrono::steady_clock::now();
    if (meshUploaded_) warmUp();
    times.warmUp = secondsSince(start);
    // The sculpt's sampling grids were freed on the mesh build's worker threads, into arenas
    // that the allocator keeps for them: give those pages back once, rather than hold them for
    // the life of the program.
    malloc_trim(0);
    // Published last, in one piece under the mutex, so setUpTimes never returns a half-updated
    // set.
    std::lock_guard lock(infoMutex_);
    times_ = times;
}

namespace {

// Uploads a mesh's vertices into `vertexBuffer` and its index lists, in the order fur, eyes,
// whiskers, collar, into `indexBuffer`, with the ranges they take. The index buffer is bound to
// the vertex array bound at the call. False when the driver could not make either.
bool uploadBuffers(const CatMeshData& mesh, GLuint& vertexBuffer, GLuint& indexBuffer,
                   GpuCatRenderer::MeshRanges& ranges) {
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.furIndices.size() + mesh.eyeIndices.size() + mesh.whiskerIndices.size() +
                    mesh.collarIndices.size());
    // Each list takes [size before, size after): with 300 fur and 40 eye indices, fur is [0, 300)
    // and eye [300, 340).
    const auto append = [&indices](const std::vector<std::uint32_t>& list, GpuCatRenderer::IndexRange& range) {
        range.lower = indices.size();
        indices.insert(indices.end(), list.begin(), list.end());
        range.upper = indices.size();
    };
    append(mesh.furIndices, ranges.fur);
    append(mesh.eyeIndices, ranges.eye);
    append(mesh.whiskerIndices, ranges.whisker);
    append(mesh.collarIndices, ranges.collar);
    ranges.indexCount = indices.size();

    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(CatVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // Checked right after each glBufferData; uploadMesh and makeTargetsOnThread drain older errors
    // before the upload they check.
    const bool vertexOk = glGetError() == GL_NO_ERROR;
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const bool indexOk = glGetError() == GL_NO_ERROR;
    // Only the array binding is reset: unbinding the element buffer here would detach it from the
    // bound vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertexOk && indexOk;
}

}  // namespace

bool GpuCatRenderer::uploadMesh(const CatMeshData& mesh, const CatMeshData* liveMesh) {
    // Drains earlier errors so the glGetError checks here and in uploadBuffers report this
    // upload's own.
    GlReadBack::clearErrors();
    glGenVertexArrays(1, &vao_);
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &uniformBuffer_);
    glGenBuffers(1, &bonesBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer_);
    // Storage only, no data: the block sizes are fixed here.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(UBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, bonesBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(kBonesBlockBytes), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);

    MeshRanges ranges;
    glBindVertexArray(vao_);
    const bool uploaded = uploadBuffers(mesh, vertexBuffer_, indexBuffer_, ranges);
    // Applied while vao_ is bound, so the attribute layout is recorded in vao_ against
    // vertexBuffer_.
    CatVertexLayout::apply(vertexBuffer_);
    glBindVertexArray(0);

    if (cpuPipelines_ && uploaded) {
        // The live images' mesh: the lighter one in buffers of its own, or the uploaded one.
        glGenVertexArrays(1, &cpuVao_);
        glBindVertexArray(cpuVao_);
        bool liveOk = true;
        // Starts as the full mesh's ranges, which remain when no lighter mesh is given.
        liveRanges_ = ranges;
        if (liveMesh) liveOk = uploadBuffers(*liveMesh, liveVertexBuffer_, liveIndexBuffer_, liveRanges_);
        const CatMeshData& drawn = liveMesh ? *liveMesh : mesh;
        // Without a lighter mesh, the full index buffer is bound into cpuVao_ so it draws the same
        // indices.
        if (!liveMesh) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        // The rest-pose vertices are kept for skinning on the processor, and skinned_ gets one
        // entry per vertex.
        restVertices_ = drawn.vertices;
        skinned_.assign(drawn.vertices.size(), CatSkinned{});
        glGenBuffers(1, &skinnedBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, skinnedBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skinned_.size() * sizeof(CatSkinned)), nullptr,
                     GL_STREAM_DRAW);
        CatVertexLayout::applyCpuSkinned(liveMesh ? liveVertexBuffer_ : vertexBuffer_, skinnedBuffer_);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // An error since the drain, including one from the skinned buffer, leaves processor
        // skinning off; skinsOnCpu then reports false and warmUp uses the shader path.
        cpuSkinning_ = liveOk && glGetError() == GL_NO_ERROR;
    }
    {
        std::lock_guard lock(infoMutex_);
        ranges_ = ranges;
    }
    // A buffer the driver could not make leaves the renderer ready with nothing to draw.
    return uploaded;
}

void GpuCatRenderer::warmUp() {
    // llvmpipe compiles each program's variant at its first draw; pay that here, at launch, with
    // the same state as real images: every program, shadow and collar included. The software
    // profile's live images draw into 1x targets, whose variants differ again: without them the
    // first live image would cost seconds of CPU, and the profile's budget would then hold the
    // next one back for as long.
    const std::optional<GlContext::Info> info = deviceInfo();
    const bool software = info && info->software;
    // Scale 2 always, scale 1 only on software: a hardware GPU warms one 16x16 target, a software
    // one also an 8x8 target, cpu-skinned when available.
    for (int scale : {2, 1}) {
        if (scale == 1 && !software) continue;
        const CatSkinning skinning = scale == 1 && cpuSkinning_ ? CatSkinning::cpu : CatSkinning::shader;
        Targets targets = makeTargetsOnThread(8, scale);
        // A target that cannot be made ends the warm-up with no retry.
        if (!targets) return;
        CatDrawRequest request;
        request.size = 8;
        request.pixelsPerUnit = 8.0f;
        request.shadow = 1.0f;
        request.collar = RGB{0.8, 0.2, 0.2};
        request.shells = 2;
        // The request's pose and build, with zero yaw and lean.
        const CatSkeleton skeleton = CatRig::solve(request.pose, 0.0f, 0.0f, request.build);
        // The image read back is thrown away.
        if (encode(request, skeleton, *targets, skinning)) readBack(*targets, 8);
    }
}

// Targets --------------------------------------------------------------------------------

CatRenderer::Targets GpuCatRenderer::makeTargets(int size) {
    // Checked on the caller's thread, so an invalid size never costs a round trip.
    if (!sizeAllowed(size) || shutDown_) return nullptr;
    return thread_->call([this, size] { return makeTargetsOnThread(size); }).value_or(nullptr);
}

CatRenderer::Targets GpuCatRenderer::targetsFor(int size) {
    if (!sizeAllowed(size) || shutDown_) return nullptr;
    return thread_
        ->call([this, size]() -> Targets {
            // A hit hands back the shared record, so callers asking for one size share one set of
            // targets.
            if (auto found = targetCache_.find(size); found != targetCache_.end()) return found->second;
            Targets made = makeTargetsOnThread(size);
            if (!made) return nullptr;
            // With 10 sizes held, an eleventh clears all ten and the cache restarts with one;
            // records still held elsewhere stay alive.
            if (targetCache_.size() >= kTargetCacheLimit) targetCache_.clear();
            targetCache_[size] = made;
            return made;
        })
        .value_or(nullptr);
}

std::vector<int> GpuCatRenderer::cachedTargetSizes() {
    if (shutDown_) return {};
    auto sizes = thread_->call([this] {
        std::vector<int> out;
        for (const auto& entry : targetCache_) out.push_back(entry.first);
        std::sort(out.begin(), out.end());
        return out;
    });
    return sizes ? *sizes : std::vector<int>{};
}

CatRenderer::Targets GpuCatRenderer::makeTargetsOnThread(int size, int scale) {
    // Only scales 1 and 2 are accepted; the texture levels below are laid out for those two.
    if (!context_ || !sizeAllowed(size) || (scale != 1 && scale != 2)) return nullptr;
    GlReadBack::clearErrors();
    const GLsizei side = scale * size;
    auto targets = std::make_shared<CatRenderTargets>();
    targets->size = size;
    targets->scale = scale;
    // At scale 2, level 0 holds twice the side and level 1 the canvas size: size 100 gives 200x200
    // and 100x100; readFbo attaches level topLevel.
    const int topLevel = scale == 2 ? 1 : 0;

    glGenRenderbuffers(1, &targets->samples);
    glBindRenderbuffer(GL_RENDERBUFFER, targets->samples);
    // Colour and depth both use four samples; a framebuffer whose attachments differ in sample
    // count is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, side, side);
    glGenRenderbuffers(1, &targets->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, targets->depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT32F, side, side);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenTextures(1, &targets->color);
    glBindTexture(GL_TEXTURE_2D, targets->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Level 1 exists only at scale 2, and the max level set below matches it so the texture stays
    // complete.
    if (topLevel == 1) glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, topLevel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, topLevel == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);

    // From here on the names go back to the render thread with the record, on failure too.
    std::weak_ptr<GlGraveyard> graveyard = graveyard_;
    // Weak, so a target record does not keep the graveyard alive; once the graveyard is gone,
    // release does nothing.
    targets->release = [graveyard](const CatRenderTargets& t) {
        const std::shared_ptr<GlGraveyard> grave = graveyard.lock();
        if (!grave) return;
        grave->buryFramebuffer(t.drawFbo);
        grave->buryFramebuffer(t.resolveFbo);
        grave->buryFramebuffer(t.readFbo);
        grave->buryRenderbuffer(t.samples);
        grave->buryRenderbuffer(t.depth);
        grave->buryTexture(t.color);
    };

    bool complete = true;
    // Each framebuffer is checked while bound, and one incomplete framebuffer fails the whole set.
    const auto framebuffer = [&complete](GLuint& fbo, const auto& attach) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        attach();
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    framebuffer(targets->drawFbo, [&] {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets->samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets->depth);
    });
    framebuffer(targets->resolveFbo, [&] {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets->color, 0);
    });
    framebuffer(targets->readFbo, [&] {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets->color, topLevel);
    });
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Any error since the drain, from an allocation for example, also fails the set.
    if (!complete || glGetError() != GL_NO_ERROR) return nullptr;
    return targets;
}

// Images ---------------------------------------------------------------------------------

ImageRef GpuCatRenderer::renderNow(const CatDrawRequest& request, const std::optional<CatSkeleton>& skeleton,
                                   const Targets& targets) {
    // Targets made for another size are refused, as are all requests before preparation completes.
    if (!ready_ || shutDown_ || !targets || !sizeAllowed(request.size) || targets->size != request.size)
        return nullptr;
    // The targets ride along so that they outlive the job even if the caller lets go meanwhile.
    return thread_->call([this, &request, &skeleton, targets] { return renderOnThread(request, skeleton, *targets); })
        .value_or(nullptr);
}

ImageRef GpuCatRenderer::renderOnThread(const CatDrawRequest& request, const std::optional<CatSkeleton>& skeleton,
                                        const CatRenderTargets& targets) {
    // exchange consumes the flag, so only one job fails per failNextJob call.
    if (failNext_.exchange(false)) return nullptr;
    if (!ready_ || !meshUploaded_ || !context_) return nullptr;
    // A caller's skeleton is used as given; otherwise the pose is solved here from the request's
    // pose, yaw, lean and build.
    const CatSkeleton solved = skeleton ? *skeleton : CatRig::solve(request.pose, request.yaw, request.lean, request.build);
    if (!encode(request, solved, targets)) return nullptr;
    return readBack(targets, request.size);
}
