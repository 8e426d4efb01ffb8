// Points and rectangles of the drawing code, in signed 16-bit coordinates.
// The right and bottom sides lie outside the rectangle's width and height.
// Plain values.
#pragma once

#include <cstdint>

namespace quillon {

// A position (h horizontal, v vertical); also used for sizes and offsets.
struct Point {
    std::int16_t h = 0;
    std::int16_t v = 0;

    friend bool operator==(const Point&, const Point&) = default;
    Point& operator+=(const Point& offset);
    Point& operator-=(const Point& offset);
    friend Point operator+(Point a, const Point& b) { return a += b; }
    friend Point operator-(Point a, const Point& b) { return a -= b; }
    Point operator-() const;
};

struct Rect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

Rect InitRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void ClearRect(Rect& rect);
void CopyRect(Rect& target, const Rect& source);
bool IsRectEmpty(const Rect& rect);  // left = right or top = bottom
bool IsRectNull(const Rect& rect);   // all four sides 0
// Compares the sides as their eight little-endian bytes in order, like an
// unsigned byte comparison: -1, 0 or 1.
int CompareRect(const Rect& a, const Rect& b);
// result := the overlap; when the two do not overlap (touching edges
// included) result is cleared and false returned.
bool IntersectRect(const Rect& a, const Rect& b, Rect& result);
void OffsetRect(Rect& rect, std::int16_t dx, std::int16_t dy);
void OffsetRectBack(Rect& rect, std::int16_t dx, std::int16_t dy);
void InflateRect(Rect& rect, std::int16_t dx, std::int16_t dy);
// Edges included: left <= h <= right and top <= v <= bottom.
bool PointInRect(const Rect& rect, const Point& point);
Rect RectFromPoints(const Point& topLeft, const Point& bottomRight);
Rect RectFromOriginSize(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
std::int16_t RectWidth(const Rect& rect);
std::int16_t RectHeight(const Rect& rect);
Point RectSize(const Rect& rect);
Point RectBottomRight(const Rect& rect);

}  // namespace quillon
