#pragma once

#include <memory>
#include <string>

// An OpenGL 3.3 core context reached through EGL with no window and no display server: the
// one GPU facility the renderer draws with. Mesa's software rasteriser (llvmpipe) serves
// when the machine has no GPU.
//
// Create, use and destroy a context on one thread: EGL's current API and current context are
// per-thread state. create() leaves the new context current on the calling thread.
class GlContext {
public:
    // What the driver reports once the context is current.
    struct Info {
        std::string renderer;         // GL_RENDERER
        bool software = false;        // a software rasteriser (llvmpipe, softpipe, swrast)
        int maxSamples = 0;           // GL_MAX_SAMPLES
        int maxTextureSize = 0;       // GL_MAX_TEXTURE_SIZE
        int maxRenderbufferSize = 0;  // GL_MAX_RENDERBUFFER_SIZE
    };

    // A new current context, or none when there is no EGL library, no device, or any step of
    // the set-up fails; then nothing is drawn and the rest of the program runs on. `why`, when
    // given, receives a short reason for the failure.
    static std::unique_ptr<GlContext> create(std::string* why = nullptr);

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes this context current on the calling thread (the creating thread).
    bool makeCurrent();

    const Info& info() const { return info_; }

    // Whether a renderer name is one of Mesa's software rasterisers.
    static bool isSoftwareRenderer(const std::string& renderer);

private:
    GlContext() = default;

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    void* surface_ = nullptr;  // EGLSurface: a 1 x 1 pbuffer, only where surfaceless is missing
    Info info_;
};
