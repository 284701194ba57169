// The sheets of poses given directly: the rest pose, the photo stance and the clip poses,
// each under a view angle and framing of its own.

#include "devtools/CatSheet.h"

#include <array>
#include <string>
#include <vector>

#include "model/CatCoats.h"
#include "model/NumberText.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"

namespace CatSheet {

namespace {

// One cell of a posed sheet.
struct Cell {
    // Caption shown under the cell.
    std::string label;
    // View angle passed to the draw request and, when framed, to the rig solve.
    float yaw = 0.0f;
    CatPose pose;
};

// A posed sheet: every cell drawn at the same size, scale, origin and shells.
struct Layout {
    // Cell size in pixels.
    int cell = 400;
    // The grid has this many cells per row.
    int columns = 4;
    // Scale from pose units to pixels.
    float pixelsPerUnit = 140.0f;
    // Where the pose's origin sits, as a fraction of the cell.
    glm::vec2 origin{0.5f, 0.17f};
    // Used only by sheet; framedOn leaves the request's own shell count.
    int shells = 18;
};

// Labels keep the cells' order, so the grid's index i always refers to cells[i].
std::vector<std::string> labelsOf(const std::vector<Cell>& cells) {
    std::vector<std::string> labels;
    labels.reserve(cells.size());
    for (const Cell& c : cells) labels.push_back(c.label);
    return labels;
}

// Draws each cell at the layout's fixed origin and overrides the shell count with the layout's.
ImageRef sheet(const std::vector<Cell>& cells, const Layout& layout) {
    return grid(labelsOf(cells), layout.cell, layout.columns, [&](int i) {
        const Cell& c = cells[static_cast<std::size_t>(i)];
        CatDrawRequest r = request(c.pose, c.yaw, layout.cell, layout.pixelsPerUnit, layout.origin);
        r.shells = layout.shells;
        return render(r);
    });
}

// A sheet framed on one landmark of each cell's solved skeleton, without the contact shadow.
template <typename Landmark>
ImageRef framedOn(const std::vector<Cell>& cells, const Layout& layout, glm::vec2 target, Landmark landmark) {
    // Here the origin is chosen per cell rather than fixed, so that the chosen landmark lands on
    // the same target point in every cell whatever the pose.
    return grid(labelsOf(cells), layout.cell, layout.columns, [&](int i) {
        const Cell& c = cells[static_cast<std::size_t>(i)];
        // Solved with the cell's pose and yaw, the third argument 0 and a default CatBuild, only
        // to find the landmark's position.
        const CatSkeleton k = CatRig::solve(c.pose, c.yaw, 0.0f, CatBuild{});
        const glm::vec2 o = origin(landmark(k), target, layout.cell, layout.pixelsPerUnit);
        CatDrawRequest r = request(c.pose, c.yaw, layout.cell, layout.pixelsPerUnit, o);
        // No contact shadow, because a cell framed on a landmark no longer has its ground at a
        // fixed height.
        r.shadow = 0.0f;
        return render(r);
    });
}

// The default pose with only the tail carriage changed; the other two tail arguments are 0.
CatPose withTail(float height) {
    CatPose p;
    p.tail = CatPose::carriedTail(height, 0.0f, 0.0f);
    return p;
}

// Starts from the half sit and then overrides the head position, head pitch, both ears, the eyes
// and the mouth.
CatPose yawnPose() {
    CatPose p = CatClips::sit(0.5f);
    p.head.x -= 0.02f;
    p.head.y += 0.02f;
    p.headPitch = 0.34f;
    p.earL = -0.35f;
    p.earR = -0.35f;
    p.eyeOpen = 0.08f;
    p.mouth = 1.0f;
    return p;
}

// Twelve cells labelled "name 0" to "name 11", each from pose(i), all at one yaw and the default
// layout.
ImageRef cycle(const std::string& name, float yaw, CatPose (*pose)(int)) {
    std::vector<Cell> cells;
    for (int i = 0; i < 12; ++i) cells.push_back({name + " " + std::to_string(i), yaw, pose(i)});
    return sheet(cells, Layout{});
}

// Maps 0 to 11 onto 0 to 11/12 ≈ 0.917, so a cycle never repeats its phase-0 frame at the end.
float twelfth(int i) { return static_cast<float>(i) / 12.0f; }

// Eight phases with uneven spacing, denser from 0.68 on.
constexpr std::array<float, 8> bigGallopPhases{0.0f, 0.2f, 0.35f, 0.5f, 0.68f, 0.78f, 0.86f, 0.94f};

}  // namespace

// The rest pose from four view angles, drawn in two columns of 620-pixel cells at 400 pixels per
// unit with a single shell.
ImageRef clay() {
    const std::vector<Cell> cells{
        {"side", 0.0f, CatPose()},
        {"three quarter", 2.7415924f, CatPose()},
        {"towards", 0.55f, CatPose()},
        {"front", 1.5f, CatPose()},
    };
    return sheet(cells, Layout{620, 2, 400.0f, {0.5f, 0.17f}, 1});
}

ImageRef faces() {
    const std::vector<Cell> cells{
        {"profile", 0.0f, CatPose()},
        {"3/4", 0.6f, CatPose()},
        {"front", 1.5f, CatPose()},
    };
    // Framed on the head centre at the middle of each cell, at 800 pixels per unit; the other
    // layout values are the defaults.
    return framedOn(cells, Layout{560, 3, 800.0f}, {0.5f, 0.5f}, [](const CatSkeleton& k) { return k.headCenter; });
}

ImageRef rumps() {
    const float yaw = 0.12f;
    const std::vector<Cell> cells{
        {"low", yaw, withTail(0.0f)},
        {"level", yaw, withTail(0.35f)},
        {"high", yaw, withTail(1.0f)},
        {"sit", yaw, CatClips::sit(1.0f)},
        {"loaf", yaw, CatClips::loaf(1.0f)},
        {"stretch", yaw, CatClips::stretch(1.0f, 1.3f)},
        {"rear", yaw, CatClips::rear(0.0f, 0.0f)},
        {"air top", yaw, CatClips::air(0.0f, 0.0f)},
    };
    // Eight hindquarter poses at one yaw, framed so that the pelvis sits at (0.62, 0.52) of each
    // cell.
    return framedOn(cells, Layout{460, 4, 360.0f}, {0.62f, 0.52f}, [](const CatSkeleton& k) { return k.pelvis; });
}

ImageRef closeups() {
    const std::vector<Cell> cells{
        {"photo stance", 0.0f, photoPose()},
        {"stand", 0.2f, CatClips::stand(1.0f)},
        {"sit", 0.55f, CatClips::sit(1.0f)},
        {"loaf", 0.45f, CatClips::loaf(1.0f)},
        {"sprawl", 0.14f, CatClips::sprawl(1.0f)},
        {"roll low", 0.14f, CatClips::roll(1.0f, -0.2f)},
        {"roll high", 0.14f, CatClips::roll(1.0f, 1.45f)},
        {"scratch", 0.66f, CatClips::scratch(1.0f, 1.0f, 1.0f)},
    };
    // The photo stance and seven clip poses, each at its own yaw, at 240 pixels per unit with the
    // default origin.
    return sheet(cells, Layout{460, 4, 240.0f});
}

// The labels are built in the array's order, so labels[i] belongs to bigGallopPhases[i].
std::vector<std::string> bigGallopLabels() {
    std::vector<std::string> labels;
    for (float phase : bigGallopPhases) labels.push_back("gallop " + NumberText::shortest(phase));
    return labels;
}

ImageRef bigGallop() {
    const std::vector<std::string> labels = bigGallopLabels();
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < bigGallopPhases.size(); ++i)
        cells.push_back({labels[i], 0.14f, CatClips::gallop(bigGallopPhases[i], 0.0f, 0.0f)});
    // The origin is shifted right and up, the same as in the animated big walk sheet.
    return sheet(cells, Layout{460, 4, 250.0f, {0.56f, 0.2f}});
}

ImageRef walkCycle() {
    // The walk and trot sheets use the same gait clip and pass the phase as both the first and
    // third arguments; they differ only in the second argument, 1.0 for walk and 1.7 for trot.
    return cycle("walk", 0.12f, [](int i) { return CatClips::gait(twelfth(i), 1.0f, twelfth(i), 0.0f); });
}

ImageRef trotCycle() {
    return cycle("trot", 0.12f, [](int i) { return CatClips::gait(twelfth(i), 1.7f, twelfth(i), 0.0f); });
}

ImageRef gallopCycle() {
    return cycle("gallop", 0.12f, [](int i) { return CatClips::gallop(twelfth(i), 0.0f, 0.0f); });
}

// Twelve stages of a jump: stand, then crouch, then air with its first argument falling from 1 to
// -1 over five cells, then land with its first argument rising from 0.05 to 1 over five cells. The
// default case covers index 11.
ImageRef jumpArc() {
    return cycle("jump", 0.12f, [](int i) {
        switch (i) {
        case 0: return CatClips::stand(0.0f);
        case 1: return CatClips::crouch(1.0f, 0.0f);
        case 2: return CatClips::air(1.0f, 0.0f);
        case 3: return CatClips::air(0.4f, 0.0f);
        case 4: return CatClips::air(0.0f, 0.0f);
        case 5: return CatClips::air(-0.6f, 0.0f);
        case 6: return CatClips::air(-1.0f, 0.0f);
        case 7: return CatClips::land(0.05f, 0.6f, 0.0f);
        case 8: return CatClips::land(0.3f, 0.6f, 0.0f);
        case 9: return CatClips::land(0.55f, 0.6f, 0.0f);
        case 10: return CatClips::land(0.8f, 0.6f, 0.0f);
        default: return CatClips::land(1.0f, 0.6f, 0.0f);
        }
    });
}

// Sixteen poses in four columns, so four full rows.
ImageRef poses() {
    const std::vector<Cell> cells{
        {"sit", 0.55f, CatClips::sit(1.0f)},
        {"loaf", 0.5f, CatClips::loaf(1.0f)},
        {"sleep", 0.4f, CatClips::sleep(0.0f)},
        {"stretch", 0.2f, CatClips::stretch(1.0f, 1.3f)},
        {"groom", 0.45f, CatClips::groom(1.0f)},
        {"yawn", 0.5f, yawnPose()},
        {"eat", 0.3f, CatClips::eat(1.0f)},
        {"sniff", 0.3f, CatClips::sniff(1.0f)},
        {"knead", 0.3f, CatClips::knead(0.2f)},
        {"rear", 1.25f, CatClips::rear(0.0f, 1.0f)},
        {"hiss", 0.05f, CatClips::hiss(1.0f)},
        {"wiggle", 0.2f, CatClips::wiggle(0.1f)},
        {"dangle", 0.3f, CatClips::dangle(0.0f, 0.0f)},
        {"fall", 0.3f, CatClips::fall(0.1f)},
        {"dig", 0.3f, CatClips::dig(0.1f)},
        {"stalk", 0.15f, CatClips::gait(0.2f, 0.3f, 0.0f, 1.0f)},
    };
    return sheet(cells, Layout{400, 4, 145.0f, {0.52f, 0.15f}});
}

// One cell per named coat, in catalogue order. All cells use the same pose, yaw and framing, so
// only the coat differs between them.
ImageRef coats() {
    const std::vector<CatCoats::Named>& all = CatCoats::all();
    std::vector<std::string> labels;
    for (const CatCoats::Named& entry : all) labels.push_back(entry.name);
    const CatPose pose = CatClips::stand(0.4f);
    return grid(labels, 360, 4, [&](int i) {
        CatDrawRequest r = request(pose, 0.5f, 360, 165.0f, {0.54f, 0.14f});
        r.coat = all[static_cast<std::size_t>(i)].coat;
        return render(r);
    });
}

// The rest pose from six view angles, in two rows of three.
ImageRef views() {
    const std::vector<Cell> cells{
        {"side", 0.0f, CatPose()},
        {"3/4 front", 0.55f, CatPose()},
        {"front", 1.45f, CatPose()},
        {"3/4 back", -0.6f, CatPose()},
        {"left", 2.8415926f, CatPose()},
        {"rear", -1.5f, CatPose()},
    };
    return sheet(cells, Layout{560, 3, 250.0f, {0.5f, 0.16f}});
}

// One climbing pose drawn twice: at yaw 0 with the origin at x = 0.8, and at yaw ≈ π with the
// origin mirrored to x = 0.2.
ImageRef climb() {
    const CatPose pose = CatClips::climb(0.2f, 1.0f);
    const std::array<glm::vec2, 2> origins{glm::vec2(0.8f, 0.17f), glm::vec2(0.2f, 0.17f)};
    const std::array<float, 2> yaws{0.0f, 3.1415925f};
    return grid({"climb right", "climb left"}, 460, 2, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        return render(request(pose, yaws[at], 460, 165.0f, origins[at]));
    });
}

}  // namespace CatSheet
