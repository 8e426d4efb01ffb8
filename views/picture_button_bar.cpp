// The picture button bar: layout of its items from x = 12, its painting by
// style, the buttons' press tracking, and the events it passes on to its
// parent.
#include "views/picture_button_bar.h"

#include "core/settings/resource_files.h"
#include "core/ui/window_system.h"
#include "platform/window_controls.h"

namespace quillon {
namespace {

// The bar reads its definition and bitmap before it creates its window, and OnCreate then walks
// the items from left to right and makes a child window for each list and button. A button tracks
// the mouse itself and reports a completed click as a control event to the bar's window, from
// where OnControl passes it to the parent window. The buttons share the bar's picture and cut
// their own part from it when they paint. Bar and buttons hand the focus they gain to the parent.
constexpr std::uint32_t kGrey = 0xC0C0C0, kWhite = 0xFFFFFF, kDark = 0x808080, kBlack = 0x000000;

}  // namespace

PictureButton::PictureButton(PictureButtonBar& bar, const BarItem& item, EventRect rect)
    : bar_(bar), item_(item), rect_(rect)
{
    // The members are set before the window is made, so a handler that runs during creation finds
    // the bar, item and rectangle in place.
    CreateObjectWindow(WindowKind::Child, rect, "", bar.Window(), this);
}

void PictureButton::OnCreate()
{
    canvas_ = MakeWindowCanvas(Window());
}

bool PictureButton::Inside(EventPoint p) const
{
    // The point counts from the button's own corner, not the bar's; right and bottom are
    // exclusive, so a button 28 wide takes x from 0 to 27.
    return p.x >= 0 && p.y >= 0 && p.x < rect_.Width() && p.y < rect_.Height();
}

void PictureButton::OnMouseDown(EventPoint, bool, bool, int)
{
    pressed_ = true;
    tracking_ = true;
    InvalidateWindowRect(Window(), nullptr);
}

void PictureButton::OnMouseMove(EventPoint point, bool, bool, int)
{
    if (!tracking_) return;
    // While tracking, the button looks pressed only with the pointer over it; repainting just when
    // that changes avoids flicker on each move.
    if (Inside(point) != pressed_) {
        pressed_ = Inside(point);
        InvalidateWindowRect(Window(), nullptr);
    }
}

void PictureButton::OnMouseUp(EventPoint point, bool, bool, int)
{
    // Worked out before the flags are cleared: a click needs a press that began on this button and
    // a release inside it.
    const bool click = tracking_ && pressed_ && Inside(point);
    pressed_ = false;
    tracking_ = false;
    InvalidateWindowRect(Window(), nullptr);
    if (click) {
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Control);
        e.controlId = item_.id;
        // Sent last, after the flags are reset, so whatever handles the event finds the button
        // released.
        DispatchWindowEvent(bar_.Window(), e);
    }
}

void PictureButton::OnFocus(bool gained)
{
    if (gained && bar_.parentWindow()) GetWindowSystem()->FocusWindow(bar_.parentWindow());
}

void PictureButton::OnUpdate(EventRect)
{
    if (!canvas_ || !canvas_->BeginPaint()) return;
    const int w = rect_.Width(), h = rect_.Height();
    canvas_->FillBox(0, 0, w, h, kGrey);
    // A pressed button shifts its picture by one pixel: it is drawn at (3, 4) when up and at (4,
    // 5) when pressed.
    const int offset = pressed_ ? 3 : 2;
    // The pictures lie side by side at equal widths: with width 24, picture 3 is cut from x = 72.
    if (const CanvasPicture* picture = bar_.Picture())
        canvas_->DrawPicture(*picture, item_.width * item_.picture, 0, item_.width, picture->Height(), offset + 1,
                             offset + 2);
    canvas_->SetPen(kBlack, 1, CanvasLine::kSolid, false);
    // A hollow brush, so that the box draws only the frame and leaves the picture under it.
    canvas_->SetBrush(0, true);
    canvas_->DrawBox(0, 0, w, h);
    canvas_->SetPen(pressed_ ? kDark : kWhite, 1, CanvasLine::kSolid, false);
    canvas_->DrawLine(1, 1, w - 1, 1);
    canvas_->DrawLine(1, 1, 1, h - 1);
    if (!pressed_) {
        canvas_->SetPen(kDark, 1, CanvasLine::kSolid, false);
        canvas_->DrawLine(1, h - 2, w - 1, h - 2);
        canvas_->DrawLine(w - 2, 1, w - 2, h - 1);
    }
    canvas_->EndPaint();
}

PictureButtonBar::PictureButtonBar(WindowHandle parent) : parentWindow_(parent)
{
    // If the read or the decoding fails, the default definition stays in place and the bar is
    // still created.
    if (const auto bytes = Resources().Read(kButtonBarGroup, kButtonBarIndex)) {
        if (auto bar = DecodeButtonBar(*bytes, "button bar")) definition_ = std::move(*bar);
    }
    if (definition_.bitmap >= 0) {
        if (const auto bmp = LoadResourceBitmap(static_cast<std::uint16_t>(definition_.bitmap)))
            picture_ = MakeCanvasPicture(*bmp);
    }
    // The height comes from the definition, which therefore has to be loaded before this point.
    const EventRect client = WindowClientRect(parent);
    CreateObjectWindow(WindowKind::Child, {0, 0, client.right, definition_.height}, "", parent, this);
}

void PictureButtonBar::OnCreate()
{
    canvas_ = MakeWindowCanvas(Window());
    // x is the left edge of the next item. A list at 12 ends at 156 and moves x to 160; a gap then
    // gives 184, and a button with a picture 24 wide spans 184 to 212, with the next one touching
    // it.
    int x = 12;
    for (const BarItem& item : definition_.items) {
        switch (item.kind) {
            case BarItemKind::kHalfGap:
                x += 12;
                break;
            case BarItemKind::kDropDown: {
                const int top = definition_.height < 29 ? 0 : 2;
                AddDropDownList(Window(), item.id, {x, top, x + 144, top + 120});
                x += 148;
                break;
            }
            case BarItemKind::kGap:
                x += 24;
                break;
            case BarItemKind::kPictureButton: {
                // Without a picture the button is still made, 8 pixels high.
                const int height = (picture_ ? picture_->Height() : 0) + 8;
                buttons_.push_back(new PictureButton(*this, item, {x, 4, x + item.width + 4, 4 + height}));
                x += item.width + 4;
                break;
            }
        }
    }
}

void PictureButtonBar::FollowParent()
{
    const EventRect client = WindowClientRect(parentWindow_);
    MoveObjectWindow({0, 0, client.right, definition_.height});
}

void PictureButtonBar::OnUpdate(EventRect)
{
    // BeginPaint is tested last, so no painting is begun that would miss its EndPaint; style 3
    // leaves the bar unpainted.
    if (definition_.style == 3 || !canvas_ || !canvas_->BeginPaint()) return;
    const EventRect r = WindowClientRect(Window());
    canvas_->FillBox(0, 0, r.right, r.bottom, kGrey);
    // Style 1 looks raised, light above and dark below; the other painted styles swap the two
    // edges and look sunken.
    canvas_->SetPen(definition_.style == 1 ? kWhite : kDark, 1, CanvasLine::kSolid, false);
    canvas_->DrawLine(0, 0, r.right, 0);
    canvas_->SetPen(definition_.style == 1 ? kDark : kWhite, 1, CanvasLine::kSolid, false);
    canvas_->DrawLine(0, r.bottom - 1, r.right, r.bottom - 1);
    canvas_->EndPaint();
}

void PictureButtonBar::Forward(const WindowEvent& event) const
{
    if (parentWindow_) DispatchWindowEvent(parentWindow_, event);
}

void PictureButtonBar::OnControl(int, long)
{
    // The whole current event is forwarded instead of the two arguments, so the parent gets it
    // with all its fields.
    if (const WindowEvent* e = CurrentEvent()) Forward(*e);
}

void PictureButtonBar::OnFocus(bool gained)
{
    if (gained && parentWindow_) GetWindowSystem()->FocusWindow(parentWindow_);
}

}  // namespace quillon
