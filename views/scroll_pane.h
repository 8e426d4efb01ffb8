// ScrollPane: scrolls a content area larger than the part of a window that
// shows it, with a horizontal and a vertical scroll bar that it places,
// shows, hides and keeps in step. Positions, sizes and steps are window
// pixels. The window side is a small host interface.
#pragma once

#include "core/text/geometry.h"

#include <cstdint>

namespace quillon {

// What a scroll pane needs of its window. Axis 0 is horizontal, 1 vertical.
class ScrollPaneHost {
public:
    virtual ~ScrollPaneHost() = default;
    virtual void InvalidateRect(const Rect& rect) = 0;
    virtual void UpdateWindow() = 0;
    // Moves the pixels of the rectangle by (dx, dy).
    virtual void ScrollRect(const Rect& rect, int dx, int dy) = 0;
    virtual int BarThickness(int axis) const = 0;
    virtual void PlaceBar(int axis, const Rect& rect) = 0;
    virtual void ShowBar(int axis, bool show) = 0;
    virtual void SetBarRange(int axis, int maximum) = 0;
    virtual void SetBarThumb(int axis, int thumb) = 0;
    virtual void FillRect(const Rect& rect, std::uint32_t colour) = 0;
};

class ScrollPane final {
public:
    // A bar kind of 2 is a bar the pane places itself; 0 means no bar.
    ScrollPane(ScrollPaneHost& host, int horizontalKind, int verticalKind, const Rect& content, const Rect& view);
    // Bar actions: 1 line back, 2 line forward, 3 page back, 4 page
    // forward, 5 and 6 the thumb position.
    virtual void HScroll(int action, int thumb);
    virtual void VScroll(int action, int thumb);
    virtual void LineRight() { SetScrollPosition(h_ + hLine_, v_); }
    virtual void LineLeft() { SetScrollPosition(h_ - hLine_, v_); }
    virtual void PageRight() { SetScrollPosition(h_ + hPage_, v_); }
    virtual void PageLeft() { SetScrollPosition(h_ - hPage_, v_); }
    virtual void ScrollToLeft() { SetScrollPosition(0, v_); }
    virtual void ScrollToRight() { SetScrollPosition(0x7000, v_); }
    virtual void LineDown() { SetScrollPosition(h_, v_ + vLine_); }
    virtual void LineUp() { SetScrollPosition(h_, v_ - vLine_); }
    virtual void PageDown() { SetScrollPosition(h_, v_ + vPage_); }
    virtual void PageUp() { SetScrollPosition(h_, v_ - vPage_); }
    virtual void ScrollToTop() { SetScrollPosition(h_, 0); }
    virtual void ScrollToBottom() { SetScrollPosition(h_, 0x7000); }

    void SetContentSize(int width, int height);
    void SetViewRect(const Rect& view);
    void SetScrollPosition(int horizontal, int vertical);
    void SetLineSteps(int horizontal, int vertical);
    void SetSnap(bool horizontal, bool vertical);

    [[nodiscard]] int horizontal() const { return h_; }
    [[nodiscard]] int vertical() const { return v_; }
    [[nodiscard]] const Rect& content() const { return content_; }
    [[nodiscard]] const Rect& view() const { return view_; }
    [[nodiscard]] bool BarVisible(int axis) const { return axis == 0 ? hVisible_ : vVisible_; }
    // Content to window coordinates and back, on each axis that has a bar.
    [[nodiscard]] Point ContentToWindow(Point p) const;
    [[nodiscard]] Point WindowToContent(Point p) const;
    // The thumb of a position and the position of a thumb.
    [[nodiscard]] int ThumbOf(int axis, int position) const;
    [[nodiscard]] int PositionOfThumb(int axis, int thumb) const;

private:
    int Extent(int axis) const;
    int ViewSize(int axis) const;
    int Clamp(int axis, int position) const;
    void PlaceBars();
    void UpdateBars();

    ScrollPaneHost& host_;
    Rect content_;
    Rect view_;
    Rect fullView_;  // the view with no bar shown
    int v_ = 0, h_ = 0;
    int hLine_ = 16, vLine_ = 16;
    int hPage_ = 0, vPage_ = 0;
    bool hVisible_ = false;
    int hKind_ = 0;
    bool hSnap_ = false;
    bool vVisible_ = false;
    int vKind_ = 0;
    bool vSnap_ = false;
};

}  // namespace quillon
