// Rectangles and points: overlap, edges, comparison order and offsets.
// Pure value tests; no files, no Qt.
#include "core/text/geometry.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(Geometry, IntersectRect)
{
    // The overlap takes the larger left and top and the smaller right and bottom. In the first row
    // that is 5, 5 and 10, 10.
    const struct {
        Rect a, b, expected;
        bool overlaps;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false},  // touching along an edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, false},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, true},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        // The nines show that a miss stores the zero rectangle instead of leaving the result as it
        // was.
        Rect result{9, 9, 9, 9};
        EXPECT_EQ(IntersectRect(c.a, c.b, result), c.overlaps);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(Geometry, PointInRectIncludesEveryEdge)
{
    // The right and bottom edges count as inside here, whereas IntersectRect finds no overlap
    // between rectangles that only touch.
    const Rect r = InitRect(0, 0, 10, 5);
    EXPECT_TRUE(PointInRect(r, {10, 5}));
    EXPECT_TRUE(PointInRect(r, {0, 0}));
    EXPECT_FALSE(PointInRect(r, {11, 5}));
    EXPECT_FALSE(PointInRect(r, {5, -1}));
}

TEST(Geometry, CompareRectFollowsTheBytesInMemoryOrder)
{
    EXPECT_EQ(CompareRect({1, 2, 3, 4}, {1, 2, 3, 4}), 0);
    // The first byte that differs decides: 1 against 2 gives -1, although the later fields of the
    // first rectangle are larger.
    EXPECT_EQ(CompareRect({1, 2, 3, 4}, {2, 0, 0, 0}), -1);
    // Low byte first: 256 (00 01) sorts before 1 (01 00).
    EXPECT_EQ(CompareRect({256, 0, 0, 0}, {1, 0, 0, 0}), -1);
    // Unsigned bytes: -1 (FF FF) sorts after 1.
    EXPECT_EQ(CompareRect({-1, 0, 0, 0}, {1, 0, 0, 0}), 1);
}

TEST(Geometry, OffsetsSizesAndPoints)
{
    // The last two arguments are a width and a height, so the right edge is 10 + 30 = 40 and the
    // bottom is 20 + 40 = 60.
    Rect r = RectFromOriginSize(10, 20, 30, 40);
    EXPECT_EQ(r, (Rect{10, 20, 40, 60}));
    EXPECT_EQ(RectSize(r), (Point{30, 40}));
    OffsetRect(r, 1, 2);
    EXPECT_EQ(r, (Rect{11, 22, 41, 62}));
    // This undoes the offset, giving 10, 20, 40, 60 again. Inflating then moves each side outward:
    // 10 - 2 = 8, 20 - 3 = 17, 40 + 2 = 42, 60 + 3 = 63.
    OffsetRectBack(r, 1, 2);
    InflateRect(r, 2, 3);
    EXPECT_EQ(r, (Rect{8, 17, 42, 63}));
    // A width of zero is enough to be empty, even with a height of 8, while a single field other
    // than zero keeps a rectangle from being null.
    EXPECT_TRUE(IsRectEmpty({5, 1, 5, 9}));
    EXPECT_FALSE(IsRectNull({0, 0, 0, 1}));
    EXPECT_EQ(RectFromPoints({1, 2}, {3, 4}), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(RectBottomRight(r), (Point{42, 63}));
    Point p{1, 2};
    p += Point{3, 4};
    EXPECT_EQ(p, (Point{4, 6}));
    EXPECT_EQ(-p, (Point{-4, -6}));
    EXPECT_EQ((p - Point{4, 6}), (Point{0, 0}));
}

}  // namespace
}  // namespace quillon
