// One image of the cat: the draws of GpuCatRenderer::encode and the read-back. Both run on the
// render thread.

#include "render/gpu/CatUniforms.h"
#include "render/gpu/GlReadBack.h"
#include "render/gpu/GpuCatRenderer.h"

#include <epoxy/gl.h>

#include <vector>

namespace {

// Checked before every pass, so that encode and readBack return failure rather than drawing into
// or reading from an incomplete framebuffer.
bool complete(GLenum target) { return glCheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE; }

// The index buffers hold 32-bit indices, as the draws' GL_UNSIGNED_INT says, so a range starting
// at index 100 begins 400 bytes into the bound element buffer; GL takes that offset in the form of
// a pointer.
const void* byteOffset(std::size_t lowerIndex) {
    return reinterpret_cast<const void*>(lowerIndex * sizeof(std::uint32_t));
}

void depthOn() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Used only for the shadow quad. It leaves the depth mask off, which is why encode turns it back
// on before clearing.
void depthOff() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
}

// The winding is set on every call, so that front and back keep one meaning whatever earlier code
// left.
void culling(GpuCatRenderer::Culling mode) {
    glFrontFace(GL_CCW);
    if (mode == GpuCatRenderer::Culling::none) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == GpuCatRenderer::Culling::back ? GL_BACK : GL_FRONT);
}

}  // namespace

// Returns false without drawing when the programs or the mesh are missing, or when the targets
// were made for another size. The draw target is side = scale × size pixels square: size 256 at
// scale 2 gives 512.
bool GpuCatRenderer::encode(const CatDrawRequest& request, const CatSkeleton& skeleton,
                            const CatRenderTargets& targets, CatSkinning skinning) {
    if (!pipelines_ || !meshUploaded_ || targets.size != request.size) return false;
    // The CPU path is taken only when it is asked for and was prepared; otherwise the
    // shader-skinning programs and mesh draw, even on a cpu request.
    const bool onCpu = skinning == CatSkinning::cpu && cpuSkinning_;
    GlReadBack::clearErrors();
    const CatPipelines& programs = onCpu ? *cpuPipelines_ : *pipelines_;
    const GLsizei side = targets.scale * targets.size;

    glBindFramebuffer(GL_FRAMEBUFFER, targets.drawFbo);
    if (!complete(GL_FRAMEBUFFER)) return false;
    glViewport(0, 0, side, side);
    // The shadow pass leaves depth writes off, and a clear obeys the mask.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Both uniform blocks are rewritten in place for each image. The bones block copies
    // kBonesBlockBytes from the skeleton's dual array, which the CPU skinning below also reads.
    const UBlock u = CatUniforms::pack(request, skeleton);
    glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(UBlock), &u);
    glBindBuffer(GL_UNIFORM_BUFFER, bonesBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(kBonesBlockBytes), skeleton.dual.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // These binding points are the ones CatPipelines::bindUniformBlocks assigns to each program's
    // U and Bones blocks.
    glBindBufferBase(GL_UNIFORM_BUFFER, CatShaders::uniformBinding, uniformBuffer_);
    glBindBufferBase(GL_UNIFORM_BUFFER, CatShaders::bonesBinding, bonesBuffer_);

    if (onCpu) {
        // Once for the image: the base, every fur shell, the eyes and whiskers read the result.
        CatSkin::skinAll(restVertices_, std::span<const glm::vec4, 78>(skeleton.dual), u.build, skinned_);
        glBindBuffer(GL_ARRAY_BUFFER, skinnedBuffer_);
        const auto bytes = static_cast<GLsizeiptr>(skinned_.size() * sizeof(CatSkinned));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // a fresh store: no wait on the last image
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, skinned_.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // The shadow first, writing no depth, so that everything else covers it.
    if (CatUniforms::drawsShadow(request)) {
        programs.use(CatProgram::shadow);
        depthOff();
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // The CPU path draws its own index ranges over the skinned buffer; the shader path uses
    // ranges() over the rest mesh.
    const MeshRanges r = onCpu ? liveRanges_ : ranges();
    depthOn();
    culling(options_.culling);
    glBindVertexArray(onCpu ? cpuVao_ : vao_);
    // Every fur shell is one instance of the same index range; a request for 0 or 1 shells still
    // draws one instance.
    if (r.fur.count() > 0) {
        programs.use(CatProgram::fur);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.fur.count()), GL_UNSIGNED_INT,
                                byteOffset(r.fur.lower), request.shells < 2 ? 1 : request.shells);
    }
    if (r.eye.count() > 0) {
        programs.use(CatProgram::eye);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.eye.count()), GL_UNSIGNED_INT, byteOffset(r.eye.lower));
    }
    // The collar draws only when the request carries a colour for it.
    if (request.collar && r.collar.count() > 0) {
        programs.use(CatProgram::solid);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.collar.count()), GL_UNSIGNED_INT,
                       byteOffset(r.collar.lower));
    }
    if (r.whisker.count() > 0) {
        programs.use(CatProgram::line);
        // Lines have no faces to cull. Culling stays off from here until the next encode calls
        // culling() again.
        glDisable(GL_CULL_FACE);
        glLineWidth(1.0f);
        glDrawElements(GL_LINES, static_cast<GLsizei>(r.whisker.count()), GL_UNSIGNED_INT,
                       byteOffset(r.whisker.lower));
    }
    glBindVertexArray(0);

    // Resolve the samples into level 0, then box-filter level 1 from it: without the mip step
    // level 1 would still hold the previous image.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.resolveFbo);
    if (!complete(GL_DRAW_FRAMEBUFFER)) return false;
    glBlitFramebuffer(0, 0, side, side, 0, 0, side, side, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Only a doubled target has a level 1 to fill; at scale 1 the resolved level 0 is the image.
    if (targets.scale == 2) {
        glBindTexture(GL_TEXTURE_2D, targets.color);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // A GL error raised anywhere since clearErrors, the draws included, fails the whole image.
    return glGetError() == GL_NO_ERROR;
}

// Reads size × size pixels of four bytes each: size 256 gives rows of 1,024 bytes and 262,144
// bytes in all. Returns null on a size mismatch, a size of zero or less, an incomplete target or a
// GL error.
ImageRef GpuCatRenderer::readBack(const CatRenderTargets& targets, int size) {
    if (size != targets.size || size <= 0) return nullptr;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.readFbo);
    if (!complete(GL_READ_FRAMEBUFFER)) return nullptr;
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    std::vector<unsigned char> bytes(row * static_cast<std::size_t>(size));
    // Packs rows without padding, to match row = size × 4 above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // B, G, R, A: the byte order of a premultiplied ARGB32 image.
    glReadPixels(0, 0, size, size, GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) return nullptr;
    return GlReadBack::toImage(bytes.data(), size);
}
