/*
 * Collects GL object names by kind from any thread under one mutex and deletes them in batches
 * when the render thread calls deleteAll with the context current. Each bury method only chooses
 * which vector to use. deleteAll swaps the vectors out under the lock and makes the GL calls after
 * releasing it, so other threads can keep burying while the deletes run.
 */
#include "render/gpu/GlGraveyard.h"

#include <epoxy/gl.h>

void GlGraveyard::bury(std::vector<std::uint32_t>& names, std::uint32_t name) {
    if (!name) return;
    std::lock_guard lock(mutex_);
    names.push_back(name);
}

void GlGraveyard::buryRenderbuffer(std::uint32_t name) { bury(renderbuffers_, name); }

void GlGraveyard::buryTexture(std::uint32_t name) { bury(textures_, name); }

void GlGraveyard::buryFramebuffer(std::uint32_t name) { bury(framebuffers_, name); }

void GlGraveyard::buryBuffer(std::uint32_t name) { bury(buffers_, name); }

void GlGraveyard::buryQuery(std::uint32_t name) { bury(queries_, name); }

void GlGraveyard::deleteAll() {
    std::vector<std::uint32_t> renderbuffers, textures, framebuffers, buffers, queries;
    {
        std::lock_guard lock(mutex_);
        // Swapping leaves the members empty, so the lock is held only for the swaps. Names buried
        // after this wait for the next call.
        buffers.swap(buffers_);
        queries.swap(queries_);
        renderbuffers.swap(renderbuffers_);
        textures.swap(textures_);
        framebuffers.swap(framebuffers_);
    }
    // Framebuffers go first, before the renderbuffers and textures. Each kind is deleted in one
    // call, and an empty kind makes no call.
    if (!framebuffers.empty()) glDeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
    if (!renderbuffers.empty()) glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    if (!queries.empty()) glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
}
