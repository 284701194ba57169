/*
 * Builds the five GL programs from the shader texts, binds their two uniform blocks to fixed
 * points, and sets each program's blending and coverage state whenever it is made current. It also
 * lays out the vertex attributes for the shader-skinned and the CPU-skinned meshes. build walks
 * kCatPipelineStates, so each program's slot in programs_ is its CatProgram value, and use reads
 * that slot together with the same table row. Every call needs a current GL context, and the
 * layout functions act on whichever vertex array is bound.
 */
#include "render/gpu/CatPipelines.h"

#include "render/CatSkin.h"
#include "render/CatVertex.h"

#include <cstddef>

#include <epoxy/gl.h>

// The edit runs after the texts are generated and before linking. The first link failure returns
// none, and the partly filled set is not returned.
std::optional<CatPipelines> CatPipelines::build(std::string& log, const SourceEdit& edit, CatSkinning skinning) {
    CatPipelines pipelines;
    for (const CatPipelineState& state : kCatPipelineStates) {
        std::string vertex = CatShaders::vertexSource(state.program, skinning);
        std::string fragment = CatShaders::fragmentSource(state.program);
        if (edit) edit(state.program, vertex, fragment);
        std::string text;
        GlProgram program = GlProgram::link(vertex, fragment, text);
        if (!program) {
            log = std::string(CatShaders::name(state.program)) + " " + text;
            return std::nullopt;
        }
        bindUniformBlocks(program);
        pipelines.programs_[static_cast<std::size_t>(state.program)] = std::move(program);
    }
    // Cleared on success, so that a caller's earlier failure text does not linger.
    log.clear();
    return pipelines;
}

void CatPipelines::bindUniformBlocks(const GlProgram& program) {
    const GLuint uIndex = glGetUniformBlockIndex(program.id(), "U");
    if (uIndex != GL_INVALID_INDEX) glUniformBlockBinding(program.id(), uIndex, CatShaders::uniformBinding);
    const GLuint bonesIndex = glGetUniformBlockIndex(program.id(), "Bones");
    if (bonesIndex != GL_INVALID_INDEX) glUniformBlockBinding(program.id(), bonesIndex, CatShaders::bonesBinding);
}

void CatPipelines::use(CatProgram program) const {
    const CatPipelineState& state = kCatPipelineStates[static_cast<std::size_t>(program)];
    glUseProgram(programs_[static_cast<std::size_t>(program)].id());
    // Cleared on every use, whatever state earlier code left, so that values the shaders have
    // already encoded are not encoded again.
    glDisable(GL_FRAMEBUFFER_SRGB);
    if (state.alphaToCoverage) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_SAMPLE_ALPHA_TO_ONE);
    } else {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDisable(GL_SAMPLE_ALPHA_TO_ONE);
    }
    // Each program sets both switches explicitly, so the previous program's coverage and blending
    // never carry over.
    if (state.blend) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

namespace CatVertexLayout {

namespace {

// Locations 0 to count−1 map to consecutive vec4 fields of CatVertex at stride 96: location 4
// (bones) reads from byteOffset + 64.
void attributes(std::uint32_t vertexBuffer, std::size_t byteOffset, GLuint count) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    for (GLuint location = 0; location < count; ++location) {
        glEnableVertexAttribArray(location);
        const std::size_t offset = byteOffset + location * sizeof(glm::vec4);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(CatVertex),
                              reinterpret_cast<const void*>(offset));
    }
}

}  // namespace

void apply(std::uint32_t vertexBuffer, std::size_t byteOffset) { attributes(vertexBuffer, byteOffset, 6); }

// Locations 0-3 take posFur, norRegion, combAO and masks from the rest vertices. Locations 4-6
// take the skinned position, normal and comb as vec3 at offsets 0, 12 and 24 with stride 36. The
// rest bone indices and weights are not bound.
void applyCpuSkinned(std::uint32_t vertexBuffer, std::uint32_t skinnedBuffer) {
    attributes(vertexBuffer, 0, 4);
    glBindBuffer(GL_ARRAY_BUFFER, skinnedBuffer);
    const std::size_t offsets[3] = {offsetof(CatSkinned, position), offsetof(CatSkinned, normal),
                                    offsetof(CatSkinned, comb)};
    for (GLuint k = 0; k < 3; ++k) {
        glEnableVertexAttribArray(4 + k);
        glVertexAttribPointer(4 + k, 3, GL_FLOAT, GL_FALSE, sizeof(CatSkinned),
                              reinterpret_cast<const void*>(offsets[k]));
    }
}

}  // namespace CatVertexLayout
