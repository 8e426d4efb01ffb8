// The scroll pane: clamping and snapping of positions, the bars shown only
// when the content is larger than the view, thumb mapping and scrolling
// of the window's pixels for small moves.
#include "views/scroll_pane.h"

#include <algorithm>
#include <cstdlib>

namespace quillon {

// Holds the scroll position h_, v_ of a content rectangle inside a view and leaves drawing and the
// bars themselves to the host. Axis 0 is horizontal and axis 1 vertical; an axis of kind 0 does
// not scroll, and one of kind 2 has a bar that comes and goes. SetScrollPosition clamps a request,
// moves or invalidates the view and finishes in UpdateBars, which takes the thickness of a shown
// bar from view_ while fullView_ keeps the whole rectangle. The bars are placed before UpdateBars
// first decides which to show.
ScrollPane::ScrollPane(ScrollPaneHost& host, int horizontalKind, int verticalKind, const Rect& content,
                       const Rect& view)
    : host_(host), content_(content), view_(view), fullView_(view), hKind_(horizontalKind), vKind_(verticalKind)
{
    hPage_ = view.right - view.left;
    vPage_ = view.bottom - view.top;
    PlaceBars();
    UpdateBars();
}

int ScrollPane::Extent(int axis) const
{
    return axis == 0 ? content_.right - content_.left : content_.bottom - content_.top;
}

int ScrollPane::ViewSize(int axis) const
{
    return axis == 0 ? view_.right - view_.left : view_.bottom - view_.top;
}

int ScrollPane::Clamp(int axis, int position) const
{
    // Content smaller than the view leaves no room, so its position is 0.
    const int room = std::max(Extent(axis) - ViewSize(axis), 0);
    position = std::clamp(position, 0, room);
    const int step = axis == 0 ? hLine_ : vLine_;
    // Snapping rounds down after the clamp: content 500, view 200 and step 16 turn a request for
    // 310 into 300 and then 288.
    if ((axis == 0 ? hSnap_ : vSnap_) && step > 0) position -= position % step;
    return position;
}

void ScrollPane::SetLineSteps(int horizontal, int vertical)
{
    // A step of at least 1 keeps the remainder in Clamp meaningful.
    hLine_ = std::max(horizontal, 1);
    vLine_ = std::max(vertical, 1);
}

void ScrollPane::SetSnap(bool horizontal, bool vertical)
{
    // The current position stays as it is until the next clamp applies the new setting.
    hSnap_ = horizontal;
    vSnap_ = vertical;
}

int ScrollPane::ThumbOf(int axis, int position) const
{
    const int extent = Extent(axis), view = ViewSize(axis);
    if (extent <= view) return 0;
    // The bar's range is the full extent, so positions are stretched to fill it: with content 500
    // and view 200, position 150 puts the thumb at 250 and the last position, 300, puts it at 500.
    return static_cast<int>(static_cast<long>(position) * extent / (extent - view));
}

int ScrollPane::PositionOfThumb(int axis, int thumb) const
{
    const int extent = Extent(axis), view = ViewSize(axis);
    if (extent <= view) return 0;
    // The inverse of ThumbOf, also rounding down, so a round trip can lose a unit: position 100
    // gives thumb 166, which gives 99.
    return static_cast<int>(static_cast<long>(thumb) * (extent - view) / extent);
}

void ScrollPane::HScroll(int action, int thumb)
{
    switch (action) {
        case 1:
            LineLeft();
            break;
        case 2:
            LineRight();
            break;
        case 3:
            PageLeft();
            break;
        case 4:
            PageRight();
            break;
        case 5:
        case 6:
            // The vertical position is passed back as it is, so only the horizontal one follows
            // the thumb.
            SetScrollPosition(PositionOfThumb(0, thumb), v_);
            break;
        default:
            break;
    }
}

void ScrollPane::VScroll(int action, int thumb)
{
    switch (action) {
        case 1:
            LineUp();
            break;
        case 2:
            LineDown();
            break;
        case 3:
            PageUp();
            break;
        case 4:
            PageDown();
            break;
        case 5:
        case 6:
            SetScrollPosition(h_, PositionOfThumb(1, thumb));
            break;
        default:
            break;
    }
}

void ScrollPane::SetScrollPosition(int horizontal, int vertical)
{
    int dx = 0, dy = 0;
    bool wholeView = false;
    if (hKind_ != 0) {
        const int h = Clamp(0, horizontal);
        // The distance is taken after clamping, so a request past the end moves only as far as the
        // content allows.
        dx = h - h_;
        h_ = h;
        wholeView = wholeView || std::abs(dx) >= ViewSize(0);
    }
    if (vKind_ != 0) {
        const int v = Clamp(1, vertical);
        dy = v - v_;
        v_ = v;
        // After a move of a full view or more none of the visible pixels can be reused, so the
        // view is repainted instead of scrolled.
        wholeView = wholeView || std::abs(dy) >= ViewSize(1);
    }
    if (wholeView) {
        host_.InvalidateRect(view_);
    } else if (dx != 0 || dy != 0) {
        host_.UpdateWindow();
        // The pixels move against the position: going from 0 to 16 shifts them by -16.
        host_.ScrollRect(view_, -dx, -dy);
    }
    UpdateBars();
}

void ScrollPane::SetContentSize(int width, int height)
{
    content_.right = static_cast<std::int16_t>(content_.left + width);
    content_.bottom = static_cast<std::int16_t>(content_.top + height);
    // Shrunken content may end before the current position: with view 200, going from 500 to 300
    // pulls position 300 back to 100.
    h_ = Clamp(0, h_);
    v_ = Clamp(1, v_);
    if (ViewSize(0) < Extent(0) || ViewSize(1) < Extent(1)) {
        host_.InvalidateRect(view_);
        UpdateBars();
    }
}

void ScrollPane::SetViewRect(const Rect& view)
{
    view_ = fullView_ = view;
    // The new rectangle is given without bars, so the flags are cleared first; otherwise
    // UpdateBars would take a bar for already subtracted and leave the view too large.
    hVisible_ = vVisible_ = false;
    PlaceBars();
    hPage_ = ViewSize(0);
    vPage_ = ViewSize(1);
    host_.InvalidateRect(view_);
    UpdateBars();
}

void ScrollPane::PlaceBars()
{
    // Bars lie just outside view_, along its bottom and right edges, which is the strip UpdateBars
    // frees when it narrows the view.
    const int hThick = hKind_ == 2 ? host_.BarThickness(0) : 0;
    const int vThick = vKind_ == 2 ? host_.BarThickness(1) : 0;
    if (hKind_ == 2)
        host_.PlaceBar(0, Rect{view_.left, view_.bottom, static_cast<std::int16_t>(view_.right),
                               static_cast<std::int16_t>(view_.bottom + hThick)});
    if (vKind_ == 2)
        host_.PlaceBar(1, Rect{view_.right, view_.top, static_cast<std::int16_t>(view_.right + vThick), view_.bottom});
}

void ScrollPane::UpdateBars()
{
    // Showing one bar narrows the view and may call for the other.
    for (int pass = 0; pass < 2; ++pass) {
        // With view 200 x 100, bars 16 thick and content 190 x 150, the first pass shows only the
        // vertical bar. That leaves a width of 184, so the second pass shows the horizontal one
        // too.
        for (int axis = 0; axis < 2; ++axis) {
            const int kind = axis == 0 ? hKind_ : vKind_;
            if (kind != 2) continue;
            bool& visible = axis == 0 ? hVisible_ : vVisible_;
            const bool wanted = Extent(axis) > ViewSize(axis);
            // Only a change of state may alter view_, or the thickness would be subtracted again
            // on each call.
            if (wanted == visible) continue;
            visible = wanted;
            const int thickness = host_.BarThickness(axis);
            Rect strip = view_;
            if (axis == 0) {
                view_.bottom = static_cast<std::int16_t>(view_.bottom + (wanted ? -thickness : thickness));
                // The smaller of the new and old edges is where the bar begins in both cases: 84
                // when the bottom goes from 100 to 84, and 84 again when it goes back.
                strip.top = static_cast<std::int16_t>(std::min(view_.bottom, strip.bottom));
                strip.bottom = static_cast<std::int16_t>(strip.top + thickness);
            } else {
                view_.right = static_cast<std::int16_t>(view_.right + (wanted ? -thickness : thickness));
                strip.left = static_cast<std::int16_t>(std::min(view_.right, strip.right));
                strip.right = static_cast<std::int16_t>(strip.left + thickness);
            }
            host_.ShowBar(axis, wanted);
            host_.InvalidateRect(strip);
            // The other bar runs along the edge that has just changed length, so both are placed
            // again.
            PlaceBars();
        }
    }
    hPage_ = ViewSize(0);
    vPage_ = ViewSize(1);
    // A changed view size changes the last reachable position, so both are clamped before the
    // thumbs are set from them.
    h_ = Clamp(0, h_);
    v_ = Clamp(1, v_);
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 ? hKind_ : vKind_) != 2) continue;
        host_.SetBarRange(axis, Extent(axis));
        host_.SetBarThumb(axis, ThumbOf(axis, axis == 0 ? h_ : v_));
    }
    // For a view of 184 x 84 in 200 x 100 this is the 16 x 16 square between the bars. With just
    // one bar shown it has no width or no height and is left alone.
    const Rect corner{view_.right, view_.bottom, fullView_.right, fullView_.bottom};
    if (hVisible_ && vVisible_)
        host_.FillRect(corner, 0x0AC0C0C0);
    else if (!hVisible_ && !vVisible_)
        host_.InvalidateRect(corner);
}

Point ScrollPane::ContentToWindow(Point p) const
{
    // Content at 50 with v_ at 30 and the view's top at 10 lands at 30 in the window; an axis of
    // kind 0 keeps its coordinate.
    if (hKind_ != 0) p.h = static_cast<std::int16_t>(p.h - h_ + view_.left);
    if (vKind_ != 0) p.v = static_cast<std::int16_t>(p.v - v_ + view_.top);
    return p;
}

Point ScrollPane::WindowToContent(Point p) const
{
    // Undoes ContentToWindow with the same axes left out, so the two must be changed together.
    if (hKind_ != 0) p.h = static_cast<std::int16_t>(p.h + h_ - view_.left);
    if (vKind_ != 0) p.v = static_cast<std::int16_t>(p.v + v_ - view_.top);
    return p;
}

}  // namespace quillon
