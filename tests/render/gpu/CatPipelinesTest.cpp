/*
 * Checks the GL programs the shared renderer prepares: the context it runs on, the layout of the
 * two uniform blocks against the C++ record, how compile and link failures report, and the fixed
 * state each program sets when used. Each test first needs a ready renderer (REQUIRE_READY). Every
 * GL query runs through runOnRenderThread, directly or via onRenderThread, because only that
 * thread has the context current. The name test for software rasterisers needs no context at all.
 */
#include "RendererFixture.h"

#include "render/gpu/CatShaders.h"
#include "render/gpu/UBlock.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>

// The programs are checked on the renderer's own thread, where its context is current.
class CatPipelinesTest : public RendererFixture {
protected:
    // Runs `check` on the render thread with the prepared programs.
    void onRenderThread(const std::function<void(const CatPipelines&)>& check) {
        // ran stays false when pipelines() is null, so EXPECT_TRUE(ran) still fails after
        // runOnRenderThread itself succeeds. A failed ASSERT inside check returns only from check,
        // so ran is still set and the failure shows through check's own assertion.
        bool ran = false;
        ASSERT_TRUE(renderer->runOnRenderThread([&] {
            const CatPipelines* pipelines = renderer->pipelines();
            if (!pipelines) return;
            check(*pipelines);
            ran = true;
        }));
        EXPECT_TRUE(ran);
    }
};

TEST_F(CatPipelinesTest, TheRenderThreadHasACoreContextWithMultisampling) {
    REQUIRE_READY();
    const GlContext::Info info = *renderer->deviceInfo();
    EXPECT_FALSE(info.renderer.empty());
    EXPECT_GE(info.maxSamples, 4);
    EXPECT_GE(info.maxTextureSize, 1024);
    EXPECT_GE(info.maxRenderbufferSize, 1024);
    // epoxy_gl_version packs major and minor as major * 10 + minor, so 33 means OpenGL 3.3.
    int version = 0;
    bool desktop = false;
    ASSERT_TRUE(renderer->runOnRenderThread([&] {
        version = epoxy_gl_version();
        desktop = epoxy_is_desktop_gl();
    }));
    EXPECT_GE(version, 33);
    EXPECT_TRUE(desktop);
    // Another context on the same display, on another thread, lives and dies without
    // disturbing the renderer's.
    std::string other;
    // The thread makes and drops its own context. If create fails, other stays empty and the
    // equality below fails. Matching renderer strings show both contexts come from the same
    // driver.
    std::thread([&other] {
        if (auto second = GlContext::create()) other = second->info().renderer;
    }).join();
    EXPECT_EQ(other, info.renderer);
    // Targets made after the second context is gone show the renderer's context still works.
    const CatRenderer::Targets targets = renderer->makeTargets(8);
    EXPECT_TRUE(targets);
}

// Only the renderer string is inspected: llvmpipe, softpipe and swrast names count as software,
// and a hardware driver's name does not.
TEST(GlContextNames, NamesSoftwareRasterisers) {
    EXPECT_TRUE(GlContext::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(GlContext::isSoftwareRenderer("Gallium 0.4 on softpipe"));
    EXPECT_TRUE(GlContext::isSoftwareRenderer("Software Rasterizer (SWRAST)"));
    EXPECT_FALSE(GlContext::isSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navi23)"));
}

TEST_F(CatPipelinesTest, AllFiveProgramsLinkWithTheirBlocks) {
    REQUIRE_READY();
    onRenderThread([](const CatPipelines& pipelines) {
        for (CatProgram program : kCatPrograms) {
            SCOPED_TRACE(std::string(CatShaders::name(program)));
            const GLuint id = pipelines.program(program).id();
            ASSERT_NE(id, 0u);
            const GLuint u = glGetUniformBlockIndex(id, "U");
            ASSERT_NE(u, GL_INVALID_INDEX);
            GLint size = 0, binding = -1;
            glGetActiveUniformBlockiv(id, u, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            glGetActiveUniformBlockiv(id, u, GL_UNIFORM_BLOCK_BINDING, &binding);
            // 400 and 1248 are the std140 sizes of U and Bones as the shaders declare them, so
            // adding or reordering a member in either block changes these numbers.
            EXPECT_EQ(size, 400);
            // The block must sit at the binding point CatShaders names, where the renderer
            // attaches its buffer. Otherwise the program would read another buffer.
            EXPECT_EQ(binding, static_cast<GLint>(CatShaders::uniformBinding));
            // std140 blocks stay active even where unused, as Bones is in the shadow program.
            const GLuint bones = glGetUniformBlockIndex(id, "Bones");
            ASSERT_NE(bones, GL_INVALID_INDEX);
            glGetActiveUniformBlockiv(id, bones, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            glGetActiveUniformBlockiv(id, bones, GL_UNIFORM_BLOCK_BINDING, &binding);
            EXPECT_EQ(size, 1248);
            EXPECT_EQ(binding, static_cast<GLint>(CatShaders::bonesBinding));
        }
    });
}

// The C++ record and the GLSL block must agree field by field, not only in total size.
TEST_F(CatPipelinesTest, UBlockOffsetsMatchTheShaders) {
    REQUIRE_READY();
    onRenderThread([](const CatPipelines& pipelines) {
        struct Field {
            const char* name;
            std::size_t offset;
        };
        // offsetof gives the C++ layout. GL_UNIFORM_OFFSET gives the driver's std140 layout of the
        // same member, and each pair must be equal.
        const Field fields[] = {
            {"U.viewProj", offsetof(UBlock, viewProj)}, {"U.camera", offsetof(UBlock, camera)},
            {"U.clipShift", offsetof(UBlock, clipShift)}, {"U.base", offsetof(UBlock, base)},
            {"U.marking", offsetof(UBlock, marking)}, {"U.white", offsetof(UBlock, white)},
            {"U.point", offsetof(UBlock, point)}, {"U.eye", offsetof(UBlock, eye)},
            {"U.nose", offsetof(UBlock, nose)}, {"U.collar", offsetof(UBlock, collar)},
            {"U.coatA", offsetof(UBlock, coatA)}, {"U.coatB", offsetof(UBlock, coatB)},
            {"U.faceA", offsetof(UBlock, faceA)}, {"U.faceB", offsetof(UBlock, faceB)},
            {"U.wind", offsetof(UBlock, wind)}, {"U.build", offsetof(UBlock, build)},
            {"U.shadow", offsetof(UBlock, shadow)}, {"U.shadowA", offsetof(UBlock, shadowA)},
            {"U.shadowB", offsetof(UBlock, shadowB)}, {"U.shadowC", offsetof(UBlock, shadowC)},
            {"U.shadowD", offsetof(UBlock, shadowD)}, {"U.shadowE", offsetof(UBlock, shadowE)},
        };
        // Every field is read by one program or another; ask each program for the ones it uses.
        for (const Field& field : fields) {
            SCOPED_TRACE(field.name);
            bool found = false;
            for (CatProgram program : kCatPrograms) {
                const GLuint id = pipelines.program(program).id();
                GLuint index = GL_INVALID_INDEX;
                // A program whose linker dropped a member as unused reports GL_INVALID_INDEX for
                // it and is skipped. found then requires that at least one program still reads the
                // member.
                glGetUniformIndices(id, 1, &field.name, &index);
                if (index == GL_INVALID_INDEX) continue;
                GLint offset = -1;
                glGetActiveUniformsiv(id, 1, &index, GL_UNIFORM_OFFSET, &offset);
                EXPECT_EQ(offset, static_cast<GLint>(field.offset)) << CatShaders::name(program);
                found = true;
            }
            // camera.w, clipShift.zw and the like are never read, but every field is used somewhere.
            EXPECT_TRUE(found);
        }
    });
}

TEST_F(CatPipelinesTest, BrokenSourceGivesALogAndNoProgram) {
    REQUIRE_READY();
    onRenderThread([](const CatPipelines&) {
        std::string vertex = CatShaders::vertexSource(CatProgram::solid);
        const std::string fragment = CatShaders::fragmentSource(CatProgram::solid);
        // Assigning an undeclared name makes the vertex stage fail to compile. The log must be
        // longer than the "vertex: " prefix alone, so it carries the driver's message.
        vertex += "\nvoid broken() { undeclaredThing = 1.0; }\n";
        std::string log;
        GlProgram program = GlProgram::link(vertex, fragment, log);
        EXPECT_FALSE(program);
        EXPECT_EQ(program.id(), 0u);
        EXPECT_GT(log.size(), std::string("vertex: ").size());

        // A link error (an output the fragment expects but the vertex never writes) also reports.
        log.clear();
        // Both stages compile on their own; only linking the solid vertex with the eye fragment
        // fails.
        GlProgram unlinked = GlProgram::link(CatShaders::vertexSource(CatProgram::solid),
                                             CatShaders::fragmentSource(CatProgram::eye), log);
        EXPECT_FALSE(unlinked);
        EXPECT_FALSE(log.empty());
    });
}

TEST_F(CatPipelinesTest, UseSetsEachProgramsFixedState) {
    REQUIRE_READY();
    onRenderThread([](const CatPipelines& pipelines) {
        // fur comes first and last, so the final pass checks that line, eye, shadow and solid each
        // cleared what the previous program enabled and that fur turns its own state back on.
        for (CatProgram program : {CatProgram::fur, CatProgram::line, CatProgram::eye, CatProgram::shadow,
                                   CatProgram::solid, CatProgram::fur}) {
            SCOPED_TRACE(std::string(CatShaders::name(program)));
            pipelines.use(program);
            GLint current = 0;
            glGetIntegerv(GL_CURRENT_PROGRAM, &current);
            EXPECT_EQ(static_cast<GLuint>(current), pipelines.program(program).id());
            const bool fur = program == CatProgram::fur;
            const bool blends = program == CatProgram::line || program == CatProgram::shadow;
            // Only fur uses alpha-to-coverage with alpha-to-one, which the fur-ball pictures rely
            // on to keep the skin shell's alpha at 255.
            EXPECT_EQ(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE), fur ? GL_TRUE : GL_FALSE);
            EXPECT_EQ(glIsEnabled(GL_SAMPLE_ALPHA_TO_ONE), fur ? GL_TRUE : GL_FALSE);
            EXPECT_EQ(glIsEnabled(GL_BLEND), blends ? GL_TRUE : GL_FALSE);
            if (blends) {
                GLint src = 0, dst = 0, srcAlpha = 0, dstAlpha = 0;
                glGetIntegerv(GL_BLEND_SRC_RGB, &src);
                glGetIntegerv(GL_BLEND_DST_RGB, &dst);
                glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
                glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
                // Premultiplied "over": the source counts in full and the destination is scaled by
                // one minus the source alpha, for colour and alpha alike.
                EXPECT_EQ(src, GL_ONE);
                EXPECT_EQ(srcAlpha, GL_ONE);
                EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
                EXPECT_EQ(dstAlpha, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
    });
}
