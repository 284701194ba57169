#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

#include "Pictures.h"
#include "motion/CatBind.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSculpt.h"

// Orthographic pictures of the sculpt, traced straight from the distance field and coloured
// from the baked vertices, so the body and its coat masks can be seen without a GPU.
namespace {

constexpr float kPixelsPerUnit = 200.0f;

struct View {
    const char* file;
    int width, height;
    glm::vec3 corner;   // top-left corner of the image on the near face of the box
    glm::vec3 right;    // unit direction of +x in the image
    glm::vec3 down;     // unit direction of +y in the image
    glm::vec3 forward;  // viewing direction
    float depth;        // extent of the box along forward
};

// The mesh grid's box: x −1.15…0.8, y −0.03…0.82, z −0.2…0.2.
const View kSide{"sculpt_side.png", 390, 170, {-1.15f, 0.82f, -0.2f}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 0.4f};
const View kFront{"sculpt_front.png", 80, 170, {0.8f, 0.82f, 0.2f}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, 1.95f};
const View kTop{"sculpt_top.png", 390, 80, {-1.15f, 0.82f, -0.2f}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 0.85f};

struct Pixel {
    glm::vec3 start{0.0f};  // pixel centre on the near face
    bool hit = false;
    CatVertex vertex;
};

struct Traced {
    View view;
    std::vector<Pixel> pixels;
    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * view.width + x)]; }
};

// Sphere tracing: the field underestimates the distance, so stepping by it never overshoots.
bool trace(glm::vec3 start, glm::vec3 forward, float depth, glm::vec3& hit) {
    float t = 0.0f;
    for (int step = 0; step < 200 && t <= depth; ++step) {
        const glm::vec3 p = start + forward * t;
        const float d = CatSculpt::distance(p);
        if (d < 1e-4f) {
            hit = p;
            return true;
        }
        t += d;
    }
    return false;
}

// Ginger, then brown where the stripes mask is, then white where the white mask is, lit by the
// normal and darkened by the occlusion.
glm::vec3 shade(const CatVertex& v, const View& view) {
    const glm::vec3 ginger(0.86f, 0.52f, 0.22f), brown(0.36f, 0.2f, 0.09f), white(0.96f, 0.94f, 0.9f);
    glm::vec3 c = glm::mix(ginger, brown, v.masks.x);
    c = glm::mix(c, white, v.masks.y);
    const glm::vec3 light = glm::normalize(-view.forward + glm::vec3(0.0f, 0.8f, 0.0f) + 0.3f * view.right);
    const float lambert = std::max(0.0f, glm::dot(glm::vec3(v.norRegion), light));
    return c * (0.3f + 0.7f * lambert) * v.combAO.w;
}

Traced render(const View& view) {
    Traced out{view, std::vector<Pixel>(static_cast<std::size_t>(view.width * view.height))};
    Pictures::Picture picture(view.width, view.height);
    picture.fill(0.8f, 0.84f, 0.88f);
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            Pixel& px = out.pixels[static_cast<std::size_t>(y * view.width + x)];
            px.start = view.corner + view.right * ((static_cast<float>(x) + 0.5f) / kPixelsPerUnit) +
                       view.down * ((static_cast<float>(y) + 0.5f) / kPixelsPerUnit);
            glm::vec3 hit;
            if (!trace(px.start, view.forward, view.depth, hit)) continue;
            px.hit = true;
            px.vertex = CatMeshBuilder::bakeVertex(hit);
            const glm::vec3 c = shade(px.vertex, view);
            picture.set(x, y, c.r, c.g, c.b);
        }
    }
    EXPECT_TRUE(Pictures::write(view.file, picture));
    return out;
}

void expectClearOfTheEdges(const Traced& t) {
    const View& v = t.view;
    for (int x = 0; x < v.width; ++x) {
        EXPECT_FALSE(t.at(x, 0).hit) << v.file << " top edge at " << x;
        EXPECT_FALSE(t.at(x, v.height - 1).hit) << v.file << " bottom edge at " << x;
    }
    for (int y = 0; y < v.height; ++y) {
        EXPECT_FALSE(t.at(0, y).hit) << v.file << " left edge at " << y;
        EXPECT_FALSE(t.at(v.width - 1, y).hit) << v.file << " right edge at " << y;
    }
}

TEST(SculptPictures, SideView) {
    const Traced side = render(kSide);
    expectClearOfTheEdges(side);

    // The silhouette: tail tip to nose, paws to cranium, smooth joins adding a little.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int flank = 0, stripedFlank = 0, head = 0;
    for (const Pixel& px : side.pixels) {
        if (!px.hit) continue;
        minX = std::min(minX, px.start.x);
        maxX = std::max(maxX, px.start.x);
        minY = std::min(minY, px.start.y);
        maxY = std::max(maxY, px.start.y);
        const CatVertex& v = px.vertex;
        if (v.norRegion.w == 1.0f) {
            ++head;
            EXPECT_EQ(v.masks.x, 0.0f) << "stripes on the head at " << px.start.x << ' ' << px.start.y;
        }
        if (v.norRegion.w == 0.0f && px.start.x > -0.25f && px.start.x < 0.1f && px.start.y > 0.35f &&
            px.start.y < 0.55f) {
            ++flank;
            if (v.masks.x > 0.5f) ++stripedFlank;
        }
    }
    EXPECT_GE(minX, -1.07f);
    EXPECT_LE(maxX, 0.66f);
    EXPECT_GE(minY, -0.01f);
    EXPECT_LE(maxY, 0.67f);
    // And it spans nearly all of that.
    EXPECT_LT(minX, -1.0f);
    EXPECT_GT(maxX, 0.6f);
    EXPECT_LT(minY, 0.01f);
    EXPECT_GT(maxY, 0.6f);

    auto pixelAt = [&](float x, float y) -> const Pixel& {
        return side.at(static_cast<int>((x - kSide.corner.x) * kPixelsPerUnit),
                       static_cast<int>((kSide.corner.y - y) * kPixelsPerUnit));
    };
    EXPECT_TRUE(pixelAt(0.0f, 0.43f).hit);
    EXPECT_FALSE(pixelAt(0.0f, 0.15f).hit);  // between the fore and hind legs

    EXPECT_GT(head, 500);
    ASSERT_GT(flank, 1000);
    EXPECT_GT(stripedFlank, flank / 10);
}

TEST(SculptPictures, FrontAndTopViews) {
    for (const View* view : {&kFront, &kTop}) {
        const Traced t = render(*view);
        expectClearOfTheEdges(t);
        const auto hits = std::count_if(t.pixels.begin(), t.pixels.end(), [](const Pixel& p) { return p.hit; });
        EXPECT_GT(hits, static_cast<long>(t.pixels.size() / 5)) << view->file;
    }
}

}  // namespace
