// Point and rectangle arithmetic. Sums wrap in 16 bits as the coordinates
// do.
#include "core/text/geometry.h"

#include <algorithm>

namespace quillon {

namespace {

// The sum is formed in int and then narrowed, so 32767 + 1 gives -32768. Taking b as int lets
// callers pass a negated coordinate: -(-32768) is 32768, which 16 bits could not hold.
std::int16_t Add(std::int16_t a, int b)
{
    return static_cast<std::int16_t>(a + b);
}

}  // namespace

Point& Point::operator+=(const Point& offset)
{
    h = Add(h, offset.h);
    v = Add(v, offset.v);
    return *this;
}

Point& Point::operator-=(const Point& offset)
{
    h = Add(h, -offset.h);
    v = Add(v, -offset.v);
    return *this;
}

Point Point::operator-() const
{
    // -32768 has no positive counterpart in 16 bits and stays -32768.
    return Point{static_cast<std::int16_t>(-h), static_cast<std::int16_t>(-v)};
}

Rect InitRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
{
    return Rect{left, top, right, bottom};
}

void ClearRect(Rect& rect)
{
    rect = Rect{};
}

void CopyRect(Rect& target, const Rect& source)
{
    target = source;
}

bool IsRectEmpty(const Rect& rect)
{
    // Only equal sides count as empty. A rectangle with left 5 and right 3 is not empty here,
    // although IntersectRect finds no overlap with it.
    return rect.left == rect.right || rect.top == rect.bottom;
}

bool IsRectNull(const Rect& rect)
{
    return rect == Rect{};
}

int CompareRect(const Rect& a, const Rect& b)
{
    const std::int16_t sa[4] = {a.left, a.top, a.right, a.bottom};
    const std::int16_t sb[4] = {b.left, b.top, b.right, b.bottom};
    for (int i = 0; i < 4; ++i) {
        const auto ua = static_cast<std::uint16_t>(sa[i]);
        const auto ub = static_cast<std::uint16_t>(sb[i]);
        for (int byte = 0; byte < 2; ++byte) {
            // The low byte is taken first, so the order is not numeric: 256 (bytes 0, 1) sorts
            // before 1 (bytes 1, 0), and -1 (bytes 255, 255) sorts after both.
            const int ba = (ua >> (8 * byte)) & 0xFF;
            const int bb = (ub >> (8 * byte)) & 0xFF;
            if (ba != bb) return ba < bb ? -1 : 1;
        }
    }
    return 0;
}

bool IntersectRect(const Rect& a, const Rect& b, Rect& result)
{
    // The overlap is built in a local value before result is written, so result may be the same
    // object as a or b.
    const Rect overlap{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
    if (overlap.top >= overlap.bottom || overlap.left >= overlap.right) {
        ClearRect(result);
        return false;
    }
    result = overlap;
    return true;
}

void OffsetRect(Rect& rect, std::int16_t dx, std::int16_t dy)
{
    rect.left = Add(rect.left, dx);
    rect.right = Add(rect.right, dx);
    rect.top = Add(rect.top, dy);
    rect.bottom = Add(rect.bottom, dy);
}

void OffsetRectBack(Rect& rect, std::int16_t dx, std::int16_t dy)
{
    rect.left = Add(rect.left, -dx);
    rect.right = Add(rect.right, -dx);
    rect.top = Add(rect.top, -dy);
    rect.bottom = Add(rect.bottom, -dy);
}

void InflateRect(Rect& rect, std::int16_t dx, std::int16_t dy)
{
    // Each side moves by the full amount, so the width grows by 2 * dx. Negative amounts shrink
    // the rectangle, and nothing stops the sides from crossing: 0 to 4 with dx = -3 becomes 3 to
    // 1.
    rect.left = Add(rect.left, -dx);
    rect.right = Add(rect.right, dx);
    rect.top = Add(rect.top, -dy);
    rect.bottom = Add(rect.bottom, dy);
}

bool PointInRect(const Rect& rect, const Point& point)
{
    // Because the edges count, a rectangle of zero width and height still contains its own corner
    // point.
    return rect.left <= point.h && point.h <= rect.right && rect.top <= point.v && point.v <= rect.bottom;
}

Rect RectFromPoints(const Point& topLeft, const Point& bottomRight)
{
    return Rect{topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
}

Rect RectFromOriginSize(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height)
{
    // A far side may wrap, but RectWidth and RectHeight wrap back the same way: x = 30000 with
    // width 10000 stores right = -25536, and RectWidth still returns 10000.
    return Rect{x, y, Add(x, width), Add(y, height)};
}

std::int16_t RectWidth(const Rect& rect)
{
    // A span above 32767 comes out negative: from -20000 to 20000 gives -25536.
    return Add(rect.right, -rect.left);
}
std::int16_t RectHeight(const Rect& rect)
{
    return Add(rect.bottom, -rect.top);
}
Point RectSize(const Rect& rect)
{
    return Point{RectWidth(rect), RectHeight(rect)};
}
Point RectBottomRight(const Rect& rect)
{
    return Point{rect.right, rect.bottom};
}

}  // namespace quillon
