#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "model/CatCoat.h"
#include "motion/CatInputs.h"
#include "motion/CatPose.h"
#include "platform/ImageRef.h"
#include "render/gpu/CatDrawRequest.h"

class QImage;

// Contact sheets: developer pictures of the cat, each a grid of GPU-rendered cells with a
// short label under every cell, to judge body, fur, poses and motion at a glance. A sheet is
// none only when its canvas cannot be made; a cell the renderer cannot draw stays empty under
// its label. Every animator here is seeded with DevModes::animatorSeed, so a sheet is the
// same on every run. Blocking, on the caller's thread.
namespace CatSheet {

// --- The framework (CatSheet.cpp) ---

// The coat of every cell: the catalogue's "cat_brown".
const CatCoat& tabby();

// A standing stance with the left fore paw reached forward, the right fore paw back and
// lifted, and the right hind leg stretched back.
CatPose photoPose();

// A request with the sheet defaults: lean 0, the neutral build, the tabby coat, shadow 1,
// time 0, no collar, 18 shells, no wind.
CatDrawRequest request(const CatPose& pose, float yaw, int size, float pixelsPerUnit, glm::vec2 origin);

// One cell through the shared renderer; none when it is not ready or cannot draw.
ImageRef render(const CatDrawRequest& request);

// The request origin that puts model point `p` at `target` (fractions of the cell from the
// left and from the bottom) for a cell of `size` pixels at `pixelsPerUnit`.
glm::vec2 origin(glm::vec3 p, glm::vec2 target, int size, float pixelsPerUnit);

// The labelled grid: cells of side `cell` in `columns` columns, each a band cell + 20 high
// with the image on top and its label in the strip under it, left to right and top to
// bottom on a grey-blue ground. `render` gives cell i's image, or none.
ImageRef grid(const std::vector<std::string>& labels, int cell, int columns,
              const std::function<ImageRef(int)>& render);

// One captured animator frame.
struct Frame {
    CatPose pose;
    float yaw = 0.0f;
};

// Steps a new animator, snapped to stand facing +1, at 1/60 s: `lead` updates, then `frames`
// captures of `every` updates each. `inputs` gets the running update index from 0.
std::vector<Frame> simulate(int frames, int every, const std::function<CatInputs(int)>& inputs, int lead);

// simulate, as a sheet of 400-pixel cells in 4 columns labelled "<prefix> <i>", at 140
// pixels per unit with the ground at (0.5, 0.17); `yawOverride` replaces every frame's yaw.
ImageRef simulated(const std::string& prefix, int frames, int every, const std::function<CatInputs(int)>& inputs,
                   int lead, std::optional<float> yawOverride = std::nullopt);

// --- Posed sheets (CatSheetPosed.cpp) ---
ImageRef clay();         // four views of the rest pose with one fur shell
ImageRef faces();        // head close-ups
ImageRef rumps();        // tail carriage and hindquarters
ImageRef closeups();     // large cells of single poses
ImageRef bigGallop();    // large cells of gallop phases
ImageRef walkCycle();    // twelve phases of the walk
ImageRef trotCycle();    // twelve phases of the trot
ImageRef gallopCycle();  // twelve phases of the gallop
ImageRef jumpArc();      // twelve poses of a jump
ImageRef poses();        // one cell per clip pose
ImageRef coats();        // one cat per catalogue coat
ImageRef views();        // the rest pose from six directions
ImageRef climb();        // the climbing pose from both sides

// "gallop 0.0", "gallop 0.35": the phase as the shortest text of its float.
std::vector<std::string> bigGallopLabels();

// --- Animated sheets (CatSheetAnimated.cpp) ---
ImageRef turn();       // frames of a turn
ImageRef moves();      // frames through four requested clips
ImageRef bigWalk();    // large cells of a walk
ImageRef liveWalk();   // a live run while walking
ImageRef liveStop();   // a live run coming to a stop
ImageRef liveSit();    // a live run settling into a sit
ImageRef liveJump();   // a scripted leap

// The scripted inputs by update index.
CatInputs turnInputs(int update);
CatInputs movesInputs(int update);
CatInputs liveWalkInputs(int update);
CatInputs liveStopInputs(int update);
CatInputs liveSitInputs(int update);
CatInputs bigWalkInputs(int update);

// The leap's captured frames, with the height of the body above the ground and the step of
// the capture.
struct LeapFrame {
    Frame frame;
    float height = 0.0f;
    int step = 0;
};
struct Leap {
    std::vector<LeapFrame> frames;
    int touchdown = -1;  // the step that landed, or -1
};
Leap leap();

// --- The kinds of the command line ---

using Builder = ImageRef (*)();
// The builder of a kind word (exact, case-sensitive); views for any other word.
Builder builder(std::string_view kind);
// Every kind word, in the order they are compared.
const std::vector<std::string_view>& kinds();

// --- The outline (CatOutline.cpp) ---

// The silhouette of the photo stance rendered large, as "[[y,x,x,...],...]": every seventh
// row of the render, where it enters and leaves the cat, in a frame of render pixels with y
// down, x mirrored and the ground point at (400, 452). "[]" without an image.
std::string outline();
// The scan of one image.
std::string outlineOf(const QImage& image);

}  // namespace CatSheet
