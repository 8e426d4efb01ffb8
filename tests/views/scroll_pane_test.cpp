// The scroll pane over a recording window: bars only for content larger
// than the view, clamped and snapped positions, the last page at the end
// of a thumb, and small moves scrolling the pixels.
#include "views/scroll_pane.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

class RecordingHost final : public ScrollPaneHost {
public:
    void InvalidateRect(const Rect&) override { ++invalidated; }
    void UpdateWindow() override {}
    void ScrollRect(const Rect&, int dx, int dy) override { scrolls.push_back({dx, dy}); }
    int BarThickness(int) const override { return 16; }
    void PlaceBar(int, const Rect&) override {}
    void ShowBar(int axis, bool show) override { shown[axis] = show; }
    void SetBarRange(int axis, int maximum) override { range[axis] = maximum; }
    void SetBarThumb(int axis, int thumb) override { this->thumb[axis] = thumb; }
    void FillRect(const Rect&, std::uint32_t) override { ++cornerFills; }

    int invalidated = 0;
    int cornerFills = 0;
    bool shown[2] = {false, false};
    int range[2] = {0, 0};
    int thumb[2] = {0, 0};
    std::vector<std::pair<int, int>> scrolls;
};

TEST(ScrollPane, ContentSmallerThanTheViewHasNoBarsAndNeverMoves)
{
    RecordingHost host;
    ScrollPane pane(host, 2, 2, Rect{0, 0, 100, 100}, Rect{0, 0, 200, 200});
    EXPECT_FALSE(host.shown[0]);
    EXPECT_FALSE(host.shown[1]);
    for (int action = 1; action <= 4; ++action) {
        pane.VScroll(action, 0);
        pane.HScroll(action, 0);
    }
    pane.ScrollToBottom();
    pane.ScrollToRight();
    EXPECT_EQ(pane.vertical(), 0);
    EXPECT_EQ(pane.horizontal(), 0);
}

TEST(ScrollPane, PositionsAreClampedSnappedAndMappedToTheThumb)
{
    RecordingHost host;
    // Rows of 16 in a 1000-high list shown 200 high (184 once the vertical
    // bar narrows nothing: only the vertical bar shows).
    ScrollPane pane(host, 2, 2, Rect{0, 0, 150, 1000}, Rect{0, 0, 200, 200});
    pane.SetLineSteps(16, 16);
    pane.SetSnap(false, true);
    EXPECT_TRUE(host.shown[1]);
    EXPECT_FALSE(host.shown[0]);
    EXPECT_EQ(host.range[1], 1000);

    pane.LineDown();
    EXPECT_EQ(pane.vertical(), 16);
    EXPECT_EQ(host.scrolls.back(), (std::pair<int, int>{0, -16}));
    pane.ScrollToBottom();
    // 1000 - 200 = 800 is a multiple of 16: the last rows show whole.
    EXPECT_EQ(pane.vertical(), 800);
    pane.SetScrollPosition(0, 790);
    EXPECT_EQ(pane.vertical(), 784);  // rounded down to a row
    pane.VScroll(5, 1000);            // the thumb at the end of its range
    EXPECT_EQ(pane.vertical(), 800);
    EXPECT_EQ(host.thumb[1], 1000);
    pane.ScrollToTop();
    EXPECT_EQ(pane.vertical(), 0);
    EXPECT_EQ((pane.ContentToWindow(Point{10, 48})), (Point{10, 48}));
    pane.SetScrollPosition(0, 32);
    EXPECT_EQ((pane.ContentToWindow(Point{10, 48})), (Point{10, 16}));
    EXPECT_EQ((pane.WindowToContent(Point{10, 16})), (Point{10, 48}));
}

TEST(ScrollPane, BothBarsNarrowTheViewAndFillTheirCorner)
{
    RecordingHost host;
    ScrollPane pane(host, 2, 2, Rect{0, 0, 500, 500}, Rect{0, 0, 200, 200});
    EXPECT_TRUE(host.shown[0]);
    EXPECT_TRUE(host.shown[1]);
    EXPECT_EQ(pane.view(), (Rect{0, 0, 184, 184}));
    EXPECT_GT(host.cornerFills, 0);
    pane.ScrollToBottom();
    EXPECT_EQ(pane.vertical(), 500 - 184);
    // A move of a whole view or more repaints instead of scrolling.
    const auto scrolls = host.scrolls.size();
    EXPECT_EQ(scrolls, 0u);
    pane.SetContentSize(100, 100);
    EXPECT_EQ(pane.vertical(), 0);
}

}  // namespace
}  // namespace quillon
