#pragma once

#include <glm/vec3.hpp>

#include <vector>

#include "Pictures.h"

// A small orthographic z-buffer rasteriser, so tests can show a mesh without a GPU.
namespace MeshRaster {

// The image plane: pixel (0, 0) is at `corner`, +x along `right`, +y along `down`, looking
// along `forward`; all three unit and orthogonal.
struct View {
    int width = 0, height = 0;
    glm::vec3 corner{0.0f}, right{1, 0, 0}, down{0, -1, 0}, forward{0, 0, 1};
    float pixelsPerUnit = 200.0f;
};

class Canvas {
public:
    Canvas(const View& view, glm::vec3 background);

    // A triangle of either winding, its corner colours blended across it.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 colourA, glm::vec3 colourB, glm::vec3 colourC);
    // A one-pixel line, drawn slightly in front so it shows on the surface it lies on.
    void line(glm::vec3 a, glm::vec3 b, glm::vec3 colour);

    bool covered(int x, int y) const;
    const Pictures::Picture& picture() const { return picture_; }

private:
    glm::vec3 project(glm::vec3 p) const;  // pixel x, pixel y, depth
    void plot(int x, int y, float depth, glm::vec3 colour);

    View view_;
    Pictures::Picture picture_;
    std::vector<float> depth_;
};

}  // namespace MeshRaster
