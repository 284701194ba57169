#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "render/CatMeshBuilder.h"
#include "render/CatSculpt.h"

// The body skin: the sculpt sampled on a grid, surface nets over the samples, every vertex
// baked, the weights smoothed. The three parallel loops use a fixed task partition and each
// task writes only its own range, so the mesh is the same bits whatever the thread count.
namespace CatMeshBuilder {
namespace {

// The grid's corner: the box spans x −1.15…0.8, y −0.03…0.82, z −0.2…0.2.
constexpr glm::vec3 kOrigin{-1.15f, -0.03f, -0.2f};
// Bricks of up to 6 × 6 samples in x and y, over a slab of 6 z layers.
constexpr int kBrick = 6;
constexpr int kBakeTasks = 64;
constexpr int kRelaxPasses = 14;
// More samples than this is a cell no caller means (the program's grid has 1.1 million).
constexpr double kMaxSamples = 1u << 28;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Grid {
    detail::GridSize size;
    int sx = 0, sy = 0, sz = 0;  // samples per axis
    float cell = 0.0f;

    explicit Grid(float c) : size(detail::gridSize(c)), sx(size.nx + 1), sy(size.ny + 1), sz(size.nz + 1), cell(c) {}

    std::size_t count() const {
        return static_cast<std::size_t>(sx) * static_cast<std::size_t>(sy) * static_cast<std::size_t>(sz);
    }
    std::size_t index(int i, int j, int k) const {
        return (static_cast<std::size_t>(k) * static_cast<std::size_t>(sy) + static_cast<std::size_t>(j)) *
                   static_cast<std::size_t>(sx) +
               static_cast<std::size_t>(i);
    }
    glm::vec3 point(int i, int j, int k) const {
        return kOrigin + glm::vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) * cell;
    }
};

void requireCell(float cell) {
    if (!(cell > 0.0f) || !std::isfinite(cell)) throw std::invalid_argument("mesh cell must be positive and finite");
    // Checked in double before any float is truncated to int, so a tiny cell cannot overflow.
    const double c = static_cast<double>(cell);
    const double samples = (std::floor(1.95 / c) + 2.0) * (std::floor(0.85 / c) + 2.0) * (std::floor(0.4 / c) + 2.0);
    if (samples > kMaxSamples) throw std::invalid_argument("mesh cell is too small");
}

// One task per slab of z layers; within it, bricks far from the surface take their centre's
// value, the rest is sampled point by point.
void sample(const Grid& g, bool skipBricks, std::vector<float>& d) {
    const int slabs = (g.sz + kBrick - 1) / kBrick;
    // The brick's farthest corner is within 6 · 0.87 cells of its centre sample, plus a margin.
    const float skip = 1.6f * (6.0f * 0.87f * g.cell + g.cell);
#pragma omp parallel for schedule(dynamic, 1)
    for (int slab = 0; slab < slabs; ++slab) {
        const int z0 = slab * kBrick, z1 = std::min(z0 + kBrick, g.sz);
        for (int y0 = 0; y0 < g.sy; y0 += kBrick) {
            const int y1 = std::min(y0 + kBrick, g.sy);
            for (int x0 = 0; x0 < g.sx; x0 += kBrick) {
                const int x1 = std::min(x0 + kBrick, g.sx);
                if (skipBricks) {
                    // The centre may lie beyond the last sample; it is only a probe.
                    const float centre = CatSculpt::distance(g.point(x0 + 3, y0 + 3, z0 + 3));
                    if (std::fabs(centre) > skip) {
                        for (int k = z0; k < z1; ++k)
                            for (int j = y0; j < y1; ++j)
                                for (int i = x0; i < x1; ++i) d[g.index(i, j, k)] = centre;
                        continue;
                    }
                }
                for (int k = z0; k < z1; ++k)
                    for (int j = y0; j < y1; ++j)
                        for (int i = x0; i < x1; ++i) d[g.index(i, j, k)] = CatSculpt::distance(g.point(i, j, k));
            }
        }
    }
}

// Corner c of a cell sits at bit 0 in x, bit 1 in y, bit 2 in z.
glm::vec3 cornerOffset(int c) {
    return {static_cast<float>(c & 1), static_cast<float>((c >> 1) & 1), static_cast<float>((c >> 2) & 1)};
}

constexpr std::array<std::array<int, 2>, 12> kCellEdges{{
    {0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
}};

// One vertex per cell the surface crosses, at the mean of its edge crossings; its number goes
// into `vertexAt` at the cell's lowest sample.
std::vector<glm::vec3> placeVertices(const Grid& g, const std::vector<float>& d, std::vector<std::int32_t>& vertexAt) {
    std::vector<glm::vec3> positions;
    positions.reserve(80000);
    for (int cz = 0; cz < g.size.nz; ++cz) {
        for (int cy = 0; cy < g.size.ny; ++cy) {
            for (int cx = 0; cx < g.size.nx; ++cx) {
                std::array<float, 8> v{};
                int insideMask = 0;
                for (int c = 0; c < 8; ++c) {
                    v[static_cast<std::size_t>(c)] = d[g.index(cx + (c & 1), cy + ((c >> 1) & 1), cz + ((c >> 2) & 1))];
                    if (v[static_cast<std::size_t>(c)] < 0.0f) insideMask |= 1 << c;
                }
                if (insideMask == 0 || insideMask == 0xff) continue;
                glm::vec3 sum(0.0f);
                int crossings = 0;
                for (const auto& [first, second] : kCellEdges) {
                    if (((insideMask >> first) & 1) == ((insideMask >> second) & 1)) continue;
                    const float a = v[static_cast<std::size_t>(first)], b = v[static_cast<std::size_t>(second)];
                    const glm::vec3 o1 = cornerOffset(first), o2 = cornerOffset(second);
                    sum += o1 + (o2 - o1) * a / (a - b);
                    ++crossings;
                }
                const glm::vec3 mean = sum / static_cast<float>(crossings);
                const glm::vec3 cellCorner(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz));
                vertexAt[g.index(cx, cy, cz)] = static_cast<std::int32_t>(positions.size());
                positions.push_back(kOrigin + (cellCorner + mean) * g.cell);
            }
        }
    }
    return positions;
}

// Two triangles per crossed grid edge whose four surrounding cells all have a vertex, wound
// counter-clockwise seen from outside.
std::vector<std::uint32_t> makeFaces(const Grid& g, const std::vector<float>& d,
                                     const std::vector<std::int32_t>& vertexAt) {
    std::vector<std::uint32_t> out;
    out.reserve(6 * 80000);
    auto quad = [&](bool inside, std::array<glm::ivec3, 4> cells) {
        std::array<std::uint32_t, 4> c{};
        for (std::size_t q = 0; q < 4; ++q) {
            const std::int32_t v = vertexAt[g.index(cells[q].x, cells[q].y, cells[q].z)];
            if (v < 0) return;
            c[q] = static_cast<std::uint32_t>(v);
        }
        if (inside) {
            out.insert(out.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
        } else {
            out.insert(out.end(), {c[0], c[2], c[1], c[0], c[3], c[2]});
        }
    };
    for (int z = 1; z <= g.size.nz - 1; ++z) {
        for (int y = 1; y <= g.size.ny - 1; ++y) {
            for (int x = 1; x <= g.size.nx - 1; ++x) {
                const bool inside = d[g.index(x, y, z)] < 0.0f;
                if (inside != (d[g.index(x + 1, y, z)] < 0.0f))
                    quad(inside, {{{x, y - 1, z - 1}, {x, y, z - 1}, {x, y, z}, {x, y - 1, z}}});
                if (inside != (d[g.index(x, y + 1, z)] < 0.0f))
                    quad(inside, {{{x - 1, y, z - 1}, {x - 1, y, z}, {x, y, z}, {x, y, z - 1}}});
                if (inside != (d[g.index(x, y, z + 1)] < 0.0f))
                    quad(inside, {{{x - 1, y - 1, z}, {x, y - 1, z}, {x, y, z}, {x - 1, y, z}}});
            }
        }
    }
    return out;
}

std::vector<CatVertex> bake(const std::vector<glm::vec3>& positions) {
    std::vector<CatVertex> out(positions.size());
    const std::size_t n = positions.size();
#pragma omp parallel for schedule(dynamic, 1)
    for (int a = 0; a < kBakeTasks; ++a) {
        const std::size_t begin = static_cast<std::size_t>(a) * n / kBakeTasks;
        const std::size_t end = static_cast<std::size_t>(a + 1) * n / kBakeTasks;
        for (std::size_t v = begin; v < end; ++v) out[v] = bakeVertex(positions[v]);
    }
    return out;
}

}  // namespace

namespace detail {

GridSize gridSize(float cell) {
    // In 32-bit floats: 0.85 / 0.0085 is just under 100 in double but exactly 100 in float.
    return {static_cast<int>(1.95f / cell), static_cast<int>(0.85f / cell), static_cast<int>(0.4f / cell)};
}

std::vector<float> sampleGrid(float cell, bool skipBricks) {
    requireCell(cell);
    const Grid g(cell);
    std::vector<float> d(g.count(), 1.0f);
    sample(g, skipBricks, d);
    return d;
}

SurfaceNet surfaceNet(float cell, BuildPhases* phases) {
    requireCell(cell);
    BuildPhases local;
    BuildPhases& t = phases ? *phases : local;
    const Grid g(cell);

    auto start = Clock::now();
    std::vector<float> d(g.count(), 1.0f);
    sample(g, true, d);
    t.sampling = secondsSince(start);

    start = Clock::now();
    std::vector<std::int32_t> vertexAt(g.count(), -1);
    SurfaceNet net;
    net.positions = placeVertices(g, d, vertexAt);
    t.nets = secondsSince(start);

    start = Clock::now();
    net.triangles = makeFaces(g, d, vertexAt);
    t.faces = secondsSince(start);
    return net;
}

void buildBody(float cell, CatMeshData& mesh, BuildPhases* phases) {
    requireCell(cell);
    if (!mesh.vertices.empty() || !mesh.furIndices.empty() || !mesh.eyeIndices.empty() ||
        !mesh.whiskerIndices.empty() || !mesh.collarIndices.empty()) {
        throw std::invalid_argument("the body must be built into an empty mesh");
    }
    BuildPhases local;
    BuildPhases& t = phases ? *phases : local;
    // The mesh is empty, so the net's own indices are the mesh's.
    const SurfaceNet net = surfaceNet(cell, &t);

    auto start = Clock::now();
    std::vector<CatVertex> body = bake(net.positions);
    t.bake = secondsSince(start);

    start = Clock::now();
    relaxWeights(body, net.triangles, kRelaxPasses);
    t.relax = secondsSince(start);

    mesh.vertices.insert(mesh.vertices.end(), body.begin(), body.end());
    mesh.furIndices.insert(mesh.furIndices.end(), net.triangles.begin(), net.triangles.end());
}

}  // namespace detail

void buildBody(float cell, CatMeshData& mesh) { detail::buildBody(cell, mesh, nullptr); }

}  // namespace CatMeshBuilder
