#pragma once

#include <array>
#include <string>
#include <string_view>

// The cat's five shader programs. Each pairs a vertex and a fragment function; the renderer
// gives each program its fixed draw state (CatPipelines).
enum class CatProgram { fur, eye, line, solid, shadow };

inline constexpr std::array<CatProgram, 5> kCatPrograms{CatProgram::fur, CatProgram::eye, CatProgram::line,
                                                        CatProgram::solid, CatProgram::shadow};

// Where the mesh is skinned: in every vertex shader (a GPU), or once per image on the processor
// (the software rasteriser, whose vertex stage runs on one thread for every draw and fur shell).
// One shader text for both; the cpu variant is compiled with CPU_SKINNED defined and reads the
// skinned position, normal and comb at attribute locations 4-6 instead of bones and weights.
enum class CatSkinning { shader, cpu };

// The GLSL 330 core text of the shader program, with its placeholder words (the head frame and
// the bone numbers that the text needs) already filled in.
//
// A vertex text is the version line (and for the cpu variant the CPU_SKINNED define), the
// shared prelude (the uniform blocks `U` and `Bones` and the helpers), the skinning prelude (the
// vertex inputs, `skin` and `skinned`) and the program's vertex `main`; a fragment text is the
// version line, the shared prelude and its fragment `main`. Every text is made once, on first
// use, and is safe to read from any thread.
namespace CatShaders {

inline constexpr std::string_view versionLine = "#version 330 core\n";
inline constexpr std::string_view cpuSkinnedLine = "#define CPU_SKINNED\n";

// Binding points of the two uniform blocks, set on every program after linking (GLSL 330 has
// no layout(binding)).
inline constexpr unsigned uniformBinding = 0;  // U: 400 bytes
inline constexpr unsigned bonesBinding = 1;    // Bones: 78 vec4, real part of bone b at 2b, dual part at 2b + 1

// "fur", "eye", "line", "solid", "shadow".
std::string_view name(CatProgram program);

const std::string& prelude();
const std::string& skinningPrelude();
const std::string& vertexSource(CatProgram program, CatSkinning skinning = CatSkinning::shader);
const std::string& fragmentSource(CatProgram program);

// The placeholder words, in the order they are replaced.
inline constexpr std::array<std::string_view, 8> placeholders{
    "HEAD_CENTER", "HEAD_SCALE", "HEAD_JOINT", "BONE_HEAD", "BONE_EAR_L", "BONE_EAR_R", "BONE_CHEST", "BONE_THORAX_A"};

// The text that stands for a placeholder (e.g. "0.44, 0.525, 0.0" for HEAD_CENTER).
std::string placeholderValue(std::string_view placeholder);

// Replaces every placeholder that stands as a whole identifier; a longer identifier that merely
// contains one is left alone.
std::string fill(std::string_view text);

}  // namespace CatShaders
