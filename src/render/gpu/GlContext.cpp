/*
 * Makes an OpenGL 3.3 core context with no window, through EGL by way of libepoxy. create opens
 * the first display that initialises and binds desktop GL on the calling thread. It chooses a
 * config only when a pbuffer is needed or the display cannot make a context without one. It then
 * makes the context, plus a 1 × 1 pbuffer if needed, makes it current, checks the version and
 * reads the driver limits into info_. Each failure records a reason and returns null; the
 * unique_ptr then frees the partly built object, whose destructor releases whatever handles were
 * already stored.
 */
#include "render/gpu/GlContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Displays are never terminated. A display is process-wide and shared by every context made
// on it (the renderer's thread, portraits, tests), eglTerminate would end them all, and after
// drawing Mesa's teardown leaves allocations behind. An initialised display costs nothing.

bool hasClientExtension(const char* name) { return epoxy_has_egl_extension(EGL_NO_DISPLAY, name); }

// An initialised display, tried in order: Mesa's surfaceless platform, the first EGL device,
// the default display. `needsPbuffer` is set for the default display, which may lack
// surfaceless contexts.
EGLDisplay openDisplay(bool& needsPbuffer) {
    // It is reset here so that it reads false when no display initialises.
    needsPbuffer = false;
    // candidates and pbuffer run side by side: pbuffer[i] says whether candidates[i] needs a
    // pbuffer surface. Their order is the order of preference.
    std::vector<EGLDisplay> candidates;
    std::vector<bool> pbuffer;
    // EGL_EXT_platform_base provides eglGetPlatformDisplayEXT, which both platform displays below
    // need.
    const bool platformDisplay = hasClientExtension("EGL_EXT_platform_base");
    if (platformDisplay && hasClientExtension("EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) {
            candidates.push_back(d);
            pbuffer.push_back(false);
        }
    }
    if (platformDisplay && hasClientExtension("EGL_EXT_platform_device") &&
        hasClientExtension("EGL_EXT_device_enumeration")) {
        EGLDeviceEXT device = nullptr;
        EGLint count = 0;
        // Only one device is asked for, so just the first device EGL lists is tried.
        if (eglQueryDevicesEXT(1, &device, &count) && count > 0) {
            EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
            if (d != EGL_NO_DISPLAY) {
                candidates.push_back(d);
                pbuffer.push_back(false);
            }
        }
    }
    if (EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY); d != EGL_NO_DISPLAY) {
        candidates.push_back(d);
        pbuffer.push_back(true);
    }
    // The first candidate that initialises wins, and the ones after it are never initialised.
    for (size_t i = 0; i < candidates.size(); ++i) {
        EGLint major = 0, minor = 0;
        if (eglInitialize(candidates[i], &major, &minor)) {
            needsPbuffer = pbuffer[i];
            return candidates[i];
        }
    }
    return EGL_NO_DISPLAY;
}

EGLConfig chooseConfig(EGLDisplay display, bool pbuffer) {
    const EGLint attributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_SURFACE_TYPE, pbuffer ? EGL_PBUFFER_BIT : 0,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return nullptr;
    return config;
}

int glInteger(GLenum name) {
    // The value starts at 0, so a query that writes nothing reports 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void fail(std::string* why, const char* reason) {
    if (why) *why = reason;
}

}  // namespace

// Matches a substring without regard to case, so a renderer named "SWRast Renderer" lowers to text
// containing "swrast" and counts as software.
bool GlContext::isSoftwareRenderer(const std::string& renderer) {
    std::string lower = renderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

std::unique_ptr<GlContext> GlContext::create(std::string* why) {
    // Without libEGL every EGL entry point of epoxy aborts the process; ask first.
    if (!epoxy_has_egl()) {
        fail(why, "no EGL library");
        return nullptr;
    }
    // The object exists before any EGL handle is made, so each handle stored in it is freed by
    // ~GlContext when a later step returns null.
    std::unique_ptr<GlContext> gl(new GlContext());

    bool needsPbuffer = false;
    EGLDisplay display = openDisplay(needsPbuffer);
    if (display == EGL_NO_DISPLAY) {
        fail(why, "no EGL display could be initialised");
        return nullptr;
    }
    gl->display_ = display;

    // Per-thread state: this is the thread that creates, uses and destroys the context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        fail(why, "EGL cannot bind desktop OpenGL");
        return nullptr;
    }
    if (!epoxy_has_egl_extension(display, "EGL_KHR_create_context")) {
        fail(why, "EGL_KHR_create_context is missing");
        return nullptr;
    }
    // Even a surfaceless display needs EGL_KHR_surfaceless_context before a context can be made
    // current with no surface; without it, a pbuffer is used instead.
    if (!needsPbuffer && !epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context")) needsPbuffer = true;

    EGLConfig config = EGL_NO_CONFIG_KHR;
    // EGL_NO_CONFIG_KHR stays in place only when no pbuffer is needed and the display supports
    // contexts without a config.
    if (needsPbuffer || !epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
        config = chooseConfig(display, needsPbuffer);
        if (!config) {
            fail(why, "no EGL config renders desktop OpenGL");
            return nullptr;
        }
    }

    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION_KHR, 3,
        EGL_CONTEXT_MINOR_VERSION_KHR, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR,
        EGL_NONE,
    };
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        fail(why, "no OpenGL 3.3 core context");
        return nullptr;
    }
    gl->context_ = context;

    if (needsPbuffer) {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        if (surface == EGL_NO_SURFACE) {
            fail(why, "no pbuffer surface");
            return nullptr;
        }
        gl->surface_ = surface;
    }
    if (!gl->makeCurrent()) {
        fail(why, "the context cannot be made current");
        return nullptr;
    }
    // epoxy reports the version times ten, so 33 means 3.3.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        fail(why, "the driver gives less than desktop OpenGL 3.3");
        return nullptr;
    }

    // glGetString may return null. The renderer name is then empty, and isSoftwareRenderer says
    // false.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    gl->info_.renderer = renderer ? renderer : "";
    gl->info_.software = isSoftwareRenderer(gl->info_.renderer);
    gl->info_.maxSamples = glInteger(GL_MAX_SAMPLES);
    gl->info_.maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    gl->info_.maxRenderbufferSize = glInteger(GL_MAX_RENDERBUFFER_SIZE);
    // This check comes after the context is current, because GL_MAX_SAMPLES can only be read then.
    // Returning null here lets the destructor undo everything already made.
    if (gl->info_.maxSamples < 4) {
        fail(why, "the driver has no 4x multisampling");
        return nullptr;
    }
    return gl;
}

bool GlContext::makeCurrent() {
    // With no pbuffer stored, the context is made current with no surface.
    EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface, static_cast<EGLContext>(context_));
}

GlContext::~GlContext() {
    // If no display was stored, nothing else was either.
    if (!display_) return;
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // The context is unbound only if it is current on this thread, so a context current elsewhere
    // on this thread stays bound.
    if (context_ && eglGetCurrentContext() == static_cast<EGLContext>(context_))
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    // Frees this thread's EGL state, unless another context is still current on it.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) eglReleaseThread();
}
