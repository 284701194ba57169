#pragma once

#include <algorithm>
#include <cmath>

// Global desktop points, y up, anchored at the bottom-left of the primary screen. 64-bit:
// the world adds small steps to large coordinates every tick.

struct Vec {
    double dx = 0;
    double dy = 0;

    bool operator==(const Vec&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

// A width and height in points, such as a bitmap's size before it is placed.
struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

inline Point operator+(Point p, Vec v) { return {p.x + v.dx, p.y + v.dy}; }
inline Point operator-(Point p, Vec v) { return {p.x - v.dx, p.y - v.dy}; }
inline Vec operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator+(Vec a, Vec b) { return {a.dx + b.dx, a.dy + b.dy}; }
inline Vec operator*(Vec v, double s) { return {v.dx * s, v.dy * s}; }

inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Origin (x, y) is the minimum corner; w and h are never negative in records the platform hands out.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double minX() const { return x; }
    double maxX() const { return x + w; }
    double minY() const { return y; }
    double maxY() const { return y + h; }
    double midX() const { return x + w / 2; }
    double midY() const { return y + h / 2; }
    Point origin() const { return {x, y}; }
    bool isEmpty() const { return !(w > 0 && h > 0); }

    // Min edges inclusive, max edges exclusive, so tiled screens never both hold a point.
    bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }

    // Positive-area overlap: rectangles that only touch do not intersect.
    bool intersects(const Rect& o) const {
        return std::min(maxX(), o.maxX()) > std::max(minX(), o.minX()) &&
               std::min(maxY(), o.maxY()) > std::max(minY(), o.minY());
    }

    // Grown by dx on the left and right and dy at top and bottom (negative values shrink).
    Rect grownBy(double dx, double dy) const { return {x - dx, y - dy, w + 2 * dx, h + 2 * dy}; }

    bool operator==(const Rect&) const = default;
};
