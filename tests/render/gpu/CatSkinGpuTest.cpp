// The shaders' skinning against CatSkin: the same rule on both sides, captured from the GPU by
// transform feedback from a program built on the real shader preludes.

#include "RendererFixture.h"

#include "model/CatCoats.h"
#include "model/Draw.h"
#include "model/SeededRNG.h"
#include "motion/CatBones.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSkin.h"
#include "render/gpu/CatPipelines.h"
#include "render/gpu/CatShaders.h"
#include "render/gpu/UBlock.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One vertex's transform feedback record: three vec3 outputs back to back, in the order the
// program lists them. With no padding each record is 36 bytes, so the capture buffer can be copied
// straight into a vector of these.
struct Captured {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 comb;
};
static_assert(sizeof(Captured) == 36);

// Vertex main that feeds the vertex attributes to skin() from the skinning prelude and writes its
// three results to the captured outputs. gl_Position is a constant because rasterisation is
// discarded during capture.
const char* const kCaptureMain = R"GLSL(
out vec3 skinnedPosition;
out vec3 skinnedNormal;
out vec3 skinnedComb;

void main() {
    Skinned s = skin(posFur.xyz, norRegion.xyz, combAO.xyz, bones, weights);
    skinnedPosition = s.p;
    skinnedNormal = s.n;
    skinnedComb = s.c;
    gl_Position = vec4(0.0);
}
)GLSL";

// Skins `vertices` on the GPU with the given bones and build; runs on the render thread.
std::vector<Captured> captureSkinning(const std::vector<CatVertex>& vertices, std::span<const glm::vec4, 78> dual,
                                      glm::vec4 build) {
    // The program text is the version line, the common prelude, the skinning prelude and the
    // capture main, with an empty fragment text. The varying names are listed in the same order as
    // Captured's fields.
    std::string log;
    const std::string text = std::string(CatShaders::versionLine) + CatShaders::prelude() +
                             CatShaders::skinningPrelude() + kCaptureMain;
    GlProgram program = GlProgram::link(text, "", log, {"skinnedPosition", "skinnedNormal", "skinnedComb"});
    EXPECT_TRUE(program) << log;
    // On a failed link this returns an empty vector, and the callers' size assertions then fail.
    if (!program) return {};
    // Block indices are tied to the binding points before buffers are attached to those points
    // below.
    CatPipelines::bindUniformBlocks(program);

    // Apart from build, every uniform keeps its default; the skinning path reads only build and
    // the bones.
    UBlock u;
    u.build = build;
    GLuint blocks[2] = {0, 0};
    glGenBuffers(2, blocks);
    glBindBuffer(GL_UNIFORM_BUFFER, blocks[0]);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(UBlock), &u, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, blocks[1]);
    // 78 vec4s hold 39 bones as (real, dual) quaternion pairs, 1248 bytes.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(dual.size_bytes()), dual.data(), GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, CatShaders::uniformBinding, blocks[0]);
    glBindBufferBase(GL_UNIFORM_BUFFER, CatShaders::bonesBinding, blocks[1]);

    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(CatVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // Sets the vertex attribute layout shared with the real meshes, so skin() reads the attributes
    // just as the renderer's shaders do.
    CatVertexLayout::apply(vbo);

    GLuint capture = 0;
    glGenBuffers(1, &capture);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, capture);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Captured));
    // One Captured per vertex; passing nullptr only allocates storage for the GPU to fill.
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, bytes, nullptr, GL_STATIC_READ);
    // All three outputs go to the single buffer at index 0 and come back as consecutive Captured
    // records.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, capture);

    // A surfaceless context has no default framebuffer; draws need a complete one even when
    // nothing is rasterised.
    GLuint colour = 0, fbo = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

    glUseProgram(program.id());
    // With rasteriser discard on, the vertex stage still runs and feeds transform feedback, but no
    // fragments are produced.
    glEnable(GL_RASTERIZER_DISCARD);
    // Drawing points gives one record per vertex, in vertex order, so out[i] belongs to
    // vertices[i].
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices.size()));
    glEndTransformFeedback();
    glDisable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(0);

    std::vector<Captured> out(vertices.size());
    // The buffer is still bound to the transform feedback target here, so the read targets the
    // capture buffer.
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, bytes, out.data());
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteBuffers(1, &capture);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(2, blocks);
    glDeleteVertexArrays(1, &vao);
    // Any GL error raised anywhere in the sequence above fails the test, not only errors from the
    // last call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return out;
}

// Draws a float from the closed range [a, b].
float uniform(SeededRNG& rng, float a, float b) { return static_cast<float>(Draw::closed(rng, a, b)); }

// Rejection sampling: draws points in the cube and keeps those inside the unit ball but farther
// than 0.1 from the origin (squared length above 0.01), then scales them to length 1. Dropping
// points near the origin keeps the division well conditioned.
glm::vec3 randomUnit(SeededRNG& rng) {
    for (;;) {
        const glm::vec3 v(uniform(rng, -1, 1), uniform(rng, -1, 1), uniform(rng, -1, 1));
        const float d = glm::dot(v, v);
        if (d > 0.01f && d <= 1.0f) return v / std::sqrt(d);
    }
}

// Builds 39 random rigid bones, each a unit dual quaternion. The real part is a rotation of up to
// 3 radians about a random axis. The dual part is half of (translation as a pure quaternion) times
// that rotation. Each bone takes slot 2b for its real part and slot 2b+1 for its dual part, stored
// as x, y, z, w.
std::array<glm::vec4, 78> randomSkeleton(SeededRNG& rng) {
    std::array<glm::vec4, 78> dual{};
    for (size_t b = 0; b < 39; ++b) {
        const glm::quat q = glm::angleAxis(uniform(rng, -3.0f, 3.0f), randomUnit(rng));
        const glm::vec3 t(uniform(rng, -0.5f, 0.5f), uniform(rng, -0.5f, 0.5f), uniform(rng, -0.5f, 0.5f));
        // glm::quat's constructor takes w first, so this is the pure quaternion (0, t).
        const glm::quat d = glm::quat(0.0f, t.x, t.y, t.z) * q * 0.5f;
        dual[2 * b] = glm::vec4(q.x, q.y, q.z, q.w);
        dual[2 * b + 1] = glm::vec4(d.x, d.y, d.z, d.w);
    }
    return dual;
}

// Vertices with up to four distinct bones, weights falling from x to w and summing to 1;
// some with bones of the head, the ribs and the body so that every build term takes part.
std::vector<CatVertex> randomVertices(SeededRNG& rng, size_t count) {
    std::vector<CatVertex> vertices(count);
    for (CatVertex& v : vertices) {
        v.posFur = glm::vec4(uniform(rng, -1.0f, 0.7f), uniform(rng, 0.0f, 0.7f), uniform(rng, -0.2f, 0.2f), 0.02f);
        v.norRegion = glm::vec4(randomUnit(rng), 0.0f);
        v.combAO = glm::vec4(randomUnit(rng) * uniform(rng, 0.5f, 1.0f), 1.0f);
        float w[4] = {uniform(rng, 0, 1), uniform(rng, 0, 1), uniform(rng, 0, 1), uniform(rng, 0, 1)};
        // Weights past the first `used` are zeroed. Sorting in descending order then moves the
        // zeros to the back and makes the weights fall from x to w before they are normalised.
        const size_t used = 1 + Draw::below(rng, 4);
        for (size_t k = used; k < 4; ++k) w[k] = 0.0f;
        std::sort(w, w + 4, std::greater<float>());
        const float sum = w[0] + w[1] + w[2] + w[3];
        v.weights = glm::vec4(w[0], w[1], w[2], w[3]) / sum;
        // Bone indices are stored as floats in the vertex and drawn over the whole bone range.
        for (int k = 0; k < 4; ++k) v.bones[k] = static_cast<float>(Draw::below(rng, BONE_COUNT));
    }
    return vertices;
}

// Identity bones: real part (0, 0, 0, 1), dual part 0.
std::array<glm::vec4, 78> identityBones() { return CatSkeleton::identityDual(); }

// Skins each vertex on the processor with CatSkin::skin and keeps the largest absolute difference
// over every component of position, normal and comb. A single expectation on that worst value
// reports one number instead of one failure per component.
void expectMatch(const std::vector<CatVertex>& vertices, const std::vector<Captured>& gpu,
                 std::span<const glm::vec4, 78> dual, glm::vec4 build, float tolerance) {
    ASSERT_EQ(gpu.size(), vertices.size());
    float worst = 0.0f;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const CatSkinned cpu = CatSkin::skin(vertices[i], dual, build);
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(cpu.position[c] - gpu[i].position[c]));
            worst = std::max(worst, std::abs(cpu.normal[c] - gpu[i].normal[c]));
            worst = std::max(worst, std::abs(cpu.comb[c] - gpu[i].comb[c]));
        }
    }
    EXPECT_LT(worst, tolerance);
}

}  // namespace

// Every capture runs on the renderer's thread, where its context is current.
class CatSkinGpu : public RendererFixture {
protected:
    // Skips the whole test when the renderer reports no device, so machines without OpenGL pass
    // these tests.
    void SetUp() override {
        start();
        if (!renderer->hasDevice()) GTEST_SKIP() << "no OpenGL context";
    }

    // The capture is made on the render thread, where the context is current. The lambda writes
    // into `out` by reference, and a failed hand-off leaves `out` empty.
    std::vector<Captured> skinOnGpu(const std::vector<CatVertex>& vertices, std::span<const glm::vec4, 78> dual,
                                    glm::vec4 build) {
        std::vector<Captured> out;
        EXPECT_TRUE(renderer->runOnRenderThread([&] { out = captureSkinning(vertices, dual, build); }));
        return out;
    }
};

// With identity bones every weighted blend is the identity, so positions and normals must come
// back unchanged to 1e-6 at a head scale and girth of 1.
TEST_F(CatSkinGpu, IdentityBonesKeepTheBindPose) {
    SeededRNG rng(24);
    const auto vertices = randomVertices(rng, 200);
    const auto dual = identityBones();
    const glm::vec4 build(1.0f, 1.0f, 0.0f, 0.8f);
    const auto gpu = skinOnGpu(vertices, dual, build);
    ASSERT_EQ(gpu.size(), vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(gpu[i].position[c], vertices[i].posFur[c], 1e-6f);
            EXPECT_NEAR(gpu[i].normal[c], vertices[i].norRegion[c], 1e-6f);
        }
    }
}

// Bone 4 (slots 8 and 9) carries rotation q0 and translation t. Bones 6 and 7 get real parts a =
// q0·(0, 1, 0, 0) and b = q0·normalize(0.05, −1, 0, 0), with their dual parts left at zero. These
// two are nearly opposite, so at 0.45 weight each they almost cancel. The result must still be
// bone 4's own rigid motion, q0·p + t, within 1e-5.
TEST_F(CatSkinGpu, CancellingBonesFollowTheFirst) {
    auto dual = identityBones();
    const glm::quat q0 = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1.0f, 0.3f)));
    const glm::quat a = q0 * glm::quat(0.0f, 1.0f, 0.0f, 0.0f);
    const glm::quat b = q0 * glm::normalize(glm::quat(0.05f, -1.0f, 0.0f, 0.0f));
    const glm::vec3 t(0.1f, -0.2f, 0.05f);
    const glm::quat d0 = glm::quat(0.0f, t.x, t.y, t.z) * q0 * 0.5f;
    dual[8] = glm::vec4(q0.x, q0.y, q0.z, q0.w);
    dual[9] = glm::vec4(d0.x, d0.y, d0.z, d0.w);
    dual[12] = glm::vec4(a.x, a.y, a.z, a.w);
    dual[14] = glm::vec4(b.x, b.y, b.z, b.w);
    CatVertex v;
    v.posFur = glm::vec4(0.1f, 0.3f, 0.02f, 0.0f);
    v.norRegion = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    v.bones = glm::vec4(4, 6, 7, 0);
    v.weights = glm::vec4(0.1f, 0.45f, 0.45f, 0.0f);
    const auto gpu = skinOnGpu({v}, dual, {1.0f, 1.0f, 0.0f, 0.0f});
    ASSERT_EQ(gpu.size(), 1u);
    const glm::vec3 expected = q0 * glm::vec3(0.1f, 0.3f, 0.02f) + t;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(gpu[0].position[c], expected[c], 1e-5f);
}

// Each of the three builds is tried on four random skeletons of 500 random vertices, for 6000
// vertex comparisons per build at a tolerance of 1e-4.
TEST_F(CatSkinGpu, RandomSkeletonsMatchTheProcessor) {
    SeededRNG rng(0x5eed);
    const glm::vec4 builds[] = {{1.0f, 1.0f, 0.0f, 1.0f}, {1.42f, 1.1f, 0.01f, 0.0f}, {0.9f, 0.95f, -0.01f, 0.5f}};
    for (const glm::vec4& build : builds) {
        for (int round = 0; round < 4; ++round) {
            const auto dual = randomSkeleton(rng);
            const auto vertices = randomVertices(rng, 500);
            expectMatch(vertices, skinOnGpu(vertices, dual, build), dual, build, 1e-4f);
        }
    }
}

// Real skeletons and real vertices: clip poses solved at random yaw with a large head, a
// girth and a breath, and vertices baked at random points of the body so that the weights
// are the bake's.
TEST_F(CatSkinGpu, SolvedPosesMatchTheProcessor) {
    // Vertices come from the mesh baker, so their bones and weights are the ones real meshes
    // carry. shaderBuild places the head scale and girth in x and y with fixed values in z and w.
    SeededRNG rng(0xca7);
    std::vector<CatVertex> vertices;
    for (int i = 0; i < 400; ++i)
        vertices.push_back(CatMeshBuilder::bakeVertex(
            {uniform(rng, -1.1f, 0.7f), uniform(rng, 0.0f, 0.7f), uniform(rng, -0.2f, 0.2f)}));
    const CatBuild build{1.42f, 1.0f, 1.1f};
    const glm::vec4 shaderBuild(build.headScale, build.girth, 0.01f, 1.0f);
    const float t = uniform(rng, 0.0f, 30.0f);
    const float phase = uniform(rng, 0.0f, 1.0f);
    const CatPose poses[] = {CatPose(),
                             CatClips::stand(t),
                             CatClips::sit(t),
                             CatClips::loaf(t),
                             CatClips::sleep(t),
                             CatClips::crouch(0.6f, t),
                             CatClips::gait(phase, 1.0f, t, 0.0f),
                             CatClips::gallop(phase, 2.5f, t),
                             CatClips::climb(phase, t),
                             CatClips::air(-0.5f, t)};
    for (const CatPose& pose : poses) {
        // Each pose is solved at its own random yaw, while all of them reuse the same vertices and
        // build.
        const CatSkeleton skeleton = CatRig::solve(pose, uniform(rng, -3.0f, 3.0f), 0.0f, build);
        expectMatch(vertices, skinOnGpu(vertices, skeleton.dual, shaderBuild), skeleton.dual, shaderBuild, 1e-4f);
    }
}

// The software profile skins once per image on the processor; its images must be the shader-
// skinned images, drawn with the same shells: standing, in mid-stride and curled up asleep.
class CatSkinImages : public RendererFixture {};

TEST_F(CatSkinImages, CpuSkinnedImagesMatchTheShaderSkinned) {
    REQUIRE_READY(coarseOptions());
    if (!renderer->skinsOnCpu()) GTEST_SKIP() << "processor skinning is made for the software rasteriser";

    struct Row {
        const char* name;
        CatPose pose;
        float yaw;
    };
    const Row rows[] = {
        {"stand", CatClips::stand(1.0f), 0.4f},
        {"walk", CatClips::gait(0.3f, 1.0f, 2.0f, 0.0f), -0.3f},
        {"asleep", CatClips::sleep(3.0f), 0.9f},
    };
    constexpr int size = 160;
    const CatRenderer::Targets targets = renderer->makeTargets(size);
    ASSERT_TRUE(targets);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatDrawRequest request;
        request.pose = row.pose;
        request.yaw = row.yaw;
        request.build = CatBuild{1.09f, 0.92f, 1.05f};
        request.coat = CatCoats::all().front().coat;
        request.size = size;
        request.pixelsPerUnit = 70.0f;
        request.origin = {0.5f, 0.2f};
        request.shadow = 1.0f;
        request.time = 4.0f;
        request.shells = 3;
        const CatSkeleton skeleton = CatRig::solve(request.pose, request.yaw, 0.0f, request.build);
        // Draws the same request once with shader skinning and once with processor skinning into
        // the same targets.
        const auto [shaded, cpu] = drawBothSkinnings(request, skeleton, targets);
        ASSERT_TRUE(shaded && cpu);
        writePicture(*shaded, (std::string("skin_gpu_") + row.name + ".png").c_str());
        writePicture(*cpu, (std::string("skin_cpu_") + row.name + ".png").c_str());

        // `off` counts pixels whose largest channel difference is over 8. `covered` counts pixels
        // of the shader image with alpha over 128. At 160 pixels, the cat must cover more than 640
        // pixels and at most 256 may differ.
        int off = 0, covered = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const glm::ivec4 a = pixelAt(*shaded, x, y);
                const glm::ivec4 b = pixelAt(*cpu, x, y);
                const glm::ivec4 d = glm::abs(a - b);
                off += std::max(std::max(d.r, d.g), std::max(d.b, d.a)) > 8;
                covered += a.a > 128;
            }
        EXPECT_GT(covered, size * size / 40);  // a cat, not an empty canvas
        EXPECT_LE(off, size * size / 100) << off << " pixels differ by more than 8/255";
    }
}

// A software rasteriser's live images draw the lighter live mesh; everything else draws the
// uploaded one. Here the uploaded mesh has no body and the live one has: only the processor-
// skinned image shows a body.
TEST_F(CatSkinImages, LiveImagesDrawTheLiveMesh) {
    GpuCatRenderer::Options options = partsOptions();
    options.buildLiveMesh = coarseCat;
    REQUIRE_READY(std::move(options));
    if (!renderer->skinsOnCpu()) GTEST_SKIP() << "the live mesh is made for the software rasteriser";

    constexpr int size = 120;
    CatDrawRequest request;
    request.pose = CatClips::stand(1.0f);
    request.yaw = 0.4f;
    request.coat = CatCoats::all().front().coat;
    request.size = size;
    request.pixelsPerUnit = 52.0f;
    request.origin = {0.5f, 0.2f};
    request.shells = 3;
    const CatSkeleton skeleton = CatRig::solve(request.pose, request.yaw, 0.0f, request.build);
    const CatRenderer::Targets targets = renderer->makeTargets(size);
    ASSERT_TRUE(targets);
    const auto [parts, live] = drawBothSkinnings(request, skeleton, targets);
    ASSERT_TRUE(parts && live);
    int partsCovered = 0, liveCovered = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            partsCovered += alphaAt(*parts, x, y) > 128;
            liveCovered += alphaAt(*live, x, y) > 128;
        }
    // At 120 pixels the live image must cover more than three times the parts image plus 360
    // pixels, so the mesh the parts image draws cannot explain it.
    EXPECT_GT(liveCovered, 3 * partsCovered + size * size / 40) << partsCovered << " against " << liveCovered;
}
