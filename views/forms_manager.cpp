// The forms manager's rows (the tree walked with its collapsed headings
// left out), columns, painting with the icon strip, search by typing, keys
// and mouse, opening a form, the button bar's lists, its own status bar
// and the idle recalculation.
#include "views/forms_manager.h"

#include "core/model/form_registry.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/menu_commands.h"
#include "core/ui/window_system.h"
#include "views/form_view.h"
#include "views/forms_manager_dialogs.h"
#include "views/navigation_tables.h"
#include "views/picture_button_bar.h"
#include "views/status_bar.h"
#include "platform/window_controls.h"

#include <algorithm>
#include <cctype>

namespace quillon {

// The list between the button bar and the status bar: its events are the
// forms manager's.
class FormsListArea final : public WindowObject {
public:
    // The reference is stored before the window is made, because events that arrive from then on
    // are passed straight to the manager. The manager's own window must already exist, as it is
    // the parent.
    FormsListArea(FormsManager& manager, EventRect rect) : manager_(manager)
    {
        CreateObjectWindow(WindowKind::Child, rect, "", manager.Window(), this);
    }
    void OnCreate() override
    {
        SetWindowPaintsItself(Window());
        KeepOwnKeys(Window());
    }
    void OnUpdate(EventRect rect) override { manager_.PaintList(rect); }
    void OnChar(int character, bool shift, bool control) override { manager_.OnChar(character, shift, control); }
    void OnMouseDown(EventPoint p, bool, bool, int) override { manager_.ListMouseDown(p, false); }
    void OnMouseDouble(EventPoint p, bool, bool, int) override { manager_.ListMouseDown(p, true); }
    // Axis 0 is the horizontal one, counted in pixels; axis 1 is the vertical one, counted in
    // rows.
    void OnHScroll(int action, int position) override { manager_.ListScroll(0, action, position); }
    void OnVScroll(int action, int position) override { manager_.ListScroll(1, action, position); }
    void OnFocus(bool gained) override { manager_.OnFocus(gained); }

private:
    FormsManager& manager_;
};

namespace {

// Hint ids of status pane 3 for the columns 0 to 4.
constexpr std::array<std::uint16_t, 5> kColumnHints = {0, 1, 3, 4, 2};
constexpr std::uint16_t kSearchPane = 0, kCodePane = 1, kFormatPane = 2, kHintPane = 3;
constexpr int kTimer = 1;
constexpr int kTreeColumn = 0, kStatusColumn = 4;
constexpr std::uint32_t kSeparatorFallback = 0x808080;
// Icon strip: 16-pixel cells; row 0 plain, 16 selected.
constexpr int kExpandIcon = 0, kCollapseIcon = 16;
// Pixels of this colour in the strip are its background. LoadIcons replaces them with the list's
// colours, once for the plain row and once for the selected one.
constexpr std::uint32_t kKeyColour = 0xFF00FF;
// Question 12's buttons: New, Open, Cancel (texts 900/85, 900/86, 900/2).
constexpr int kNewCaption = 85, kOpenCaption = 86, kCancelCaption = 2;

// The table keeps blue in the high byte while the canvas takes red there, so the outer bytes
// change places: 0xFF8040 becomes 0x4080FF.
std::uint32_t FromColourTable(int index, std::uint32_t fallback)
{
    // The default lies outside the 24 bits of a colour, so a missing entry can be told from black,
    // which is 0.
    const std::uint32_t bgr = ProgramColour(index, 0xFF000000u);
    if (bgr == 0xFF000000u) return fallback;
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

FormsManager* Make(ApplicationObject& application, FrameHost& frame)
{
    return FormsManager::Create(application, frame);
}

}  // namespace

// Turns one print format entry into the places of its icons. Apart from the copies digit, the
// numbers are pixel offsets into the icon strip, in steps of 16.
RowStatusIcons StatusIconsOf(const PrintFormatEntry& e)
{
    RowStatusIcons icons;
    // Choice 2 makes the form apply whatever was computed, while choice 1 leaves it to the
    // computed default. The two cases get different icons.
    const bool applies = e.applicableChoice == 2 || (e.applicableChoice == 1 && e.computedDefault != 0);
    if (applies) icons.applies = e.applicableChoice == 2 ? 48 : 32;
    if (e.printChoice == 1) icons.print = 80;
    if (e.printChoice == 2) icons.print = 64;
    // There is room for one character, so only the last digit is shown: 12 copies appear as 2.
    icons.copies = static_cast<char>('0' + e.copies % 10);
    // Each output is a single bit and its index picks the icon: output 4 is at index 2 and gives
    // 96 + 32 = 128. A value that is not in the table leaves the field at its default.
    constexpr std::array<std::uint8_t, 5> kOutputs = {1, 2, 4, 8, 16};
    for (std::size_t i = 0; i < kOutputs.size(); ++i)
        if (e.chosenOutput == kOutputs[i]) icons.output = 96 + 16 * static_cast<int>(i);
    // The form is marked as printing when it has copies and is either forced by print choice 2 or,
    // with choice 0, applies. Print choice 1 keeps the mark away even from a form that applies.
    if (e.copies != 0 && (e.printChoice == 2 || (e.printChoice == 0 && applies))) icons.willPrint = 176;
    return icons;
}

// Tests whether the text begins with the search, ignoring case and skipping hyphens and blanks of
// the text: "AB-12 C" matches "ab12c". An empty search matches every text, and a search longer
// than the text fails at the last line.
bool MatchesSearch(const std::string& text, const std::string& search)
{
    std::size_t s = 0;
    for (const char c : text) {
        if (s == search.size()) break;
        if (c == '-' || c == ' ') continue;
        // Only the letters a to z are raised; any other byte has to be equal as it stands.
        const auto up = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
        if (up(c) != up(search[s])) return false;
        ++s;
    }
    return s == search.size();
}

FormsManager::FormsManager(ApplicationObject& application, FrameHost& frame)
    : application_(application), frame_(frame), lists_(ProgramFormLists())
{}

FormsManager::~FormsManager() = default;

// Returns null when the window cannot be made, and then deletes the manager itself. Otherwise the
// caller receives the raw pointer to the living object.
FormsManager* FormsManager::Create(ApplicationObject& application, FrameHost& frame)
{
    auto* manager = new FormsManager(application, frame);
    if (!CreateObjectWindow(WindowKind::Document, {0, 0, 470, 560}, UiText(200, 2), nullptr, manager)) {
        delete manager;
        return nullptr;
    }
    return manager;
}

// The order matters: the bars come before the list, whose top is the button bar's height, and the
// form lists are loaded before rows and widths are worked out from them. LayOut needs all of
// these.
void FormsManager::OnCreate()
{
    canvas_ = MakeWindowCanvas(Window());
    if (canvas_) {
        canvas_->SelectFont(canvas_->CreateFont({"helvetica", 10, true}));
        ascent_ = canvas_->FontAscent();
        // At least 8 pixels, so a font with odd metrics cannot give a row height of zero.
        rowHeight_ = std::max(ascent_ + canvas_->FontDescent(), 8);
        zeroWidth_ = canvas_->TextWidth("0");
        SetCharMetrics(zeroWidth_, rowHeight_);
    }
    SetObjectTitle(UiText(200, 2));
    LoadHints();
    frame_.SetStatusPaneText(kPaneMessages, hints_[2]);
    buttonBar_ = new PictureButtonBar(Window());
    statusBar_ = new StatusBar(Window(), kFormsManagerStatusBar);
    // The size is provisional; LayOut gives the list its real place once the rows and widths are
    // known.
    list_ = new FormsListArea(*this, {0, buttonBar_->Height(), 100, 100});
    // A failure is reported and the window is still built, with whatever the lists hold.
    if (const std::string problem = LoadFormLists(); !problem.empty()) ShowError(23, problem);
    LoadFormsManagerDisplay();
    selColumn_ = 1;
    selRow_ = 0;
    statusBar_->SelectStatusPaneText(kHintPane, kColumnHints[1]);
    selection_ = 0x0000FF;
    background_ = FromColourTable(4, 0xFFFFFF);
    foreground_ = FromColourTable(5, kSeparatorFallback);
    LoadIcons();
    BuildVisibleRows();
    ComputeWidths();
    GetWindowSystem()->StartTimer(Window(), kTimer, 1000);
    LayOut();
    // Set last, because RecalculateWhenIdle does nothing until then, even though the timer is
    // already running.
    ready_ = true;
}

// The order is fixed by SetFrameHint: 0 for the text columns, 1 for the status column, 2 for the
// tree.
void FormsManager::LoadHints()
{
    hints_ = {UiText(1000, 2), UiText(1000, 0), UiText(1000, 1)};
}

// The strip is loaded afresh on each call. Replacing the key colour uses it up, so a picture
// already coloured could not take new colours.
void FormsManager::LoadIcons()
{
    const auto bmp = LoadResourceBitmap(kIconStripBitmap);
    icons_ = bmp ? MakeCanvasPicture(*bmp) : nullptr;
    if (!icons_) {
        ShowFatalError(20);
        return;
    }
    // Pixel rows 0 to 15 hold the plain icons and 16 to 31 the selected ones, so each half gets
    // the background it will be drawn on.
    icons_->ReplaceColour(kKeyColour, background_, 0, 16);
    icons_->ReplaceColour(kKeyColour, selection_, 16, 32);
}

// Fills visible_ with indexes into the tree, so a row number on the screen is not a tree index;
// RowEntry translates between them. It has to run again after each change of the tree or of an
// expanded flag.
void FormsManager::BuildVisibleRows()
{
    visible_.clear();
    const auto& tree = lists_.tree;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        visible_.push_back(i);
        // Passes over everything deeper than a collapsed entry. With levels 0, 1, 2, 1, 0 and the
        // first collapsed, only entries 0 and 4 become rows. Entries inside keep their own
        // expanded flags for when the heading is opened again.
        if (!tree[i].expanded) {
            const std::uint8_t level = tree[i].level;
            while (i + 1 < tree.size() && tree[i + 1].level > level) ++i;
        }
    }
    // The list may have become shorter, so the selection is drawn back to the last row. An empty
    // list leaves it at 0, which is why other methods still compare it with the size.
    if (selRow_ >= visible_.size()) selRow_ = visible_.empty() ? 0 : visible_.size() - 1;
    if (topRow_ >= visible_.size()) topRow_ = 0;
}

// Measures the whole tree, collapsed entries included, so opening a heading does not shift the
// columns.
void FormsManager::ComputeWidths()
{
    if (!canvas_) return;
    int number = 0, label = 0, title = 0;
    for (const FormListEntry& e : lists_.tree) {
        number = std::max(number, canvas_->TextWidth(e.number));
        label = std::max(label, canvas_->TextWidth(e.label));
        title = std::max(title, canvas_->TextWidth(e.title));
    }
    // Rounds up to a multiple of 8 and adds 1, the pixel by which the text is indented: 50 becomes
    // 57.
    const auto round = [](int w) { return (w + 7) / 8 * 8 + 1; };
    // The tree column has room for icons at levels 0 to 2, at 16 pixels a level. The status column
    // holds five cells of 16 pixels.
    widths_ = {48, round(number), round(label), round(title), 80};
}

// The tree and the number column cannot be hidden. Columns 2 to 4 use elements 0 to 2 of display_,
// so a negative index is never formed.
bool FormsManager::ColumnShown(int column) const
{
    return column <= 1 || display_[static_cast<std::size_t>(column - 2)];
}

// Adds up the shown columns to the left, in list coordinates; callers subtract hOffset_ to get
// window coordinates. Column 5 does not exist, but asking for it gives the full width, which the
// scrolling code uses.
int FormsManager::ColumnLeft(int column) const
{
    int x = 0;
    for (int c = 0; c < column; ++c)
        if (ColumnShown(c)) x += widths_[static_cast<std::size_t>(c)] + gap_;
    return x;
}

// Does no range check: the row must be below visible_.size().
const FormListEntry& FormsManager::RowEntry(std::size_t row) const
{
    return lists_.tree[visible_[row]];
}

std::optional<int> FormsManager::SelectedForm() const
{
    if (selRow_ >= visible_.size()) return std::nullopt;
    const int form = RowEntry(selRow_).form;
    if (form == kHeadingForm || form == kNotOpenableForm) return std::nullopt;
    return form;
}

WindowHandle FormsManager::ListWindow() const
{
    return list_ ? list_->Window() : nullptr;
}

// Null when no document is active and also when the active one is not a return, so callers test
// the result even after finding an active document.
ReturnDocument* FormsManager::ActiveReturn() const
{
    auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(application_.GetActiveDocument());
    return adapter ? &adapter->Document() : nullptr;
}

void FormsManager::LayOut()
{
    // A size event can come before OnCreate has made the list. The list is created after both
    // bars, so this one test covers them too.
    if (!list_) return;
    const EventRect client = WindowClientRect(Window());
    buttonBar_->FollowParent();
    statusBar_->DockStatusBar();
    // The lower edge is held at or below the upper one, which matters when the window is too low
    // to fit both bars.
    list_->MoveObjectWindow(
        {0, buttonBar_->Height(), client.right, std::max(buttonBar_->Height(), client.bottom - statusBar_->Height())});
    UpdateScrollBars();
    ScrollRowIntoView(selRow_);
    InvalidateWindowRect(ListWindow(), nullptr);
}

std::size_t FormsManager::PageRows() const
{
    const EventRect area = WindowClientRect(ListWindow());
    // Counts whole rows only: 205 pixels at 16 a row give 12. The result is at least 1, so paging
    // always moves, and a row height of 0 is kept from dividing.
    return static_cast<std::size_t>(std::max(1, area.Height() / std::max(rowHeight_, 1)));
}

void FormsManager::UpdateScrollBars()
{
    if (!ListWindow()) return;
    const EventRect area = WindowClientRect(ListWindow());
    SetWindowScrollBar(ListWindow(), 0, ColumnLeft(5), area.Width(), hOffset_);
    SetWindowScrollBar(ListWindow(), 1, static_cast<int>(visible_.size()), static_cast<int>(PageRows()),
                       static_cast<int>(topRow_));
}

// Moves the top row only as far as needed. With the top at 5 and 10 rows on a page, row 15 makes 6
// the new top, while row 9 changes nothing.
void FormsManager::ScrollRowIntoView(std::size_t row)
{
    const std::size_t page = PageRows();
    if (row < topRow_)
        topRow_ = row;
    else if (row >= topRow_ + page)
        topRow_ = row + 1 - page;
    UpdateScrollBars();
}

void FormsManager::OnSize(int, int)
{
    LayOut();
}

void FormsManager::PaintList(EventRect bounds)
{
    WindowHandle list = ListWindow();
    if (!list) return;
    if (!listCanvas_) {
        listCanvas_ = MakeWindowCanvas(list);
        if (!listCanvas_) return;
        // This must be the font that OnCreate measured with, or the widths, the ascent and the row
        // height would not fit the text drawn here.
        listCanvas_->SelectFont(listCanvas_->CreateFont({"helvetica", 10, true}));
    }
    ScreenCanvas* canvas = listCanvas_.get();
    if (!canvas->BeginPaint()) return;
    const EventRect area = WindowClientRect(list);
    // Rows and columns outside the part being painted are left out.
    const auto painted = [&bounds, this](int column) {
        // A column counts as painted when any part of it lies between the left and right edges of
        // the bounds, after scrolling.
        const int x = ColumnLeft(column) - hOffset_;
        return x < bounds.right && x + widths_[static_cast<std::size_t>(column)] > bounds.left;
    };
    canvas->FillBox(bounds.left, bounds.top, bounds.right, bounds.bottom, background_);
    canvas->SetPen(foreground_, 1, CanvasLine::kSolid, false);
    // Draws a line one pixel before each shown column, and at 5 the one that closes the last
    // column. A hidden column has no width, so its line would only fall on that of the next one.
    for (int c = 1; c <= 5; ++c) {
        if (c < 5 && !ColumnShown(c)) continue;
        const int x = ColumnLeft(c) - 1 - hOffset_;
        canvas->DrawLine(x, 0, x, area.bottom);
    }

    // Starts at the first row touched by the bounds: a top edge at 40 with rows of 16 pixels skips
    // two rows.
    const std::size_t firstRow = topRow_ + static_cast<std::size_t>(std::max(0, bounds.top) / std::max(rowHeight_, 1));
    for (std::size_t row = firstRow; row < visible_.size(); ++row) {
        const int y = static_cast<int>(row - topRow_) * rowHeight_;
        if (y >= std::min(area.bottom, bounds.bottom)) break;
        const std::size_t index = visible_[row];
        const FormListEntry& e = lists_.tree[index];
        const bool selectedRow = row == selRow_;
        // Column 0: the tree.
        if (painted(0)) {
            const int x0 = ColumnLeft(0) - hOffset_;
            const bool sel0 = selectedRow && selColumn_ == 0;
            if (sel0) canvas->FillBox(x0, y, x0 + widths_[0], y + rowHeight_, selection_);
            // The lower half of the strip was coloured for a selected cell, so the icon blends
            // into the box just filled.
            const int iconY = sel0 ? 16 : 0;
            if (HasChildren(lists_.tree, index)) {
                if (icons_)
                    canvas->DrawPicture(*icons_, e.expanded ? kCollapseIcon : kExpandIcon, iconY, 16, 16,
                                        x0 + 16 * e.level, y + (rowHeight_ - 16) / 2);
            } else if (e.level > 0) {
                // Looks only at the next entry of the tree. If it has the same level, the
                // connecting line runs through the full row to meet it; otherwise the line stops
                // at half height, as for a last child.
                const bool middle = index + 1 < lists_.tree.size() && lists_.tree[index + 1].level == e.level;
                // The line stands under the middle of the parent's icon, one level to the left:
                // for level 2 it is drawn at x0 + 16 + 7.
                const int bx = x0 + 16 * (e.level - 1);
                canvas->SetPen(0x000000, 1, CanvasLine::kSolid, false);
                canvas->DrawLine(bx + 7, y, bx + 7, middle ? y + rowHeight_ : y + rowHeight_ / 2);
                canvas->DrawLine(bx + 7, y + rowHeight_ / 2, bx + 12, y + rowHeight_ / 2);
            }
        }
        // Columns 1 to 3: the texts.
        const std::array<const std::string*, 3> texts = {&e.number, &e.label, &e.title};
        for (int c = 1; c <= 3; ++c) {
            if (!ColumnShown(c) || !painted(c)) continue;
            const int x = ColumnLeft(c) - hOffset_;
            const bool sel = selectedRow && selColumn_ == c;
            if (sel) canvas->FillBox(x, y, x + widths_[static_cast<std::size_t>(c)], y + rowHeight_, selection_);
            canvas->SetTextColour(sel ? 0xFFFFFF : 0x000000);
            canvas->DrawText(x + 1, y + ascent_, *texts[static_cast<std::size_t>(c - 1)]);
        }
        if (ColumnShown(kStatusColumn) && painted(kStatusColumn)) {
            const int x = ColumnLeft(kStatusColumn) - hOffset_;
            const bool sel = selectedRow && selColumn_ == kStatusColumn;
            if (sel) canvas->FillBox(x, y, x + widths_[4], y + rowHeight_, selection_);
            PaintRowStatus(*canvas, e, x, y, sel);
        }
    }
    canvas->EndPaint();
}

// Draws nothing for headings, for forms that cannot be opened, without an active return, or when
// the form is not available. The cell then shows just its background.
void FormsManager::PaintRowStatus(ScreenCanvas& canvas, const FormListEntry& entry, int x, int y, bool selected)
{
    ReturnDocument* document = ActiveReturn();
    if (!document || entry.form == kHeadingForm || entry.form == kNotOpenableForm) return;
    const PrintFormatTable* table = document->printFormatTable(document->currentSide());
    // The table is indexed by form number and may be shorter than the list. A negative number
    // turns into a huge one in the cast and is refused by the same test.
    if (!table || static_cast<std::size_t>(entry.form) >= table->size()) return;
    const PrintFormatEntry& e = (*table)[static_cast<std::size_t>(entry.form)];
    if (e.copies == kFormNotAvailable) return;
    const RowStatusIcons icons = StatusIconsOf(e);
    const int iconY = selected ? 16 : 0;
    const int top = y + (rowHeight_ - 16) / 2;
    // The -1 keeps the third cell free of an icon. The copies digit is written there instead, at x
    // + 36, which is inside the cell from 32 to 48.
    const std::array<int, 5> cells = {icons.applies, icons.print, -1, icons.output, icons.willPrint};
    for (int i = 0; i < 5; ++i) {
        if (cells[static_cast<std::size_t>(i)] >= 0 && icons_)
            canvas.DrawPicture(*icons_, cells[static_cast<std::size_t>(i)], iconY, 16, 16, x + 16 * i, top);
    }
    canvas.SetTextColour(selected ? 0xFFFFFF : 0x000000);
    canvas.DrawText(x + 32 + 4, y + ascent_, std::string(1, icons.copies));
}

void FormsManager::RepaintSelectedStatus()
{
    InvalidateWindowRect(ListWindow(), nullptr);
}

void FormsManager::RedrawFormsManager()
{
    // Only the status column shows the active return; without it the whole
    // list is repainted.
    if (!ColumnShown(kStatusColumn)) {
        InvalidateWindowRect(ListWindow(), nullptr);
        UpdateWindowNow(ListWindow());
        return;
    }
    const int left = ColumnLeft(kStatusColumn) - hOffset_;
    // Limits the repaint to the status column over the full height of the list; PaintList then
    // leaves out the columns outside this strip.
    const EventRect column{left, 0, left + widths_[kStatusColumn], WindowClientRect(ListWindow()).bottom};
    UpdateWindowNow(ListWindow(), &column);
}

// Walks past hidden columns: with column 2 hidden, a step of 1 from column 1 gives 3. When none is
// left in that direction the same column comes back, so the selection stops at the edge.
int FormsManager::NextShownColumn(int column, int step) const
{
    for (int c = column + step; c >= 0 && c <= 4; c += step)
        if (ColumnShown(c)) return c;
    return column;
}

// Keys, mouse and search all select through here, which keeps scroll position, status panes and
// properties dialog in step with the selection. A row past the end is drawn back to the last one,
// and the panes are rewritten only when their part has changed.
void FormsManager::SelectCell(std::size_t row, int column)
{
    if (visible_.empty()) return;
    row = std::min(row, visible_.size() - 1);
    const bool rowChanged = row != selRow_;
    const bool columnChanged = column != selColumn_;
    selRow_ = row;
    selColumn_ = column;
    ScrollRowIntoView(row);
    InvalidateWindowRect(ListWindow(), nullptr);
    if (rowChanged) {
        // The pane names the form as the preparer knows it, by its label,
        // never by its internal code.
        const int form = RowEntry(row).form;
        const std::string label = form == kHeadingForm || form == kNotOpenableForm ? std::string() : GetFormLabel(form);
        statusBar_->SetStatusPaneText(kCodePane, &label);
    }
    if (columnChanged) {
        statusBar_->SelectStatusPaneText(kHintPane, kColumnHints[static_cast<std::size_t>(column)]);
        SetFrameHint();
    }
    // An open properties dialog is refreshed so that it follows the selected form.
    if (properties_ && propertiesOpen_) properties_->Refresh();
}

void FormsManager::SetFrameHint()
{
    frame_.SetStatusPaneText(kPaneMessages, selColumn_ == kStatusColumn ? hints_[1]
                                            : selColumn_ == kTreeColumn ? hints_[2]
                                                                        : hints_[0]);
}

void FormsManager::Search()
{
    // The selected column first; when none of its rows matches, the other
    // shown columns of numbers, labels and titles, so that a form is found
    // by whichever of them the preparer types.
    std::vector<int> columns{selColumn_};
    for (int column = 1; column <= 3; ++column)
        if (column != selColumn_ && ColumnShown(column)) columns.push_back(column);
    // The columns form the outer loop, so a match far down in the selected column wins over an
    // earlier row that matches in another column.
    for (const int column : columns) {
        for (std::size_t row = 0; row < visible_.size(); ++row) {
            const FormListEntry& e = RowEntry(row);
            const std::string& text = column == 1 ? e.number : column == 2 ? e.label : e.title;
            if (MatchesSearch(text, search_)) {
                // Puts the match at the top of the list. As the row is then already in view, the
                // scrolling in SelectCell leaves it there.
                topRow_ = row;
                SelectCell(row, column);
                topRow_ = row;
                UpdateScrollBars();
                InvalidateWindowRect(ListWindow(), nullptr);
                return;
            }
        }
    }
    // Nothing matched, so the last character is taken back: if no form begins with "T9", the
    // search returns to "T". The selection has not moved.
    if (!search_.empty()) search_.pop_back();
}

// Keys are either part of a search or commands. Search keys are handled first and return;
// everything else clears the search before it is looked at as a command.
void FormsManager::OnChar(int character, bool shift, bool control)
{
    const bool searchColumn = selColumn_ >= 1 && selColumn_ <= 3;
    // Accepts visible ASCII characters up to the length limit, and backspace, which is 8. Hyphens
    // are kept out because MatchesSearch skips them in the texts and a typed one could never
    // match.
    const bool searchKey =
        !control &&
        ((character >= 33 && character <= 126 && character != '-' && static_cast<int>(search_.size()) < kSearchLimit) ||
         character == 8);
    if (searchKey) {
        // The tree and status columns have no text to search, so there the key is swallowed.
        if (!searchColumn) return;
        if (character == 8) {
            if (!search_.empty()) search_.pop_back();
        } else {
            search_ += static_cast<char>(character);
        }
        Search();
        statusBar_->SetStatusPaneText(kSearchPane, &search_);
        return;
    }
    search_.clear();
    statusBar_->SetStatusPaneText(kSearchPane, &search_);
    if (visible_.empty()) return;
    // The last row is reachable by keys like every other row.
    const std::size_t last = visible_.size() - 1;
    switch (character) {
        case kKeyLeft:
            if (control)
                hOffset_ = std::max(0, hOffset_ - 16), LayOut();
            else
                SelectCell(selRow_, NextShownColumn(selColumn_, -1));
            break;
        // The right limit is the width of the columns less that of the window, or 0 when
        // everything fits, so the list cannot be scrolled past its last column.
        case kKeyRight:
            if (control)
                hOffset_ = std::min(std::max(0, ColumnLeft(5) - WindowClientRect(ListWindow()).Width()), hOffset_ + 16),
                LayOut();
            else
                SelectCell(selRow_, NextShownColumn(selColumn_, 1));
            break;
        case 9:
            SelectCell(selRow_, NextShownColumn(selColumn_, shift ? -1 : 1));
            break;
        case kKeyUp:
            if (selRow_ > 0) SelectCell(selRow_ - 1, selColumn_);
            break;
        case kKeyDown:
            if (selRow_ < last) SelectCell(selRow_ + 1, selColumn_);
            break;
        // Top row and selection move by the same page, which keeps the selected row at its height
        // on the screen: top 20 and row 25 with a page of 10 become 10 and 15. Near the start both
        // stop at 0.
        case kKeyPageUp: {
            const std::size_t page = PageRows();
            topRow_ = topRow_ > page ? topRow_ - page : 0;
            SelectCell(selRow_ > page ? selRow_ - page : 0, selColumn_);
            break;
        }
        case kKeyPageDown: {
            const std::size_t page = PageRows();
            topRow_ = std::min(topRow_ + page, last);
            SelectCell(std::min(selRow_ + page, last), selColumn_);
            break;
        }
        case kKeyHome:
            topRow_ = 0;
            SelectCell(0, selColumn_);
            break;
        case kKeyEnd:
            SelectCell(last, selColumn_);
            break;
        case 13:
            ActivateSelection();
            break;
        default:
            break;
    }
}

// The selected column decides what Enter or a double click does: the tree column opens or closes a
// heading, the status column shows the properties, and the others open the form.
void FormsManager::ActivateSelection()
{
    if (selRow_ >= visible_.size()) return;
    const std::size_t index = visible_[selRow_];
    if (selColumn_ == kTreeColumn) {
        if (!HasChildren(lists_.tree, index)) return;
        // The flag is changed in the tree, not in the rows, so the rows must be built again. Only
        // rows below this one come or go, so the selection stays on the same entry.
        lists_.tree[index].expanded = !lists_.tree[index].expanded;
        BuildVisibleRows();
        LayOut();
        return;
    }
    if (selColumn_ == kStatusColumn) {
        ShowPropertiesDialog();
        return;
    }
    OpenFormFromManager(lists_.tree[index].form);
}

void FormsManager::OpenFormFromManager(int form)
{
    if (form == kNotOpenableForm) {
        ShowInformation(34);
        return;
    }
    if (form == kHeadingForm) return;
    if (!application_.GetActiveDocument()) {
        const int answer = AskQuestion(12, kNewCaption, kOpenCaption, kCancelCaption, MessageIcon::Question, 3);
        if (answer == kNewCaption)
            application_.DoMenuCommand(commands::kFileNew, false, false);
        else if (answer == kOpenCaption)
            application_.DoMenuCommand(commands::kFileOpen, false, false);
        // Asked again because the New or Open command may have ended without a document, and the
        // Cancel answer runs no command at all.
        if (!application_.GetActiveDocument()) return;
    }
    ReturnDocument* document = ActiveReturn();
    if (!document) return;
    Location location{0, 0, 0, -1};
    const auto side = static_cast<std::int16_t>(document->currentSide());
    // Fills in the location for the form on the current side. Any result but 1 means that there is
    // nothing to open.
    if (FormOpenLocation(location, document->position(), side, static_cast<std::uint16_t>(form)) != 1) return;
    // The message carries a pointer to a local variable, so it has to be dealt with before this
    // call returns.
    application_.SendToActiveDocument(kMsgOpenFormView, &location);
}

// Adds the scroll offset to get from window to list coordinates, then looks for a shown column
// under the point. A click in the gap between columns, right of the last one or below the last row
// selects nothing.
void FormsManager::ListMouseDown(EventPoint point, bool dbl)
{
    const int x = point.x + hOffset_;
    int column = -1;
    for (int c = 0; c <= 4; ++c) {
        if (!ColumnShown(c)) continue;
        const int left = ColumnLeft(c);
        if (x >= left && x < left + widths_[static_cast<std::size_t>(c)]) column = c;
    }
    const std::size_t row = topRow_ + static_cast<std::size_t>(std::max(point.y, 0) / std::max(rowHeight_, 1));
    if (column < 0 || row >= visible_.size()) return;
    SelectCell(row, column);
    if (dbl) ActivateSelection();
}

// Actions 1 and 2 move one step back or forward, 3 and 4 a page; any other action takes the given
// position. Vertical steps are rows, horizontal ones 16 pixels, or 160 for a page.
void FormsManager::ListScroll(int axis, int action, int position)
{
    const std::size_t page = PageRows();
    if (axis == 1) {
        const std::size_t last = visible_.empty() ? 0 : visible_.size() - 1;
        switch (action) {
            case 1:
                topRow_ = topRow_ > 0 ? topRow_ - 1 : 0;
                break;
            case 2:
                topRow_ = std::min(topRow_ + 1, last);
                break;
            case 3:
                topRow_ = topRow_ > page ? topRow_ - page : 0;
                break;
            case 4:
                topRow_ = std::min(topRow_ + page, last);
                break;
            default:
                topRow_ = std::min(static_cast<std::size_t>(std::max(position, 0)), last);
                break;
        }
        // The selected row follows the scroll.
        if (selRow_ < topRow_) selRow_ = topRow_;
        // Draws the selection up to the last row in view. PageRows gives at least 1, so the
        // subtraction cannot fall below topRow_.
        if (selRow_ >= topRow_ + page) selRow_ = std::min(topRow_ + page - 1, last);
    } else {
        const int width = std::max(0, ColumnLeft(5) - WindowClientRect(ListWindow()).Width());
        hOffset_ = std::clamp(action == 1   ? hOffset_ - 16
                              : action == 2 ? hOffset_ + 16
                              : action == 3 ? hOffset_ - 160
                              : action == 4 ? hOffset_ + 160
                                            : position,
                              0, width);
    }
    UpdateScrollBars();
    InvalidateWindowRect(ListWindow(), nullptr);
}

void FormsManager::OnControl(int id, long information)
{
    switch (id) {
        case kReturnList: {
            const std::vector<std::string> names = DropDownLines(buttonBar_->Window(), kReturnList);
            if (information < 0 || static_cast<std::size_t>(information) >= names.size()) return;
            for (std::size_t i = 0; i < application_.CountDocuments(); ++i) {
                AppDocument* d = application_.DocumentAt(i);
                // The chosen line is matched by file name, and the first document with that name
                // becomes the active one.
                if (d && d->TaxpayerFileName() == names[static_cast<std::size_t>(information)]) {
                    application_.SetActiveDocument(d);
                    break;
                }
            }
            RedrawFormsManager();
            return;
        }
        case kSideList:
            if (AppDocument* d = application_.GetActiveDocument()) {
                d->SelectSide(static_cast<int>(information));
                // Calls the handler directly to bring the title, the side list and the format name
                // in line with the new side before the repaint.
                OnUser(410, 0);
                OnUser(420, 0);
                RedrawFormsManager();
            }
            return;
        case kPropertiesButton:
            ShowPropertiesDialog();
            return;
        default:
            return;
    }
}

// Refreshes the parts that depend on the open returns: 400 the list of returns, 410 the sides and
// the window title, 420 the print format name. Without an active return the last two show empty
// values.
void FormsManager::OnUser(int number, long)
{
    ReturnDocument* document = ActiveReturn();
    AppDocument* active = application_.GetActiveDocument();
    switch (number) {
        case 400: {
            std::vector<std::string> names;
            int selected = -1;
            for (std::size_t i = 0; i < application_.CountDocuments(); ++i) {
                AppDocument* d = application_.DocumentAt(i);
                if (d == active) selected = static_cast<int>(i);
                // A missing document still adds an empty line, because the selected line is a
                // document index and the two have to agree.
                names.push_back(d ? d->TaxpayerFileName() : std::string());
            }
            SetDropDownLines(buttonBar_->Window(), kReturnList, names);
            SelectDropDownLine(buttonBar_->Window(), kReturnList, selected);
            return;
        }
        case 410: {
            std::vector<std::string> sides;
            std::string title = UiText(200, 2);
            if (document) {
                sides.push_back(document->GetSideTitle(0));
                if (document->HasSpouse()) sides.push_back(document->GetSideTitle(1));
                const int side = document->currentSide();
                title += " - " + document->GetClientFileName(side) + " - " + document->GetSideTitle(side);
            }
            SetDropDownLines(buttonBar_->Window(), kSideList, sides);
            SelectDropDownLine(buttonBar_->Window(), kSideList, document ? document->currentSide() : -1);
            SetObjectTitle(title);
            return;
        }
        case 420: {
            std::string name;
            if (document) {
                name = document->GetPrintFormatFileName(document->currentSide());
                // Cuts the name at its first dot, so "LIST.ABC" is shown as "LIST". Without a dot,
                // find gives npos and the whole name stays.
                name = name.substr(0, name.find('.'));
            }
            statusBar_->SetStatusPaneText(kFormatPane, &name);
            return;
        }
        default:
            return;
    }
}

void FormsManager::OnCommand(long tag, bool, bool)
{
    switch (tag) {
        case commands::kFormsFormsManager:
            FocusFormsManager();
            return;
        case commands::kOptionsDisplayOptions: {
            FormsManagerDisplayDialog dialog(*this);
            dialog.Run();
            return;
        }
        case commands::kOptionsFormProperties:
            ShowPropertiesDialog();
            return;
        case commands::kHelpFormHelp:
            application_.Services().ShowHelp(ProgramUsesFrench(), 350);
            return;
        case kLanguageChangedCommand:
            // Texts are loaded first, as rows and widths are worked out from them; new labels may
            // need wider columns, so LayOut comes last.
            if (const std::string problem = LoadFormLists(); !problem.empty()) ShowError(23, problem);
            LoadHints();
            BuildVisibleRows();
            ComputeWidths();
            OnUser(410, 0);
            // The message pane belongs to the frame, so it is rewritten only while the manager has
            // the focus.
            if (ManagerHasFocus()) SetFrameHint();
            LayOut();
            return;
        case kColoursChangedCommand:
            selection_ = 0x0000FF;
            background_ = FromColourTable(4, 0xFFFFFF);
            foreground_ = FromColourTable(5, kSeparatorFallback);
            // The icons carry the list's colours in their pixels, so they are loaded again once
            // the new colours are set.
            LoadIcons();
            RedrawFormsManager();
            return;
        case kEnableWindowCommand:
            ShowObjectWindow(true);
            return;
        default:
            return;
    }
}

void FormsManager::OnFocus(bool gained)
{
    if (gained) SetFrameHint();
    WindowObject::OnFocus(gained);
}

bool FormsManager::ManagerHasFocus() const
{
    WindowSystem* system = GetWindowSystem();
    if (!system) return false;
    const WindowHandle focus = system->FocusedWindow();
    return focus && (focus == Window() || focus == ListWindow());
}

void FormsManager::FocusFormsManager()
{
    if (ListWindow()) GetWindowSystem()->FocusWindow(ListWindow());
}

void FormsManager::SetManagerShown(bool shown)
{
    // The idle recalculation depends on ready_ as well, so a hidden manager does not start one.
    ready_ = shown;
    if (WindowSystem* system = GetWindowSystem(); system && Window()) system->ShowWindow(Window(), shown);
}

void FormsManager::OnTimer(int id)
{
    if (id == kTimer) RecalculateWhenIdle();
}

// Runs on each timer tick and recalculates once the idle count exceeds 1, automatic calculation is
// on and the services allow it. The tick is counted first, even when nothing else is done.
void FormsManager::RecalculateWhenIdle()
{
    CountIdleTick();
    AppDocument* active = application_.GetActiveDocument();
    if (!ready_ || !active || IdleCounter() <= 1 || !application_.AutomaticCalculation() ||
        !application_.Services().IdleRecalcAllowed())
        return;
    // A return with nothing pending is left alone. An active document that is not a return has no
    // such state to ask and gets the message regardless.
    if (ReturnDocument* document = ActiveReturn(); document && !document->IsRecalculationPending()) return;
    active->DocumentMessage(kDocMsgRecalculate, nullptr);
    // Starts the count anew, so the next recalculation has to wait for idle ticks again.
    SetIdleCounter(0);
}

void FormsManager::SetDisplay(bool title, bool description, bool applicFormat)
{
    display_ = {title, description, applicFormat};
    // The selection may not stay in a column that has just been hidden; column 1 is always shown.
    if (!ColumnShown(selColumn_)) selColumn_ = 1;
    LayOut();
}

void FormsManager::LoadFormsManagerDisplay()
{
    const std::array<IniKey, 3> keys = {IniKey::Title, IniKey::Description, IniKey::ApplicFormat};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        long value = 0;
        // A setting that cannot be read counts as off. The keys stand in the order of display_,
        // and SaveFormsManagerDisplay must use the same order.
        display_[i] = IniGetInt(MakeSetting(IniSection::FormsManager, keys[i]), value) && value != 0;
    }
}

void FormsManager::SaveFormsManagerDisplay()
{
    const std::array<IniKey, 3> keys = {IniKey::Title, IniKey::Description, IniKey::ApplicFormat};
    for (std::size_t i = 0; i < keys.size(); ++i)
        (void)IniPutInt(MakeSetting(IniSection::FormsManager, keys[i]), display_[i] ? 1 : 0);
}

// Keeps to one dialog: while it is open it is only brought to the front. Otherwise a new one
// replaces the object left from the last time, and propertiesOpen_ records whether it could be
// shown.
void FormsManager::ShowPropertiesDialog()
{
    if (properties_ && propertiesOpen_) {
        properties_->BringToFront();
        return;
    }
    properties_ = std::make_unique<FormPropertiesDialog>(*this);
    propertiesOpen_ = properties_->Show();
}

// Clears only the flag. The closed dialog object stays in properties_ until the next one replaces
// it, so code must test both before using it.
void FormsManager::PropertiesDialogClosed()
{
    propertiesOpen_ = false;
}

void InstallFormsManager()
{
    SetFormsManagerMaker(
        [](ApplicationObject& application, FrameHost& frame) -> FormsManagerPort* { return Make(application, frame); });
}

}  // namespace quillon
