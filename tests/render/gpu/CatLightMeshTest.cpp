// The lighter mesh that a software rasteriser draws live against the whole cat, at the sizes of
// an adult's live image on 1x and 2x screens: the same cat to the eye. The fur's pattern moves a
// little with the coarser triangles; the outline and the colours stay.

#include "RendererFixture.h"

#include "model/CatCoats.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"
#include "render/CatMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct LightMeshRow {
    const char* name;
    CatPose pose;
    float yaw;
};

}  // namespace

class CatLightMesh : public RendererFixture {};

TEST_F(CatLightMesh, LiveImagesLookLikeTheWholeCat) {
    GpuCatRenderer::Options options;
    options.buildMesh = [] { return CatMeshBuilder::buildCat(); };
    options.buildLiveMesh = [] { return CatMeshBuilder::buildCat(CatMeshBuilder::kLightBodyCell); };
    REQUIRE_READY(std::move(options));
    if (!renderer->skinsOnCpu()) GTEST_SKIP() << "the live mesh is made for the software rasteriser";

    const LightMeshRow rows[] = {
        {"stand", CatClips::stand(1.0f), 0.4f},
        {"walk", CatClips::gait(0.3f, 1.0f, 2.0f, 0.0f), -0.3f},
        {"asleep", CatClips::sleep(3.0f), 0.9f},
    };
    for (const int size : {320, 656})
    for (const LightMeshRow& row : rows) {
        const std::string name = std::string(row.name) + "_" + std::to_string(size);
        SCOPED_TRACE(name);
        const CatRenderer::Targets targets = renderer->makeTargets(size);
        ASSERT_TRUE(targets);
        CatDrawRequest request;
        request.pose = row.pose;
        request.yaw = row.yaw;
        request.coat = CatCoats::all().front().coat;
        request.size = size;
        request.pixelsPerUnit = static_cast<float>(size) / 3.1f;
        request.origin = {0.5f, 0.17f};
        request.shadow = 1.0f;
        request.time = 4.0f;
        request.shells = 3;
        const CatSkeleton skeleton = CatRig::solve(request.pose, request.yaw, 0.0f, request.build);
        // The shaders skin the uploaded whole mesh; the processor skins the live one.
        const auto [whole, light] = drawBothSkinnings(request, skeleton, targets);
        ASSERT_TRUE(whole && light);
        writePicture(*whole, ("light_mesh_whole_" + name + ".png").c_str());
        writePicture(*light, ("light_mesh_light_" + name + ".png").c_str());

        int off = 0, far = 0, covered = 0, lightCovered = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const glm::ivec4 d = glm::abs(pixelAt(*whole, x, y) - pixelAt(*light, x, y));
                const int most = std::max(std::max(d.r, d.g), std::max(d.b, d.a));
                off += most > 8;
                far += most > 48;
                covered += alphaAt(*whole, x, y) > 128;
                lightCovered += alphaAt(*light, x, y) > 128;
            }
        std::printf("%s: %d covered (light %d), %d off by more than 8/255, %d by more than 48/255\n", name.c_str(),
                    covered, lightCovered, off, far);
        EXPECT_GT(covered, size * size / 40);
        EXPECT_LE(std::abs(lightCovered - covered), covered / 25) << "the outline moved";
        EXPECT_LE(far, covered / 8) << "the coat changed";
    }
}
