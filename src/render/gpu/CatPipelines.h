#pragma once

#include "render/gpu/CatShaders.h"
#include "render/gpu/GlProgram.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The fixed draw state of each program. Only the fur turns its alpha (hair coverage) into the
// sample mask, with alpha-to-one so that covered samples are opaque: without it the cat is
// translucent. Whiskers and the shadow blend premultiplied over what lies behind.
struct CatPipelineState {
    CatProgram program;
    bool alphaToCoverage;  // and alpha-to-one
    bool blend;            // premultiplied: ONE, ONE_MINUS_SRC_ALPHA for colour and alpha
};

inline constexpr std::array<CatPipelineState, 5> kCatPipelineStates{{
    {CatProgram::fur, true, false},
    {CatProgram::eye, false, false},
    {CatProgram::line, false, true},
    {CatProgram::solid, false, false},
    {CatProgram::shadow, false, true},
}};

// The five linked programs with their uniform blocks bound (U at CatShaders::uniformBinding,
// Bones at CatShaders::bonesBinding). Live on the context's thread while it is current.
//
// Draw targets are RGBA8 without sRGB encoding: the shaders write encoded values.
class CatPipelines {
public:
    // Changes a program's vertex and fragment texts before they are compiled.
    using SourceEdit = std::function<void(CatProgram, std::string& vertex, std::string& fragment)>;

    // Compiles and links the programs in table order, with the vertex texts of `skinning`. The
    // first failure gives none, with `log` holding the program's name and the driver's text.
    static std::optional<CatPipelines> build(std::string& log, const SourceEdit& edit = {},
                                             CatSkinning skinning = CatSkinning::shader);

    const GlProgram& program(CatProgram program) const { return programs_[static_cast<std::size_t>(program)]; }

    // Makes the program current and sets its fixed state (coverage, blending). Depth and culling
    // belong to each draw.
    void use(CatProgram program) const;

    // Binds U and Bones of a program built from the shader preludes to their binding points;
    // a block the program does not use is skipped.
    static void bindUniformBlocks(const GlProgram& program);

private:
    std::array<GlProgram, 5> programs_;
};

// The CatVertex layout as the shaders read it: six vec4 at attribute locations 0-5, stride 96,
// offsets 0, 16, ..., 80 from `byteOffset` in `vertexBuffer`. Sets the bound vertex array.
namespace CatVertexLayout {
void apply(std::uint32_t vertexBuffer, std::size_t byteOffset = 0);
// The layout of the cpu-skinned programs: the first four vec4 of the CatVertex list in
// `vertexBuffer`, and the skinned position, normal and comb (CatSkinned, three vec3, stride 36)
// in `skinnedBuffer` at locations 4-6.
void applyCpuSkinned(std::uint32_t vertexBuffer, std::uint32_t skinnedBuffer);
}
