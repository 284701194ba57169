/*
 * Checks the cat shader text generator without a GL context. Placeholder names must turn into the
 * shortest number strings, and every program's vertex and fragment text must start with the
 * version line. That text must keep no unfilled placeholder and must declare the uniform block and
 * a main. The processor-skinned vertex text must be the shader-skinned text with one define
 * inserted after the version line. Filling must replace only whole words.
 */
#include "render/gpu/CatShaders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Looks for `word` as a whole token, where a boundary is the text's edge or any character other
// than a letter, digit or underscore. It tries every occurrence in turn, resuming one past the
// last hit, so "BONE_HEADS" alone never counts as "BONE_HEAD".
bool containsWord(const std::string& text, std::string_view word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        const bool startOk = at == 0 || !wordChar(text[at - 1]);
        // A match reaching the last character has nothing after it, so the end counts as a
        // boundary there.
        const bool endOk = at + word.size() >= text.size() || !wordChar(text[at + word.size()]);
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

// Shortest form means no trailing zeros: 1.22 rather than 1.220000, and bone numbers as plain
// integers.
TEST(CatShaders, PlaceholdersAreFilledWithShortestNumbers) {
    EXPECT_EQ(CatShaders::placeholderValue("HEAD_CENTER"), "0.44, 0.525, 0.0");
    EXPECT_EQ(CatShaders::placeholderValue("HEAD_SCALE"), "1.22");
    EXPECT_EQ(CatShaders::placeholderValue("HEAD_JOINT"), "0.42, 0.53, 0.0");
    EXPECT_EQ(CatShaders::placeholderValue("BONE_HEAD"), "8");
    EXPECT_EQ(CatShaders::placeholderValue("BONE_EAR_L"), "9");
    EXPECT_EQ(CatShaders::placeholderValue("BONE_EAR_R"), "10");
    EXPECT_EQ(CatShaders::placeholderValue("BONE_CHEST"), "5");
    EXPECT_EQ(CatShaders::placeholderValue("BONE_THORAX_A"), "3");
}

TEST(CatShaders, EveryProgramTextIsFilledAndComplete) {
    for (CatProgram program : kCatPrograms) {
        SCOPED_TRACE(std::string(CatShaders::name(program)));
        const std::string& vertex = CatShaders::vertexSource(program);
        const std::string& fragment = CatShaders::fragmentSource(program);
        for (const std::string* text : {&vertex, &fragment}) {
            // rfind starting at position 0 can only match at 0, so this is a prefix test on the
            // whole text.
            EXPECT_EQ(text->rfind("#version 330 core\n", 0), 0u);  // the very first line
            for (std::string_view placeholder : CatShaders::placeholders)
                EXPECT_FALSE(containsWord(*text, placeholder)) << placeholder;
            EXPECT_NE(text->find("uniform U"), std::string::npos);
            EXPECT_NE(text->find("void main()"), std::string::npos);
        }
        // Every vertex text skins (the shadow's never calls it) and carries the filled joint
        // and head bones.
        EXPECT_NE(vertex.find("vec3(0.42, 0.53, 0.0)"), std::string::npos);
        // The head bone's number 8 must appear inside a comparison chain, which shows the filled
        // value reached the vertex text.
        EXPECT_NE(vertex.find("== 8 ||"), std::string::npos);
        // Fragment texts must never call the skinning function.
        EXPECT_EQ(fragment.find("Skinned skin("), std::string::npos);
    }
    const std::string& fur = CatShaders::fragmentSource(CatProgram::fur);
    EXPECT_NE(fur.find("vec3(0.44, 0.525, 0.0)"), std::string::npos);
    // HEAD_SCALE is filled in as a divisor in the fur fragment text.
    EXPECT_NE(fur.find("/ 1.22"), std::string::npos);
}

// The processor-skinned variant is the same text with one define: never a second copy of the
// fur shading to drift apart.
TEST(CatShaders, TheCpuSkinnedVariantDiffersOnlyByItsDefine) {
    for (CatProgram program : kCatPrograms) {
        SCOPED_TRACE(std::string(CatShaders::name(program)));
        const std::string& shader = CatShaders::vertexSource(program, CatSkinning::shader);
        const std::string& cpu = CatShaders::vertexSource(program, CatSkinning::cpu);
        // The expected text is the version line, then the define line, then the shader text with
        // its own version line cut off. This only holds if the shader text begins with exactly
        // versionLine.
        EXPECT_EQ(cpu, std::string(CatShaders::versionLine) + std::string(CatShaders::cpuSkinnedLine) +
                           shader.substr(CatShaders::versionLine.size()));
        EXPECT_EQ(shader.find("#define CPU_SKINNED"), std::string::npos);
    }
}

TEST(CatShaders, FillReplacesWholeWordsOnly) {
    EXPECT_EQ(CatShaders::fill("b == BONE_HEAD;"), "b == 8;");
    // Each name here is a placeholder with an extra suffix, an extra trailing letter or a prefix,
    // so none of them may be replaced.
    EXPECT_EQ(CatShaders::fill("BONE_HEADS BONE_EAR_LX MY_BONE_CHEST"), "BONE_HEADS BONE_EAR_LX MY_BONE_CHEST");
    // Commas and brackets right beside a name still count as word boundaries.
    EXPECT_EQ(CatShaders::fill("(BONE_EAR_L,BONE_EAR_R)"), "(9,10)");
    EXPECT_EQ(CatShaders::fill("vec3(HEAD_CENTER)/HEAD_SCALE"), "vec3(0.44, 0.525, 0.0)/1.22");
}
