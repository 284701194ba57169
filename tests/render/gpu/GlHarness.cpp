/*
 * Gives the GL tests shared helpers: one context and one set of pipelines, each made on first use
 * and kept for the run. TestTarget is a 4-sample colour and depth target: begin() clears it for
 * drawing, and read() resolves it and returns a top-down QImage. TestMesh and TestBlocks load a
 * mesh and the two uniform blocks, and drawFur, drawEye and drawShadow set depth and cull state
 * before drawing. Every call other than the two getters needs the shared context current.
 */
#include "GlHarness.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

// The context is made once, on the first call. If that fails the reason goes to stderr and every
// later call returns null without trying again.
GlContext* sharedTestContext() {
    static std::unique_ptr<GlContext> context = [] {
        std::string why;
        auto made = GlContext::create(&why);
        if (!made) std::fprintf(stderr, "no GL context: %s\n", why.c_str());
        return made;
    }();
    return context.get();
}

const CatPipelines* sharedTestPipelines() {
    // Pipelines are built only once a context exists. A failed build is kept as nullopt, so it is
    // not retried and callers get null.
    static std::optional<CatPipelines> pipelines = []() -> std::optional<CatPipelines> {
        if (!sharedTestContext()) return std::nullopt;
        std::string log;
        auto built = CatPipelines::build(log);
        if (!built) std::fprintf(stderr, "%s\n", log.c_str());
        return built;
    }();
    return pipelines ? &*pipelines : nullptr;
}

// The multisampled framebuffer takes the draws with a 32-bit float depth buffer. The single-sample
// colour buffer is only a resolve target for read(). The constructor leaves the resolve
// framebuffer bound, so begin() must run before drawing.
TestTarget::TestTarget(int size) : size_(size) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, size, size);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT32F, size, size);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TestTarget::~TestTarget() {
    glDeleteFramebuffers(1, &msFbo_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &msColor_);
    glDeleteRenderbuffers(1, &msDepth_);
    glDeleteRenderbuffers(1, &color_);
}

// Depth writes are turned on before the clear because glClear obeys the depth mask. A shadow draw,
// for one, leaves it off while it runs.
void TestTarget::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The blit resolves the 4 samples into the single-sample buffer. GL rows run bottom-up, so row y
// of the image copies GL row size−1−y. Bytes go in unchanged, so the image holds whatever
// premultiplied colour the draws blended.
QImage TestTarget::read() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    std::vector<unsigned char> bytes(static_cast<size_t>(size_) * static_cast<size_t>(size_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_, size_, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    QImage image(size_, size_, QImage::Format_RGBA8888_Premultiplied);
    const size_t row = static_cast<size_t>(size_) * 4;
    for (int y = 0; y < size_; ++y)
        std::memcpy(image.scanLine(y), bytes.data() + static_cast<size_t>(size_ - 1 - y) * row, row);
    return image;
}

// The vertex array records the attribute layout and the element buffer, so bind() alone is enough
// before an indexed draw.
TestMesh::TestMesh(std::span<const CatVertex> vertices, std::span<const std::uint32_t> indices)
    : indexCount_(static_cast<int>(indices.size())) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
    CatVertexLayout::apply(vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

TestMesh::~TestMesh() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

void TestMesh::bind() const { glBindVertexArray(vao_); }

TestBlocks::TestBlocks() {
    glGenBuffers(1, &uniform_);
    glGenBuffers(1, &bones_);
}

TestBlocks::~TestBlocks() {
    glDeleteBuffers(1, &uniform_);
    glDeleteBuffers(1, &bones_);
}

// Both buffers are re-uploaded on each call and then bound to the binding points the shaders'
// blocks use.
void TestBlocks::set(const UBlock& u, std::span<const glm::vec4, 78> dual) {
    glBindBuffer(GL_UNIFORM_BUFFER, uniform_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(UBlock), &u, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, bones_);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(dual.size_bytes()), dual.data(), GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, CatShaders::uniformBinding, uniform_);
    glBindBufferBase(GL_UNIFORM_BUFFER, CatShaders::bonesBinding, bones_);
}

// Each of the 39 bones gets real part (0, 0, 0, 1) and a zero dual part.
std::array<glm::vec4, 78> identityBones() {
    std::array<glm::vec4, 78> dual{};
    for (size_t b = 0; b < 39; ++b) {
        dual[2 * b] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        dual[2 * b + 1] = glm::vec4(0.0f);
    }
    return dual;
}

namespace {

void cullAndDepth() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
}

}  // namespace

// One instance per fur shell. Any count below 2, zero and negatives included, draws a single
// instance.
void drawFur(const CatPipelines& pipelines, const TestMesh& mesh, int shells) {
    cullAndDepth();
    pipelines.use(CatProgram::fur);
    mesh.bind();
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr, shells < 2 ? 1 : shells);
    glBindVertexArray(0);
}

void drawEye(const CatPipelines& pipelines, const TestMesh& mesh) {
    cullAndDepth();
    pipelines.use(CatProgram::eye);
    mesh.bind();
    glDrawElements(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

// Draws a four-vertex strip with depth testing, depth writes and culling off, then turns depth
// writes back on for later draws. Depth testing and culling stay off until the next fur or eye
// draw turns them on.
void drawShadow(const CatPipelines& pipelines) {
    // Core GL needs a vertex array bound even when the vertex shader reads none.
    GLuint empty = 0;
    glGenVertexArrays(1, &empty);
    glBindVertexArray(empty);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    pipelines.use(CatProgram::shadow);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &empty);
    glDepthMask(GL_TRUE);
}

int alphaAt(const QImage& image, int x, int y) { return pixelAt(image, x, y).a; }

// Reads bytes in R, G, B, A order from row y counted from the top, as stored by read().
glm::ivec4 pixelAt(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}
