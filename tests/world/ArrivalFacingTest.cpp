#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "behaviour/CatActor.h"
#include "model/DNA.h"
#include "model/SeededRNG.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSkin.h"
#include "render/gpu/CatDrawRequest.h"
#include "world/Sprite.h"
#include "world/VisitFixture.h"

namespace {

// The body skin the software renderer draws live, built once for the whole program.
const CatMeshData& lightBody() {
    static const CatMeshData mesh = [] {
        CatMeshData m;
        CatMeshBuilder::buildBody(CatMeshBuilder::kLightBodyCell, m);
        return m;
    }();
    return mesh;
}

// Mean skinned x of the head's vertices less that of the rest of the body, in body units:
// positive when the head is on the right of the drawn image.
double headOffsetX(const CatSkeleton& skeleton, glm::vec4 build) {
    double head = 0, body = 0;
    int heads = 0, bodies = 0;
    for (const CatVertex& v : lightBody().vertices) {
        const float region = v.norRegion.w;
        if (region != 0.0f && region != 1.0f) continue;  // the body and the head; not the tail
        const double x = CatSkin::skinPosition(v, std::span<const glm::vec4, 78>(skeleton.dual), build).x;
        if (region == 1.0f) {
            head += x;
            ++heads;
        } else {
            body += x;
            ++bodies;
        }
    }
    EXPECT_GT(heads, 0);
    EXPECT_GT(bodies, 0);
    return head / std::max(heads, 1) - body / std::max(bodies, 1);
}

class ArrivalFacing : public VisitFixture {};

// A stranger walks in from either edge of one screen. From its first tick it faces the way it
// walks with no turn under way, and the walking clip runs once the walk is measured; every
// image drawn in its first second shows the head on the side it walks toward; and over the
// whole walk-in the body never swings round.
TEST_F(ArrivalFacing, ACatWalksInHeadFirstFromEitherEdge) {
    struct Case {
        const char* name;
        double facing;  // +1: in from the left edge, walking right
    };
    const Case cases[] = {{"from the left", 1}, {"from the right", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        makeWorld(0);
        store->mutate([](GameState& s) {
            SeededRNG rng(17);
            s.cat->dna = DNA::stray(rng);  // a coat, so that images are drawn
            s.cat->stage = LifeStage::adult;
        });
        // The side is a coin toss on one screen: the first seed that tosses this side.
        std::shared_ptr<CatActor> cat;
        for (std::uint64_t seed = 1; seed <= 40 && !cat; ++seed) {
            SystemRandomOverride fixed(seed);
            world->actor.reset();
            world->catArrives();
            if (world->actor->facing == c.facing) cat = world->actor;
        }
        ASSERT_TRUE(cat);

        const double dt = 1.0 / 60.0;
        auto tick = [&] {
            sim.advance(dt, dt);
            cat->update(dt);
        };
        tick();
        const AnimatorState& anim = cat->anim.state();
        EXPECT_FALSE(anim.turnRunning());
        EXPECT_GT(std::cos(anim.yaw) * c.facing, 0.5) << "yaw " << anim.yaw;

        double lowYaw = anim.yaw, highYaw = anim.yaw;
        int images = 0;
        for (int n = 0; n < 20 * 60 && cat->runs(Behavior::Kind::arrive); ++n) {
            if (n > 0) tick();
            // The first tick measures no walking yet; the second does, and walks.
            if (n == 1) {
                EXPECT_EQ(anim.clip, CatClip::gait);
                EXPECT_FALSE(anim.turnRunning());
            }
            lowYaw = std::min<double>(lowYaw, anim.yaw);
            highYaw = std::max<double>(highYaw, anim.yaw);
            if (n >= 60) continue;
            const int before = renderer->liveCalls;
            std::vector<Sprite> sprites;
            cat->appendSprites(sprites);
            if (renderer->liveCalls == before) continue;
            ++images;
            ASSERT_TRUE(cat->skeleton);
            ASSERT_TRUE(renderer->lastRequest);
            const CatDrawRequest& drawn = *renderer->lastRequest;
            const glm::vec4 build(drawn.build.headScale, drawn.build.girth, drawn.pose.breath, 0.0f);
            EXPECT_GT(headOffsetX(*cat->skeleton, build) * c.facing, 0.2) << "image " << images << " at tick " << n;
        }
        EXPECT_FALSE(cat->runs(Behavior::Kind::arrive)) << "still walking in after 20 s";
        EXPECT_GE(images, 30);
        EXPECT_LT(highYaw - lowYaw, 0.5) << "yaw from " << lowYaw << " to " << highYaw;
        world.reset();
    }
}

}  // namespace
