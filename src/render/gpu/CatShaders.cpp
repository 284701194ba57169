/*
 * Builds the GLSL text of each cat shader program from the raw pieces in CatShaderText, putting
 * the values from CatBind and the bone constants in place of the placeholder words. fill walks a
 * text one identifier at a time and swaps each whole-word placeholder for placeholderValue's text.
 * assemble puts the version line first, adds the CPU_SKINNED define for the cpu variant, then
 * appends each filled piece. texts() builds every program's three strings once, and vertexSource
 * and fragmentSource index them by the enum's integer value, so the enum values must stay 0 to
 * kCatPrograms.size() - 1.
 */
#include "render/gpu/CatShaders.h"

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "render/gpu/CatShaderText.h"

#include <cctype>
#include <charconv>

namespace CatShaders {
namespace {

// Shortest text that reads back as the same float, independent of the locale.
std::string shortest(float value) {
    // With no format argument, to_chars writes the shortest text that reads back as the same
    // float, e.g. 0.525f gives "0.525"; result.ptr marks the end of what it wrote.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "x, y, 0.0": both head points lie on the mid-plane, so z is written 0.0 whatever it holds.
std::string planePoint(glm::vec3 p) { return shortest(p.x) + ", " + shortest(p.y) + ", 0.0"; }

// The cast to unsigned char keeps isalnum defined for bytes above 127, which would otherwise
// arrive as negative chars.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The version line has to open the text, and the define comes right after it so every later piece
// sees CPU_SKINNED. Each piece is filled on its own, so a placeholder split across two pieces
// would not be found.
std::string assemble(std::initializer_list<std::string_view> parts, CatSkinning skinning = CatSkinning::shader) {
    std::string text(versionLine);
    if (skinning == CatSkinning::cpu) text += cpuSkinnedLine;
    for (std::string_view part : parts) text += fill(part);
    return text;
}

struct Pair {
    std::string_view vertex;
    std::string_view fragment;
};

// The return after the switch catches a value outside the enum and gives two empty views.
Pair mainsOf(CatProgram program) {
    switch (program) {
    case CatProgram::fur: return {CatShaderText::furVertex, CatShaderText::furFragment};
    case CatProgram::eye: return {CatShaderText::eyeVertex, CatShaderText::eyeFragment};
    case CatProgram::line: return {CatShaderText::lineVertex, CatShaderText::lineFragment};
    case CatProgram::solid: return {CatShaderText::solidVertex, CatShaderText::solidFragment};
    case CatProgram::shadow: return {CatShaderText::shadowVertex, CatShaderText::shadowFragment};
    }
    return {};
}

// Each array has one slot per program, indexed by the program's enum value.
struct Texts {
    std::array<std::string, kCatPrograms.size()> vertex;
    std::array<std::string, kCatPrograms.size()> cpuSkinnedVertex;
    std::array<std::string, kCatPrograms.size()> fragment;
};

const Texts& texts() {
    // A function-local static is built once and is safe to start from several threads, since the
    // language makes concurrent first calls wait. The two vertex variants differ only in the
    // define line, and the fragment text leaves out the skinning prelude.
    static const Texts all = [] {
        Texts t;
        for (CatProgram program : kCatPrograms) {
            const auto i = static_cast<size_t>(program);
            const Pair mains = mainsOf(program);
            t.vertex[i] = assemble({CatShaderText::prelude, CatShaderText::skinning, mains.vertex});
            t.cpuSkinnedVertex[i] =
                assemble({CatShaderText::prelude, CatShaderText::skinning, mains.vertex}, CatSkinning::cpu);
            t.fragment[i] = assemble({CatShaderText::prelude, mains.fragment});
        }
        return t;
    }();
    return all;
}

}  // namespace

std::string_view name(CatProgram program) {
    switch (program) {
    case CatProgram::fur: return "fur";
    case CatProgram::eye: return "eye";
    case CatProgram::line: return "line";
    case CatProgram::solid: return "solid";
    case CatProgram::shadow: return "shadow";
    }
    return "";
}

// Bone numbers are written as decimal integers. A word that is not a known placeholder comes back
// unchanged, so filling it changes nothing.
std::string placeholderValue(std::string_view placeholder) {
    if (placeholder == "HEAD_CENTER") return planePoint(CatBind::headCenter);
    if (placeholder == "HEAD_SCALE") return shortest(CatBind::headDesignScale);
    if (placeholder == "HEAD_JOINT") return planePoint(CatBind::headJoint);
    if (placeholder == "BONE_HEAD") return std::to_string(BONE_HEAD);
    if (placeholder == "BONE_EAR_L") return std::to_string(BONE_EAR_L);
    if (placeholder == "BONE_EAR_R") return std::to_string(BONE_EAR_R);
    if (placeholder == "BONE_CHEST") return std::to_string(BONE_CHEST);
    if (placeholder == "BONE_THORAX_A") return std::to_string(BONE_THORAX_A);
    return std::string(placeholder);
}

std::string fill(std::string_view text) {
    // All eight values are worked out once per call, before the scan, instead of once for each
    // occurrence.
    std::array<std::string, placeholders.size()> values;
    for (size_t i = 0; i < placeholders.size(); ++i) values[i] = placeholderValue(placeholders[i]);

    std::string out;
    // The extra 256 bytes leave room for values longer than their names; out still grows if it
    // needs more.
    out.reserve(text.size() + 256);
    size_t i = 0;
    while (i < text.size()) {
        // Any character that cannot be part of an identifier is copied one at a time.
        if (!identifierChar(text[i])) {
            out += text[i++];
            continue;
        }
        // Takes the longest run of identifier characters, so "BONE_HEAD_X" or "XBONE_HEAD" is one
        // word, matches no placeholder and is copied as it is.
        size_t end = i;
        while (end < text.size() && identifierChar(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        bool replaced = false;
        // The placeholder names are all different, so at most one can match and the loop stops
        // there.
        for (size_t k = 0; k < placeholders.size() && !replaced; ++k) {
            if (word == placeholders[k]) {
                out += values[k];
                replaced = true;
            }
        }
        if (!replaced) out += word;
        i = end;
    }
    return out;
}

// This is the bare shared prelude, filled once, with no version line in front of it.
const std::string& prelude() {
    static const std::string text = fill(CatShaderText::prelude);
    return text;
}

const std::string& skinningPrelude() {
    static const std::string text = fill(CatShaderText::skinning);
    return text;
}

// The reference points into the static built by texts() and stays valid for the rest of the
// program.
const std::string& vertexSource(CatProgram program, CatSkinning skinning) {
    const auto i = static_cast<size_t>(program);
    return skinning == CatSkinning::cpu ? texts().cpuSkinnedVertex[i] : texts().vertex[i];
}

const std::string& fragmentSource(CatProgram program) { return texts().fragment[static_cast<size_t>(program)]; }

}  // namespace CatShaders
