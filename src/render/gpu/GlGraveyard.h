#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// GL names whose owner let go of them on a thread without the context. They wait here until
// the render thread deletes them, before its next job: a GL call on any other thread would
// abort the process.
class GlGraveyard {
public:
    void buryRenderbuffer(std::uint32_t name);
    void buryTexture(std::uint32_t name);
    void buryFramebuffer(std::uint32_t name);
    void buryBuffer(std::uint32_t name);
    void buryQuery(std::uint32_t name);

    // On the render thread, with the context current.
    void deleteAll();

private:
    // Name 0 is no object and is not kept.
    void bury(std::vector<std::uint32_t>& names, std::uint32_t name);

    std::mutex mutex_;
    std::vector<std::uint32_t> renderbuffers_, textures_, framebuffers_, buffers_, queries_;
};
