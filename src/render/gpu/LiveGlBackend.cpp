#include "render/gpu/LiveGlBackend.h"

#include "render/gpu/GlGraveyard.h"
#include "render/gpu/GlReadBack.h"
#include "render/gpu/GpuCatRenderer.h"

#include <epoxy/gl.h>

#include <chrono>

namespace {

constexpr GLuint64 kWaitStepNanoseconds = 100'000'000;  // 100 ms
constexpr auto kWaitLimit = std::chrono::seconds(1);

// A slot's GL state between its jobs. Whichever thread lets go of it last, its names are
// deleted on the render thread.
struct LiveSurface {
    CatRenderer::Targets targets;
    GLuint pixels = 0;  // GL_PIXEL_PACK_BUFFER
    std::size_t pixelBytes = 0;
    GLuint queries[2] = {0, 0};
    std::weak_ptr<GlGraveyard> graveyard;

    LiveSurface() = default;
    LiveSurface(const LiveSurface&) = delete;
    LiveSurface& operator=(const LiveSurface&) = delete;
    ~LiveSurface() {
        const std::shared_ptr<GlGraveyard> grave = graveyard.lock();
        if (!grave) return;
        grave->buryBuffer(pixels);
        grave->buryQuery(queries[0]);
        grave->buryQuery(queries[1]);
    }
};

// Waits for the fence in steps, giving up after a second.
bool waitFor(GLsync fence) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const GLenum status = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitStepNanoseconds);
        if (status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED) return true;
        if (status == GL_WAIT_FAILED) return false;
        if (std::chrono::steady_clock::now() - start >= kWaitLimit) return false;
    }
}

}  // namespace

LiveChannel::Result LiveGlBackend::render(const LiveJob& job, std::shared_ptr<void>& state) {
    LiveChannel::Result result;
    if (!renderer_.isReady() || !renderer_.sizeAllowed(job.size())) return result;
    if (renderer_.failNext_.exchange(false)) return result;

    // 1. The slot's own targets, remade on a change of size; never the shared cache.
    auto surface = std::static_pointer_cast<LiveSurface>(state);
    if (!surface) {
        surface = std::make_shared<LiveSurface>();
        surface->graveyard = renderer_.graveyard_;
        glGenBuffers(1, &surface->pixels);
        glGenQueries(2, surface->queries);
        state = surface;
    }
    if (!surface->targets || surface->targets->size != job.size() || surface->targets->scale != job.supersampling) {
        surface->targets = nullptr;
        surface->targets = renderer_.makeTargetsOnThread(job.size(), job.supersampling);
        if (!surface->targets) return result;
    }
    const CatRenderTargets& targets = *surface->targets;

    // 2.
    GlReadBack::clearErrors();
    glQueryCounter(surface->queries[0], GL_TIMESTAMP);
    // 3.
    if (!renderer_.encode(job.request, job.skeleton, targets, job.skinning)) return result;

    // 4. The read goes into the buffer; the bytes are fetched once the fence has signalled.
    const std::size_t row = static_cast<std::size_t>(job.size()) * 4;
    const std::size_t bytes = row * static_cast<std::size_t>(job.size());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, surface->pixels);
    if (surface->pixelBytes != bytes) {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        surface->pixelBytes = bytes;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.readFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // B, G, R, A: the byte order of a premultiplied ARGB32 image.
    glReadPixels(0, 0, job.size(), job.size(), GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glQueryCounter(surface->queries[1], GL_TIMESTAMP);

    // 5. An unflushed fence may never signal.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    // 6.
    const bool signalled = fence && waitFor(fence);
    if (!signalled || glGetError() != GL_NO_ERROR) {
        if (fence) glDeleteSync(fence);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        surface->pixelBytes = 0;  // make the buffer again next time
        return result;
    }

    // 7.
    ImageRef image;
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
    if (mapped) {
        image = GlReadBack::toImage(static_cast<const unsigned char*>(mapped), job.size());
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glDeleteSync(fence);
    if (!image || glGetError() != GL_NO_ERROR) return result;

    // 8.
    GLuint64 begin = 0, end = 0;
    glGetQueryObjectui64v(surface->queries[0], GL_QUERY_RESULT, &begin);
    glGetQueryObjectui64v(surface->queries[1], GL_QUERY_RESULT, &end);
    result.gpuMilliseconds = end > begin ? static_cast<double>(end - begin) * 1e-6 : 0.0;
    result.image = std::move(image);
    result.ok = true;
    return result;
}
