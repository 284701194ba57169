/*
 * Builds the developer contact sheets. It supplies default draw requests with the tabby coat,
 * single renders through the shared GPU renderer, and the labelled grid that lays the cells out.
 * simulate steps a seeded animator through scripted inputs and captures its poses, and simulated
 * turns those poses into a grid of rendered cells. builder finds the sheet for a command-line kind
 * word by linear search of a fixed table and falls back to views.
 */
#include "devtools/CatSheet.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include "devtools/DevModes.h"
#include "model/CatCoats.h"
#include "motion/CatAnimator.h"
#include "render/CatCamera.h"
#include "render/gpu/CatRenderer.h"
#include "world/Bitmap.h"
#include "world/BubbleArt.h"

namespace CatSheet {

namespace {

// The height of the band under each image; the label text is labelHeight tall within it.
constexpr int labelStrip = 20;
constexpr int labelHeight = 16;
// One animator update: 1/60 s.
constexpr float step = 1.0f / 60;

// The chip font's family, semibold at 12 pixels: a point size would not be 12 pixels on a
// 96-dpi image.
QFont labelFont() {
    QFont font = BubbleArt::font(6);
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(12);
    return font;
}

}  // namespace

// Looked up once; when the catalogue has no "cat_brown", the default coat is used.
const CatCoat& tabby() {
    static const CatCoat coat = [] {
        const std::optional<CatCoats::Named> brown = CatCoats::byID("cat_brown");
        return brown ? brown->coat : CatCoat{};
    }();
    return coat;
}

CatPose photoPose() {
    CatPose p;
    p.head = CatBind::headJoint;
    p.headPitch = 0.0f;
    p.lf = CatLeg{{0.408f, 0.0f, -0.058f}, 0.0f, 0.0f, -1.0f};
    p.rf = CatLeg{{0.09f, 0.03f, 0.058f}, -1.0f, 0.0f, -1.0f};
    p.lh = CatLeg{{-0.129f, 0.0f, -0.056f}, 0.0f, 0.31f, -1.0f};
    p.rh = CatLeg{{-0.574f, 0.0f, 0.056f}, -0.9f, -0.5f, -1.0f};
    p.tail = CatPose::carriedTail(0.0f, 0.0f, 0.0f);
    return p;
}

CatDrawRequest request(const CatPose& pose, float yaw, int size, float pixelsPerUnit, glm::vec2 origin) {
    CatDrawRequest r;
    r.pose = pose;
    r.yaw = yaw;
    r.lean = 0.0f;
    r.build = CatBuild{};
    r.coat = tabby();
    r.size = size;
    r.pixelsPerUnit = pixelsPerUnit;
    r.origin = origin;
    r.shadow = 1.0f;
    r.time = 0.0f;
    r.collar.reset();
    r.shells = 18;
    r.wind = glm::vec4(0.0f);
    return r;
}

// Prepares the shared renderer on every call and returns none when the renderer is not ready or
// has no targets for this size.
ImageRef render(const CatDrawRequest& request) {
    CatRenderer& renderer = CatRenderer::shared();
    renderer.prepare();
    if (!renderer.isReady()) return nullptr;
    const CatRenderer::Targets targets = renderer.targetsFor(request.size);
    if (!targets) return nullptr;
    return renderer.renderNow(request, std::nullopt, targets);
}

glm::vec2 origin(glm::vec3 p, glm::vec2 target, int size, float pixelsPerUnit) {
    return target - CatCamera::frame(size, pixelsPerUnit, {0.0f, 0.0f}).landing(p);
}

// Rows round up, so 10 labels in 4 columns give 3 rows. The painter's y runs upward: row r's band
// starts at height - (r + 1) * pitch, with the image above the label strip. Labels are drawn with
// the transform reset, so their y is flipped into device pixels. With cell 400 and 2 rows the
// height is 840, so cell 0's image covers device rows 0 to 400 and its label starts at 840 - (420
// + 3 + 16) = 401, just under it.
ImageRef grid(const std::vector<std::string>& labels, int cell, int columns,
              const std::function<ImageRef(int)>& render) {
    const int n = static_cast<int>(labels.size());
    const int rows = (n + columns - 1) / columns;
    const int pitch = cell + labelStrip;
    const double width = static_cast<double>(columns) * cell;
    const double height = static_cast<double>(rows) * pitch;
    // Text needs a GUI application; without one the cells go unlabelled.
    const bool canLabel = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;

    return Bitmap::make({width, height}, 1, [&](QPainter& painter) {
        // Fills the whole canvas in device pixels, whatever transform Bitmap::make has set up.
        painter.save();
        painter.resetTransform();
        painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()),
                         QColor::fromRgbF(0.62f, 0.65f, 0.70f));
        painter.restore();
        const QFont font = canLabel ? labelFont() : QFont();

        for (int i = 0; i < n; ++i) {
            const double x = static_cast<double>(i % columns) * cell;
            const double y = height - static_cast<double>(i / columns + 1) * pitch;
            // A cell whose render is none or empty keeps the background but still gets its label.
            if (const ImageRef image = render(i); image && !image->isNull())
                Bitmap::drawImageUpright(painter, QRectF(x, y + labelStrip, cell, cell), *image);
            if (!canLabel) continue;
            // Text in device pixels, top row first.
            painter.save();
            painter.resetTransform();
            painter.setPen(Qt::black);
            painter.setFont(font);
            painter.drawText(QRectF(x + 4, height - (y + 3 + labelHeight), cell - 8, labelHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(labels[i]));
            painter.restore();
        }
    });
}

// `update` keeps counting across the lead and every capture, so `inputs` sees one continuous
// index: with lead 30 and every 4, the first capture follows updates 30 to 33. A negative frame
// count captures nothing.
std::vector<Frame> simulate(int frames, int every, const std::function<CatInputs(int)>& inputs, int lead) {
    CatAnimator animator(DevModes::animatorSeed);
    animator.snap(CatClip::stand, 1.0f);
    int update = 0;
    for (; update < lead; ++update) animator.update(step, inputs(update));
    std::vector<Frame> captured;
    captured.reserve(static_cast<std::size_t>(std::max(frames, 0)));
    for (int f = 0; f < frames; ++f) {
        for (int k = 0; k < every; ++k, ++update) animator.update(step, inputs(update));
        captured.push_back({animator.pose, animator.yaw});
    }
    return captured;
}

ImageRef simulated(const std::string& prefix, int frames, int every, const std::function<CatInputs(int)>& inputs,
                   int lead, std::optional<float> yawOverride) {
    const std::vector<Frame> captured = simulate(frames, every, inputs, lead);
    std::vector<std::string> labels;
    for (int f = 0; f < frames; ++f) labels.push_back(prefix + " " + std::to_string(f));
    // Cell i renders captured frame i; a frame exists for every label because both come from the
    // same `frames`.
    return grid(labels, 400, 4, [&](int i) {
        const Frame& f = captured[static_cast<std::size_t>(i)];
        return render(request(f.pose, yawOverride.value_or(f.yaw), 400, 140.0f, {0.5f, 0.17f}));
    });
}

namespace {

// builder compares these words in this order, and kinds lists them in the same order.
const std::array<std::pair<std::string_view, Builder>, 19> kindTable{{
    {"catclay", clay},
    {"catface", faces},
    {"cattail", rumps},
    {"catturn", turn},
    {"catmoves", moves},
    {"catbig", closeups},
    {"catbigwalk", bigWalk},
    {"catbiggallop", bigGallop},
    {"catwalk", walkCycle},
    {"cattrot", trotCycle},
    {"catgallop", gallopCycle},
    {"catjump", jumpArc},
    {"catposes", poses},
    {"catcoats", coats},
    {"catclimb", climb},
    {"catlivewalk", liveWalk},
    {"catlivestop", liveStop},
    {"catlivesit", liveSit},
    {"catlivejump", liveJump},
}};

}  // namespace

// Matches exactly, including case; any other word, an empty one included, gives views.
Builder builder(std::string_view kind) {
    for (const auto& [word, build] : kindTable)
        if (word == kind) return build;
    return views;
}

// Built once from the table.
const std::vector<std::string_view>& kinds() {
    static const std::vector<std::string_view> words = [] {
        std::vector<std::string_view> w;
        for (const auto& entry : kindTable) w.push_back(entry.first);
        return w;
    }();
    return words;
}

}  // namespace CatSheet
