// The status bar's panes: read from the definition, laid out from the last
// pane leftwards, painted with their sunken frames and texts.
#include "views/status_bar.h"

#include "core/settings/resource_files.h"
#include "core/ui/window_system.h"

#include <algorithm>

namespace quillon {
namespace {

// White and shadow together make the sunken frame in OnUpdate: shadow on the top and left edges,
// white on the bottom and right.
constexpr std::uint32_t kBackground = 0xC0C0C0, kText = 0x000000, kWhite = 0xFFFFFF, kShadow = 0x404040;

}  // namespace

StatusBar::StatusBar(WindowHandle parent, std::uint16_t definition) : parentWindow_(parent), definition_(definition)
{
    // The 100 by 100 rectangle is a placeholder: OnCreate ends in DockStatusBar, which sets the
    // real position and size from the parent.
    CreateObjectWindow(WindowKind::Child, {0, 0, 100, 100}, "", parent, this);
}

void StatusBar::OnCreate()
{
    canvas_ = MakeWindowCanvas(Window());
    if (canvas_) {
        canvas_->SelectFont(canvas_->CreateFont({"helvetica", 10}));
        ascent_ = canvas_->FontAscent();
        descent_ = canvas_->FontDescent();
    }
    // Without a canvas the preset ascent 12 and descent 3 stand, giving a height of 19.
    // DockStatusBar needs this value, so it is set first.
    height_ = ascent_ + descent_ + 4;
    LoadDefinition();
    DockStatusBar();
}

void StatusBar::LoadDefinition()
{
    // The old panes are kept aside to carry their selections over. If the definition cannot be
    // read or decoded, the bar is left with no panes.
    std::vector<Pane> old = std::move(panes_);
    panes_.clear();
    const auto bytes = Resources().Read(kStatusBarGroup, definition_);
    if (!bytes) return;
    auto panes = DecodeStatusBar(*bytes, "status bar " + std::to_string(definition_));
    if (!panes) return;
    const int wii = canvas_ ? canvas_->TextWidth("WII") : 24;
    for (StatusPaneDefinition& d : *panes) {
        Pane p;
        // Widths count in halves of the text "WII", so they follow the font: 3 halves at 24 pixels
        // give 3 * 24 / 2 = 36. Multiplying first keeps the odd half.
        p.width = d.halfWiiWidth * wii / 2;
        // A language change keeps each predefined-text pane's choice.
        for (const Pane& o : old)
            if (o.definition.id == d.id) p.selected = o.selected;
        // Moved last, because the loop above still compares d.id.
        p.definition = std::move(d);
        panes_.push_back(std::move(p));
    }
    Layout();
}

// Works from the right edge to the left. With bar.right 400, a last pane 60 wide spans 333 to 393
// and the next one ends at 333 - 1 - 4 = 328. A fill pane stretches left to 8, so a pane listed
// before it ends at 0 or less, off the bar.
void StatusBar::Layout()
{
    const EventRect bar = WindowClientRect(Window());
    int right = bar.right - 7;
    for (auto it = panes_.rbegin(); it != panes_.rend(); ++it) {
        const bool fill = it->definition.flags & pane_flag::kFill;
        it->rect.top = 3;
        it->rect.bottom = std::max(3, bar.bottom - 3);
        it->rect.right = right;
        // The min keeps left from passing right: a fill pane with no room left gets width 0, which
        // OnUpdate skips.
        it->rect.left = std::min(right, fill ? 8 : right - it->width);
        right = it->rect.left - 1 - (fill ? 7 : 4);
    }
}

void StatusBar::DockStatusBar()
{
    const EventRect parent = WindowClientRect(parentWindow_);
    MoveObjectWindow({0, parent.bottom - height_, parent.right, parent.bottom});
    // Layout reads the client rectangle of the bar, so it has to follow the move.
    Layout();
    InvalidateWindowRect(Window(), nullptr);
}

void StatusBar::OnUpdate(EventRect)
{
    if (!canvas_ || !canvas_->BeginPaint()) return;
    const EventRect bar = WindowClientRect(Window());
    canvas_->FillBox(0, 0, bar.right, bar.bottom, kBackground);
    canvas_->SetPen(kWhite, 1, CanvasLine::kSolid, false);
    canvas_->DrawLine(0, 0, bar.right, 0);
    canvas_->SetTextColour(kText);
    for (const Pane& p : panes_) {
        const EventRect& r = p.rect;
        if (r.Width() <= 0) continue;
        if (!(p.definition.flags & pane_flag::kNoFrame)) {
            canvas_->SetPen(kShadow, 1, CanvasLine::kSolid, false);
            // The frame runs one pixel outside the pane at the top and left, and along right and
            // bottom.
            canvas_->DrawLine(r.left - 1, r.top - 1, r.right, r.top - 1);
            canvas_->DrawLine(r.left - 1, r.top - 1, r.left - 1, r.bottom);
            canvas_->SetPen(kWhite, 1, CanvasLine::kSolid, false);
            canvas_->DrawLine(r.left - 1, r.bottom, r.right + 1, r.bottom);
            canvas_->DrawLine(r.right, r.top - 1, r.right, r.bottom);
        }
        canvas_->FillBox(r.left, r.top, r.right, r.bottom, kBackground);
        if (p.definition.kind != 1) continue;
        // The id comes from panes_ itself, so PaneText finds the pane and the optional holds a
        // value.
        std::string text = *PaneText(p.definition.id);
        // Clipped to the pane.
        while (!text.empty() && canvas_->TextWidth(text) > r.Width() - 1) text.pop_back();
        canvas_->DrawText(r.left + 1, r.top + ascent_ - 1, text);
    }
    canvas_->EndPaint();
}

void StatusBar::OnCommand(long tag, bool, bool)
{
    if (tag == kLanguageChangedCommand) {
        LoadDefinition();
        InvalidateWindowRect(Window(), nullptr);
    }
}

// The pointer leads into panes_ and is good until LoadDefinition rebuilds that vector.
StatusBar::Pane* StatusBar::Find(std::uint16_t pane)
{
    const auto it =
        std::find_if(panes_.begin(), panes_.end(), [pane](const Pane& p) { return p.definition.id == pane; });
    return it == panes_.end() ? nullptr : &*it;
}

const StatusBar::Pane* StatusBar::Find(std::uint16_t pane) const
{
    return const_cast<StatusBar*>(this)->Find(pane);
}

void StatusBar::SetStatusPaneText(std::uint16_t pane, const std::string* text)
{
    Pane* p = Find(pane);
    if (!p) return;
    // On a pane flagged kPredefined this text is stored but not shown, as PaneText then reads the
    // selected text.
    p->definition.freeText = text ? text->substr(0, std::min(text->size(), kStatusTextLimit)) : std::string();
    InvalidateWindowRect(Window(), &p->rect);
}

void StatusBar::SelectStatusPaneText(std::uint16_t pane, std::uint16_t text)
{
    Pane* p = Find(pane);
    if (!p) return;
    const auto& texts = p->definition.texts;
    const auto it = std::find_if(texts.begin(), texts.end(), [text](const StatusPaneText& t) { return t.id == text; });
    if (it == texts.end()) return;
    // Keeps the index, not the id, so a choice carried over by LoadDefinition relies on the texts
    // keeping their order.
    p->selected = static_cast<int>(it - texts.begin());
    InvalidateWindowRect(Window(), &p->rect);
}

std::optional<std::string> StatusBar::PaneText(std::uint16_t pane) const
{
    const Pane* p = Find(pane);
    if (!p) return std::nullopt;
    if (p->definition.flags & pane_flag::kPredefined) {
        // selected starts at 255, beyond the end of a shorter list, so such a pane stays empty
        // until a text is selected.
        if (p->selected >= 0 && static_cast<std::size_t>(p->selected) < p->definition.texts.size())
            return p->definition.texts[static_cast<std::size_t>(p->selected)].text;
        return std::string();
    }
    return p->definition.freeText;
}

std::optional<EventRect> StatusBar::PaneRect(std::uint16_t pane) const
{
    const Pane* p = Find(pane);
    return p ? std::optional<EventRect>(p->rect) : std::nullopt;
}

}  // namespace quillon
