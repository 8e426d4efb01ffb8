// Layout documents on an output device and in an editor: each visible
// object's drawing, drawing by layers and z-order, pagination, interlinks,
// hit tests and selection edits.
#include "core/text/charset.h"
#include "printing/devices/print_port.h"
#include "printing/layout/layout_document.h"

#include <algorithm>
#include <string>

namespace quillon {

// ---- Objects ----

bool XGVisibleObject::Intersects(int layer, const Rect& r) const
{
    // An object absent from the layer is ruled out before its rectangle is read. The comparison
    // counts shared edges as overlap, so an object whose top is 659 still meets an area whose
    // bottom is 659.
    if (!OnLayer(layer)) return false;
    const Rect& own = RectOn(layer);
    return r.top <= own.bottom && r.bottom >= own.top && r.left <= own.right && r.right >= own.left;
}

bool XGVisibleObject::HitTest(int layer, Point p) const
{
    if (!OnLayer(layer)) return false;
    const Rect& own = RectOn(layer);
    return own.left <= p.h && p.h <= own.right && own.top <= p.v && p.v <= own.bottom;
}

void XGVisibleObject::Draw(PrintPort&, int) const {}

// With `stretch` only this edge moves and the width changes; without it the whole object shifts.
// For an object from 10 to 50 and v = 30, stretching gives 30 to 50 and moving gives 30 to 70. The
// other three edge setters follow the same pattern.
void XGVisibleObject::SetLeftEdge(int layer, std::int16_t v, bool stretch)
{
    Rect& r = RectOn(layer);
    // The shift is taken from the old left edge, so the opposite edge must be updated before
    // `r.left` is overwritten.
    if (!stretch) r.right = static_cast<std::int16_t>(r.right + (v - r.left));
    r.left = v;
}

void XGVisibleObject::SetRightEdge(int layer, std::int16_t v, bool stretch)
{
    Rect& r = RectOn(layer);
    if (!stretch) r.left = static_cast<std::int16_t>(r.left + (v - r.right));
    r.right = v;
}

void XGVisibleObject::SetTopEdge(int layer, std::int16_t v, bool stretch)
{
    Rect& r = RectOn(layer);
    if (!stretch) r.bottom = static_cast<std::int16_t>(r.bottom + (v - r.top));
    r.top = v;
}

void XGVisibleObject::SetBottomEdge(int layer, std::int16_t v, bool stretch)
{
    Rect& r = RectOn(layer);
    if (!stretch) r.top = static_cast<std::int16_t>(r.top + (v - r.bottom));
    r.bottom = v;
}

std::int16_t XGVisibleObject::ObjectWidthOnLayer(int layer) const
{
    return static_cast<std::int16_t>(RectOn(layer).right - RectOn(layer).left);
}

void XGText::Draw(PrintPort& port, int layer) const
{
    // Layer 0 uses the first alignment and font, every other layer the second.
    const std::uint16_t align = aligns[layer == 0 ? 0 : 1];
    port.SetTextAlign(align);
    port.SelectFont(fonts[layer == 0 ? 0 : 1]);
    port.SetTextColor(colour);
    const Rect& r = RectOn(layer);
    const std::string& text = TextOf(layer, port.options().english ? 1 : 0);
    std::int16_t x = r.left;
    // x is the anchor that goes with the alignment given to the port: for a rectangle from 100 to
    // 200 it is 150 when centred, 200 for 'R' and 100 otherwise.
    if (align == 'C')
        x = static_cast<std::int16_t>(r.left + (r.right - r.left) / 2);
    else if (align == 'R')
        x = r.right;
    const std::int16_t y = r.bottom;
    if (!text.empty() && text[0] == '^') {
        // A leader: the character after "^" repeated over the width.
        const std::string one = text.size() > 1 ? text.substr(1, 1) : std::string(" ");
        Extent e;
        // A zero width must stop here, because the next step divides by it.
        if (!port.GetTextExtent(one, 1, &e) || e.width <= 0) return;
        // Whole characters only: a width of 203 with a 4 unit character gives 50 of them, and the
        // remainder stays blank.
        const int count = (r.right - r.left) / e.width;
        if (count > 1000) {
            XGError("Dot sequence is too long!");
            return;
        }
        // A rectangle with right before left gives a negative count, which would become a huge
        // length once cast to size_t; max turns it into an empty string.
        port.DrawText(x, y, std::string(static_cast<std::size_t>(std::max(count, 0)), one[0]));
        return;
    }
    if (port.GetCharacterSet() != static_cast<int>(Charset::kAnsi)) {
        // The conversion gets its own copy, so the text stored in the object stays as it was,
        // ready for a port with another character set.
        std::string copy = text;
        ConvertCharset(copy, static_cast<Charset>(port.GetCharacterSet()), Charset::kNative);
        port.DrawText(x, y, copy);
        return;
    }
    port.DrawText(x, y, text);
}

void XGLine::Draw(PrintPort& port, int layer) const
{
    port.SelectPen(colour, static_cast<std::int16_t>(penStyle), static_cast<std::int16_t>(penWidth));
    const Rect& r = RectOn(layer);
    port.DrawLine(r.left, r.top, r.right, r.bottom);
}

void XGBox::Draw(PrintPort& port, int layer) const
{
    port.SelectPen(colour, static_cast<std::int16_t>(penStyle), static_cast<std::int16_t>(penWidth));
    port.SelectFillBrush(fillColour, static_cast<std::int16_t>(fillStyle));
    port.DrawBox(&RectOn(layer));
}

void XGEntryField::Draw(PrintPort& port, int layer) const
{
    // The field's area is a marker for the screen only; on other output this draws nothing.
    if (!port.options().OnScreen()) return;
    port.SelectPen(0x800000, 0, 1);
    port.SelectFillBrush(0x800000, 1);
    port.DrawBox(&RectOn(layer));
}

void XGPageEnd::Draw(PrintPort& port, int layer) const
{
    // The frame shows only on screen, but the object's top edge still decides page breaks in
    // PrintDocument on any output.
    if (!port.options().OnScreen()) return;
    port.SetTextColor(0xFF0000);
    port.SelectPen(0xFF0000, 0, 2);
    const Rect& r = RectOn(layer);
    port.DrawLine(r.left, r.top, r.right, r.top);
    port.DrawLine(r.right, r.top, r.right, r.bottom);
    port.DrawLine(r.right, r.bottom, r.left, r.bottom);
    port.DrawLine(r.left, r.bottom, r.left, r.top);
}

// ---- Document ----

void LayoutDocument::DrawLayer(PrintPort& port, int layer, const Rect* r)
{
    port.SetFontList(&fonts);
    // One pass for each z-order from 0 to 15, low values first, so higher ones cover them. Among
    // objects of equal z-order the place in `visibles` decides, and later ones are drawn on top.
    for (int z = 0; z < 16; ++z) {
        for (const auto& object : visibles) {
            if (!object->OnLayer(layer) || object->zOrder() != z) continue;
            // A null `r` means no area limit, so the whole layer is drawn.
            if (r && !object->Intersects(layer, *r)) continue;
            object->Draw(port, layer);
        }
    }
}

// Interlinks are applied before the page loop, because they move the rectangles that pagination
// and drawing then read. These moves are made in the document itself and remain after the job.
void LayoutDocument::PrintDocument(PrintPort& port)
{
    const int layer = port.options().laserMode ? 1 : 0;
    port.SetFontList(&fonts);
    port.BeginJob(0);
    ApplyInterlinks(port, layer);
    std::int16_t xDev = 0, yDev = 0, xLog = 0, yLog = 0;
    // The starting offsets are kept so that each page's shift is worked out from them and does not
    // add up from page to page.
    port.GetMappingOffsets(&xDev, &yDev, &xLog, &yLog);
    std::int32_t start = 0;
    while (start < pageLength) {
        // Without a page end, a page covers 0 to 659 and the next starts at 670, since 11 units
        // after each page are left out. A page end at 300 makes the first page 0 to 300 and the
        // next start at 311.
        std::int32_t end = start + 659;
        for (const auto& object : visibles) {
            if (!object->IsKindOf(xg_type::kPageEnd) || !object->OnLayer(layer)) continue;
            const std::int16_t t = object->RectOn(layer).top;
            // The first page end in list order that lies strictly inside the page is taken. Since
            // `t` must be greater than `start`, the next start is always further on and the loop
            // ends.
            if (start < t && t < end) {
                end = t;
                break;
            }
        }
        port.BeginPage();
        // Subtracting `start` brings the page's first row to the top of the sheet: with yLog 0,
        // the page starting at 670 gets the offset -670.
        port.SetMappingOffsets(xDev, yDev, xLog, static_cast<std::int16_t>(yLog - start));
        const Rect page{0, static_cast<std::int16_t>(start), 660, static_cast<std::int16_t>(end)};
        // An object crossing a page break meets both pages and is drawn on each; the clipping
        // keeps each page to its own part.
        port.SetClippingRectangle(&page);
        for (int z = 0; z < 16; ++z) {
            for (const auto& object : visibles) {
                if (object->OnLayer(layer) && object->zOrder() == z && object->Intersects(layer, page)) {
                    object->Draw(port, layer);
                }
            }
        }
        port.EndPage();
        start = end + 11;
    }
    port.EndJob();
}

// For a text this gives the area its characters take up in the current font and language, which
// can differ from the stored rectangle. Other objects, and texts the port can't measure, give the
// stored rectangle.
Rect LayoutDocument::MeasureLinkedRect(const XGVisibleObject& target, PrintPort& port, int layer) const
{
    Rect m = target.RectOn(layer);
    if (target.typeId() != xg_type::kText) return m;
    const auto& text = static_cast<const XGText&>(target);
    port.SelectFont(text.fonts[layer == 0 ? 0 : 1]);
    const std::string& s = text.TextOf(layer, port.options().english ? 1 : 0);
    Extent e;
    if (!port.GetTextExtent(s, static_cast<std::int16_t>(s.size()), &e)) return m;
    // The bottom edge stays fixed because XGText::Draw places text by it: bottom 100 and height 12
    // give top 88.
    m.top = static_cast<std::int16_t>(m.bottom - e.height);
    const std::uint16_t align = text.aligns[layer == 0 ? 0 : 1];
    if (align == 'R') {
        m.left = static_cast<std::int16_t>(m.right - e.width);
    } else if (align == 'L') {
        m.right = static_cast<std::int16_t>(m.left + e.width);
    } else {
        // A centred text keeps its middle.
        const std::int16_t middle = static_cast<std::int16_t>(m.left + (m.right - m.left) / 2);
        // For a rectangle from 100 to 200 and a text 41 wide, the middle is 150, left becomes 130
        // and right 171. Taking right from left keeps the exact width when it is odd.
        m.left = static_cast<std::int16_t>(middle - e.width / 2);
        m.right = static_cast<std::int16_t>(m.left + e.width);
    }
    return m;
}

// Links run in the order of `others`, and each reads its target's rectangle as it stands then. If
// B hangs on A and C on B, B's link must come before C's for C to follow B's new place.
void LayoutDocument::ApplyInterlinks(PrintPort& port, int layer)
{
    for (auto& o : others) {
        if (!o->IsKindOf(xg_type::kInterLink)) continue;
        auto& link = static_cast<XGInterLink&>(*o);
        XGVisibleObject* object = FindObjectById(link.objectId);
        if (!object) continue;
        for (int d = 0; d < 4; ++d) {
            InterLinkDirection& direction = link.links[d];
            if (direction.mode == LinkMode::kNone) continue;
            XGVisibleObject* target = FindObjectById(direction.target);
            if (!target) {
                XGError(
                    "An Interlink direction was set to 'none' because the object it linked with(#%d) was not "
                    "found!",
                    direction.target);
                // The mode is changed in the link itself, so later runs skip this direction
                // without repeating the message.
                direction.mode = LinkMode::kNone;
                continue;
            }
            if (!object->OnLayer(layer) || !target->OnLayer(layer)) continue;
            const Rect m = MeasureLinkedRect(*target, port, layer);
            // This must be a copy, not a reference, since the edge setters below change the same
            // rectangle.
            const Rect remembered = object->RectOn(layer);
            const bool stretch = direction.mode == LinkMode::kStretch;
            // Each edge is set against the facing edge of the target: left to its right, top to
            // its bottom, and so on. With a target ending at 120, an object from 200 to 260
            // becomes 120 to 260 when stretched and 120 to 180 when moved.
            switch (d) {
                case 0:
                    object->SetLeftEdge(layer, m.right, stretch);
                    break;
                case 1:
                    object->SetTopEdge(layer, m.bottom, stretch);
                    break;
                case 2:
                    object->SetRightEdge(layer, m.left, stretch);
                    break;
                default:
                    object->SetBottomEdge(layer, m.top, stretch);
                    break;
            }
            const Rect& r = object->RectOn(layer);
            // A stretch may push an edge past the opposite one, such as right to 90 with left at
            // 100; the object then gets its former rectangle back. Zero width or height is
            // accepted.
            if (r.right < r.left || r.bottom < r.top) object->RectOn(layer) = remembered;
        }
    }
}

XGVisibleObject* LayoutDocument::FindObjectById(std::uint16_t id) const
{
    // If several objects share an id, the first in drawing order is returned.
    for (const auto& o : visibles) {
        if (o->id == id) return o.get();
    }
    return nullptr;
}

XGVisibleObject* LayoutDocument::TopmostObjectAt(Point point, int layer) const
{
    XGVisibleObject* choice = nullptr;
    for (const auto& o : visibles) {
        if (!o->HitTest(layer, point)) continue;
        const Rect& r = o->RectOn(layer);
        // Z-order plays no part: a hit object replaces the choice only if it is no wider and no
        // taller, so a small field inside a large box can be picked. At equal size the later one
        // in the list wins.
        if (!choice || (r.right - r.left <= choice->RectOn(layer).right - choice->RectOn(layer).left &&
                        r.bottom - r.top <= choice->RectOn(layer).bottom - choice->RectOn(layer).top)) {
            choice = o.get();
        }
    }
    return choice;
}

namespace {

template <class List>
std::size_t IndexOf(const List& list, const XGVisibleObject* object)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == object) return i;
    }
    // The list size stands for "not found", which the callers below rely on when they start their
    // loops.
    return list.size();
}

}  // namespace

XGVisibleObject* LayoutDocument::NextObjectInRect(const Rect& r, int layer, const XGVisibleObject* after) const
{
    // A null `after` starts at the front, so passing each result back in walks through all
    // matches. An object that isn't in the list puts the index past the end and gives null.
    std::size_t i = after ? IndexOf(visibles, after) + 1 : 0;
    for (; i < visibles.size(); ++i) {
        if (visibles[i]->Intersects(layer, r)) return visibles[i].get();
    }
    return nullptr;
}

XGVisibleObject* LayoutDocument::NextObjectOnLayer(const XGVisibleObject* object, int layer) const
{
    for (std::size_t i = IndexOf(visibles, object) + 1; i < visibles.size(); ++i) {
        if (visibles[i]->OnLayer(layer)) return visibles[i].get();
    }
    return nullptr;
}

XGVisibleObject* LayoutDocument::PreviousObjectOnLayer(const XGVisibleObject* object, int layer) const
{
    // `i` is one past the candidate, so the unsigned index never drops below zero. An object not
    // in the list starts the search at the last object.
    for (std::size_t i = IndexOf(visibles, object); i > 0; --i) {
        if (visibles[i - 1]->OnLayer(layer)) return visibles[i - 1].get();
    }
    return nullptr;
}

XGVisibleObject* LayoutDocument::FirstSelectedObject() const
{
    for (const auto& o : visibles) {
        if (o->selected) return o.get();
    }
    return nullptr;
}

Rect LayoutDocument::SelectionBounds(int layer) const
{
    Rect bounds{};
    bool any = false;
    for (const auto& o : visibles) {
        if (!o->selected || !o->OnLayer(layer)) continue;
        const Rect& r = o->RectOn(layer);
        // The first selected object replaces the zero rectangle; merging with it instead would
        // always pull the point 0,0 into the bounds. With nothing selected the zero rectangle is
        // returned.
        if (!any) {
            bounds = r;
            any = true;
        } else {
            bounds = Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                          std::max(bounds.bottom, r.bottom)};
        }
    }
    return bounds;
}

Rect LayoutDocument::TakeSelectionBounds(int layer)
{
    const Rect bounds = SelectionBounds(layer);
    // The selection is cleared on all objects, also on those that are not on `layer` and so had no
    // part in the bounds.
    for (auto& o : visibles) o->selected = 0;
    return bounds;
}

void LayoutDocument::MoveScaleSelection(int layer, std::int16_t dx, std::int16_t dy, int xPercent, int yPercent)
{
    for (auto& o : visibles) {
        if (!o->selected) continue;
        Rect& r = o->RectOn(layer);
        // The size is read before the rectangle is replaced, and each object scales from its own
        // moved corner. For 10 to 60 with dx 5 and 150 percent, left is 15, the width 50 * 150 /
        // 100 = 75 and right 90. Gaps between objects are not scaled.
        const int width = r.right - r.left, height = r.bottom - r.top;
        const auto left = static_cast<std::int16_t>(r.left + dx), top = static_cast<std::int16_t>(r.top + dy);
        r = Rect{left, top, static_cast<std::int16_t>(left + width * xPercent / 100),
                 static_cast<std::int16_t>(top + height * yPercent / 100)};
    }
}

}  // namespace quillon
