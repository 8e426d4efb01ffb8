// The form view: building the screen fields from the layout, painting,
// caret moves by keys and mouse, scrolling by lines and columns, the commit
// road with its form routine, and the view's title, focus and menus.
#include "views/form_view.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/cells/popup_choices.h"
#include "core/document/engine_hooks.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/settings/resource_files.h"
#include "core/ui/menu_commands.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/window_system.h"
#include "printing/layout/layout_lines.h"
#include "printing/layout/layout_renderer.h"
#include "views/navigation_tables.h"
#include "views/popup_dialog.h"

#include <algorithm>
#include <functional>
#include <cstring>

namespace quillon {

namespace {

// The user event a committed change posts: the recalculation runs once
// the typing has come to rest.
constexpr int kRecalculateEvent = 9101;

// The page's margin in layout units: where its top left corner is drawn at
// scroll position 0.
constexpr std::int16_t kPageLeft = 6, kPageTop = 7;

// Walks the global list of objects and gives the first one that is an ApplicationObject. Programs
// that run without an application get null, so callers test the result before using it.
ApplicationObject* TheApplication()
{
    for (ObjectBase* object = ObjectBase::FirstObject(); object; object = object->NextObject()) {
        if (auto* application = dynamic_cast<ApplicationObject*>(object)) return application;
    }
    return nullptr;
}

// The application's services; without an application (benchmarks) the
// bodies that say a function is not available.
AppServices& Services()
{
    // Static because the function hands out a reference: the fallback has to outlive the call.
    static AppServices fallback;
    ApplicationObject* application = TheApplication();
    return application ? application->Services() : fallback;
}

// The form and document of the view that last lost the focus: the Last
// Form command goes back to it from the next view.
struct LastViewLocation {
    // In this file the pointer is only compared by address, never followed, so it may still name a
    // document that has since been closed. ApplicationDocumentOf then finds no entry for it and
    // gives null.
    const ReturnDocument* document = nullptr;
    Location location{0, 0, 0, 0};
};
LastViewLocation g_lastView;

// The application's entry of a return document; null once it is closed.
AppDocument* ApplicationDocumentOf(ApplicationObject& application, const ReturnDocument* document)
{
    // The null test sits in the loop condition, so a null document ends the search at once and
    // falls through to the null result.
    for (std::size_t i = 0; document && i < application.CountDocuments(); ++i) {
        auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(application.DocumentAt(i));
        if (adapter && &adapter->Document() == document) return adapter;
    }
    return nullptr;
}

// Colour-table indexes the views use.
constexpr int kJacketBackground = 21, kCalcFieldBackground = 35, kCalcFieldText = 36, kOverrideFieldText = 37,
              kOverriddenFieldText = 38;

// Swaps the red and blue bytes and leaves green in place: the entry 0x000000C0 becomes 0xC00000,
// and 0x00800000 becomes 0x000080.
std::uint32_t RgbOfEntry(std::uint32_t entry)
{
    // Entries are 0x00BBGGRR; the canvas takes 0x00RRGGBB.
    return ((entry & 0xFFu) << 16) | (entry & 0xFF00u) | ((entry >> 16) & 0xFFu);
}

}  // namespace

// Gives the table's entry as it stands, in the table's byte order; code that paints on the canvas
// itself passes it through RgbOfEntry first. The fallback must therefore be in the same order. It
// is used without an application and for an index outside the table.
std::uint32_t ProgramColour(int index, std::uint32_t fallback)
{
    ApplicationObject* application = TheApplication();
    if (!application) return fallback;
    const auto& colours = application->Colours();
    return index >= 0 && static_cast<std::size_t>(index) < colours.size() ? colours[static_cast<std::size_t>(index)]
                                                                          : fallback;
}

// Only the kinds of the form's slot are read here. The canvas, port, layout and editor need a
// window and are made in OnCreate. When the side has no form set, or the set has no slot for the
// form, both kinds keep their initial values.
FormView::FormView(ReturnDocument& document, const Location& location, FrameHost* frame)
    : DocumentView(document, location), frame_(frame)
{
    if (FormSet* set = document.formSet(location.side)) {
        if (const FormSlot* slot = FormSlotOf(location.form, *set)) {
            copyKind_ = slot->copyKind;
            viewKind_ = slot->viewKind;
        }
    }
}

// A null result means the window could not be made; the view has already been deleted by then, so
// there is nothing left for the caller to free.
FormView* FormView::Open(ReturnDocument& document, const Location& location, FrameHost* frame)
{
    auto* view = new FormView(document, location, frame);
    return CreateViewWindow(view) ? view : nullptr;
}

// On failure this deletes the view it was given, so the caller must not touch the pointer after a
// false result.
bool FormView::CreateViewWindow(FormView* view)
{
    if (!CreateObjectWindow(WindowKind::Document, EventRect{30, 30, 760, 560}, "", nullptr, view)) {
        delete view;
        return false;
    }
    view->UpdateTitle();
    view->Focus();
    return true;
}

FormView::~FormView()
{
    // The port was built on a reference to the canvas, so it has to go before the canvas does.
    editor_.reset();
    port_.reset();
    canvas_.reset();
    // The document must not keep pointing at a view that no longer exists. Another view that has
    // become active in the meantime is left alone.
    if (document().activeView() == this) document().SetActiveView(nullptr);
}

// Fetching the form set also switches the document's shared position to this view's side. Code
// that goes on to use the position relies on that side effect, so this is more than a plain
// getter.
FormSet* FormView::FormSetOfView()
{
    SetPositionSide(location.side, document().position());
    return document().formSet(location.side);
}

void FormView::OnCreate()
{
    canvas_ = MakeWindowCanvas(Window());
    // Without a canvas the view stays unready: no port, layout or editor is made, and the methods
    // that need them test ready_ and return early.
    if (!canvas_) {
        ready_ = false;
        return;
    }
    SetWindowPaintsItself(Window());
    PrintJobOptions options;
    options.formSet = document().formSet(location.side);
    options.flags =
        print_flag::kOnScreen0 | print_flag::kOnScreen | print_flag::kDateOnSchedules | print_flag::kDateOnLetter;
    options.laserMode = 1;
    options.english = ProgramUsesFrench() ? 0 : 1;
    options.returns = 3;
    port_ = std::make_unique<ScreenPort>(&options, *canvas_);
    zoom_ = 12;
    // The order matters. LoadLayout needs the port and the zoom, and Rebuild scrolls and counts
    // visible lines, which divides by the line height and column width that ComputeViewMetrics
    // sets.
    LoadLayout();
    ComputeViewMetrics();
    Rebuild();
    FormatFromViewCopy();
    // The font is picked inside a job with the view's zoom set, so that the editor's text has the
    // size of the painted cells. Rebuild has already placed the editor with its earlier font, so
    // it is placed once more.
    if (editor_ && caret_ && ready_) {
        port_->BeginJob(0);
        SetViewZoom(true);
        port_->SelectFont(17);
        if (const XGFont* font = port_->currentFont()) editor_->SetFont(port_->FontSpecOf(*font));
        port_->EndJob();
        PlaceEditor(false);
    }
}

// Runs the work with this view's copy of the form selected, then selects the copy that was current
// before, so the rest of the program does not notice the switch. The work is not called at all
// when the side has no form set. A kept number of 0 means there was no copy to go back to.
void FormView::InViewCopy(const std::function<void(FormSet&)>& work)
{
    FormSet* set = FormSetOfView();
    if (!set) return;
    FormSlot* slot = FormSlotOf(location.form, *set);
    const std::uint16_t kept = slot ? CurrentCopyNumber(*slot) : 0;
    if (slot) SelectFormCopy(location.form, location.copy, *set);
    work(*set);
    if (slot && kept != 0) SelectFormCopy(location.form, kept, *set);
}

void FormView::LoadLayout()
{
    layout_ = PrintLayout{};
    LoadPrintLayout(layout_, &location, ProgramUsesFrench() ? 0 : 1, 1, 0);
    // The results are remembered as they stand when the layout is loaded. FollowBandConditions
    // compares later results with them to find out whether the page must be laid out again.
    bands_ = BandResults();
    InViewCopy([this](FormSet& set) {
        port_->options().formSet = &set;
        port_->BeginJob(0);
        SetViewZoom(true);
        PrepareLayout(*port_, layout_);
        port_->EndJob();
    });
}

// Gives one entry for each condition of kind 0, in layout order, so two results for the same
// layout can be compared element by element.
std::vector<bool> FormView::BandResults()
{
    std::vector<bool> results;
    InViewCopy([this, &results](FormSet& set) {
        port_->options().formSet = &set;
        for (const LayoutCondition& condition : layout_.conditions)
            if (condition.kind == 0) results.push_back(TestLineCondition(condition.text, port_->options()) != 0);
    });
    return results;
}

// Lays the page out again when a change in the return has altered the outcome of a band condition.
// It does not go through Rebuild, which would scroll to the top and make a new editor; the caret
// cell, the scroll position and any text being typed are carried over instead.
void FormView::FollowBandConditions()
{
    if (!ready_ || !port_ || bands_.empty() || BandResults() == bands_) return;
    // The caret is remembered by cell number, not by index, because the new layout may hold other
    // fields in other places.
    const std::optional<std::uint16_t> caretCell =
        caret_ ? std::optional<std::uint16_t>(fields_[*caret_].cell.cell) : std::nullopt;
    const bool edited = editor_ && editor_->IsEdited();
    const std::string typed = edited ? editor_->GetEditorText() : std::string();
    const int v = vpos_, h = hpos_;
    LoadLayout();
    port_->BeginJob(0);
    LayoutPage();
    port_->EndJob();
    // BuildLineTable picks the caret from location.cell, so the caret's cell is lent to it for
    // that one call. The cell the view was opened on is put back afterwards.
    const std::uint16_t openedOn = location.cell;
    if (caretCell) location.cell = *caretCell;
    BuildLineTable();
    location.cell = openedOn;
    FormatFromViewCopy();
    UpdateScrollBars();
    // The new page may be shorter than the old one; ScrollTo brings the remembered position back
    // into range.
    ScrollTo(1, v);
    ScrollTo(0, h);
    // The editor still points at the old fields: it is placed again.
    if (editor_ && caret_) {
        // Placing the editor loads the field's formatted value, so the typed text has to be
        // entered after it, not before.
        PlaceEditor(false);
        if (edited) editor_->EnterText(typed);
    }
    InvalidateView();
}

// Sets the mapping from layout units to pixels and must be called inside a port job. The
// horizontal factor is then corrected by the real width of the font: 30 digits should take 180
// units, 6 to a column, so a measured width of 198 stretches the page sideways by 198/180, or 1.1.
// This keeps the columns in step with the text.
void FormView::SetViewZoom(bool offsets)
{
    // With the zoom of 12 set in OnCreate this is 12 * 640 * 100 / 5100 = 150 after truncation, a
    // scale of 150/100.
    const auto f = static_cast<std::int16_t>(zoom_ * 640 * 100 / 5100);
    port_->SetMappinFactors(f, 100, f, 100);
    port_->SelectFont(17);
    Extent extent;
    port_->GetTextExtent("123456789012345678901234567890", 30, &extent);
    std::int16_t xMul = 0, xDiv = 0, yMul = 0, yDiv = 0;
    port_->GetMappingFactors(&xMul, &xDiv, &yMul, &yDiv);
    if (extent.width > 0)
        port_->SetMappinFactors(static_cast<std::int16_t>(xMul * extent.width), static_cast<std::int16_t>(xDiv * 180),
                                yMul, yDiv);
    if (offsets)
        port_->SetMappingOffsets(0, 0, static_cast<std::int16_t>(kPageLeft - 6 * hpos_),
                                 static_cast<std::int16_t>(kPageTop - 10 * vpos_));
}

// Maps one column by one line, 6 by 10 layout units, to get their size in pixels. Both results are
// kept at 1 or more because VisibleLines and VisibleColumns divide by them.
void FormView::ComputeViewMetrics()
{
    port_->BeginJob(0);
    SetViewZoom(false);
    std::int16_t x = 6, y = 10;
    port_->MapPointToDevice(&x, &y);
    port_->EndJob();
    lineHeight_ = std::max<int>(y, 1);
    columnWidth_ = std::max<int>(x, 1);
}

// Turns the layout's cells into screen fields, in the same order. The list ends with one blank
// field, so loops over real fields run while i + 1 is below the size, and an empty layout still
// leaves a list of one. The zoom must already be set, since the rectangles are mapped to pixels
// here.
void FormView::BuildScreenFields()
{
    lineCount_ = layout_.height / 10;
    columnCount_ = std::max(layout_.width / 6, 1);
    fields_.clear();
    if (layout_.cells.empty()) {
        fields_.push_back(ScreenField{});
        return;
    }
    fields_.reserve(layout_.cells.size() + 1);
    // The fields' rectangles are those at scroll position 0, whatever the
    // view is scrolled to now (FieldRectOnWindow moves them).
    std::int16_t xDev = 0, yDev = 0, xLog = 0, yLog = 0;
    port_->GetMappingOffsets(&xDev, &yDev, &xLog, &yLog);
    port_->SetMappingOffsets(0, 0, kPageLeft, kPageTop);
    for (std::size_t i = 0; i < layout_.cells.size(); ++i) {
        const LayoutCell& cell = layout_.cells[i];
        Rect r;
        LayoutCellRect(r, cell, layout_);
        ScreenField field;
        field.kind = 2;
        field.line = static_cast<std::int16_t>(r.bottom * 6 / 60);
        field.column = static_cast<std::int16_t>(r.left * 10 / 60);
        port_->MapRectToDevice(r, field.device);
        field.width = cell.width;
        // This index leads back to the layout cell. The formatted text is not held in the field
        // but read through it from the layout's slot.
        field.layoutCell = i;
        field.format = cell.format;
        using namespace layout_cell_flag;
        // The three low edit bits are carried over unchanged, while the hidden and table-row marks
        // come from two different flag words of the layout cell and get bits of their own.
        field.fieldFlags = static_cast<std::uint8_t>(
            (cell.editFlags & 0x07) | ((cell.editFlags & layout_edit_flag::kHidden) ? field_flag::kHidden : 0) |
            ((cell.flags & kTableRow) ? field_flag::kTableRow : 0));
        field.calcFlags = static_cast<std::uint8_t>(cell.flags & 0x03);
        field.helpFlags = static_cast<std::uint8_t>((cell.editFlags & layout_edit_flag::kOwnHelp) ? 0x08 : 0);
        field.cell = cell.address;
        fields_.push_back(field);
    }
    // The scrolled offsets are put back, as the caller may go on using the port in the same job.
    port_->SetMappingOffsets(xDev, yDev, xLog, yLog);
    fields_.push_back(ScreenField{});
}

// Points the view at another copy of its form. The address is held twice, in the screen field and
// in the layout cell, and both must change together. Cells that belong to other forms keep their
// own copy number.
void FormView::SetFieldsCopy(std::uint16_t copy)
{
    location.copy = copy;
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        if (fields_[i].cell.form == location.form) {
            fields_[i].cell.copy = copy;
            layout_.cells[fields_[i].layoutCell].address.copy = copy;
        }
    }
}

// Fills the table of the first field on each line, with -1 for lines without fields, and chooses
// the caret. The first field of location.cell wins; with no cell asked for, it is the first
// editable field. If neither is found, the first editable field is taken, then the first field of
// kind 2. With no such field the caret stays empty.
void FormView::BuildLineTable()
{
    lineTable_.assign(static_cast<std::size_t>(lineCount_) + 1, -1);
    SetFieldsCopy(location.copy);
    caret_.reset();
    std::optional<std::size_t> firstEntry;
    int previousLine = -1;
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        const ScreenField& field = fields_[i];
        if (field.kind == 2 && !firstEntry) firstEntry = i;
        if (field.kind == 2) {
            const bool matches = location.cell != 0 && field.cell.cell == location.cell;
            if ((!caret_ && (matches || (location.cell == 0 && field.IsEditable()))) ||
                (caret_ && matches && fields_[*caret_].cell.cell != location.cell))
                caret_ = i;
        }
        // An entry is written only where the line differs from the last one recorded, so it holds
        // the field that begins a run on that line and not the later ones.
        if (field.line != previousLine && field.line >= 0 && field.line <= lineCount_) {
            lineTable_[static_cast<std::size_t>(field.line)] = static_cast<int>(i);
            previousLine = field.line;
        }
    }
    if (!caret_) {
        for (std::size_t i = 0; i + 1 < fields_.size() && !caret_; ++i)
            if (fields_[i].IsEditable()) caret_ = i;
    }
    if (!caret_) caret_ = firstEntry;
}

// Starts the page afresh at scroll position 0. BuildLineTable has to come before OpenCellEditor,
// which does nothing until there is a caret.
void FormView::Rebuild()
{
    if (!ready_) return;
    port_->BeginJob(0);
    vpos_ = hpos_ = 0;
    LayoutPage();
    port_->EndJob();
    BuildLineTable();
    UpdateScrollBars();
    OpenCellEditor();
}

void FormView::LayoutPage()
{
    SetViewZoom(true);
    BuildScreenFields();
}

// Makes a new editor on the caret field; a page without fields gets none, which is why so many
// methods test editor_. The editor's keys go to HandleKey, which gives back through EditorKey
// those the view has no use for. The field is scrolled into view before the editor is placed on
// it.
void FormView::OpenCellEditor()
{
    if (!ready_ || !caret_) return;
    FormatFromViewCopy();
    editor_ = std::make_unique<CellEditor>(
        Window(), document(), location.side,
        [this](int character, bool shift, bool control) { return HandleKey(character, shift, control); });
    EnsureFieldVisible(*caret_, false);
    SetCurrentField(*caret_);
}

// Writes the values of this view's copy into the layout's text slots. DisplayText only reads those
// slots, so this has to run after a value changes and before the text is shown.
void FormView::FormatFromViewCopy()
{
    FormSet* set = FormSetOfView();
    if (!set) return;
    FormSlot* slot = FormSlotOf(location.form, *set);
    const std::uint16_t kept = slot ? CurrentCopyNumber(*slot) : 0;
    if (slot) SelectFormCopy(location.form, location.copy, *set);
    FormatLayoutCells(*set, layout_);
    if (slot && kept != 0) SelectFormCopy(location.form, kept, *set);
}

// Gives the text as last formatted, not the cell's present value. The closing blank field and an
// index out of range give an empty string.
std::string FormView::DisplayText(std::size_t field) const
{
    if (field >= fields_.size() || fields_[field].kind != 2) return {};
    const char* slot = const_cast<PrintLayout&>(layout_).CellSlot(fields_[field].layoutCell);
    return slot ? std::string(slot) : std::string();
}

Rect FormView::FieldRectOnWindow(std::size_t field) const
{
    Rect r = fields_[field].device;
    const int dy = vpos_ * lineHeight_, dx = hpos_ * columnWidth_;
    r.top = static_cast<std::int16_t>(r.top - dy + 1);
    r.bottom = static_cast<std::int16_t>(r.bottom - dy + 1);
    r.left = static_cast<std::int16_t>(r.left - dx);
    r.right = static_cast<std::int16_t>(r.right - dx);
    return r;
}

// Compares the cell number alone, whatever form the field belongs to, and gives the first match.
std::optional<std::size_t> FormView::FieldOfCell(std::uint16_t cell) const
{
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i)
        if (fields_[i].kind == 2 && fields_[i].cell.cell == cell) return i;
    return std::nullopt;
}

void FormView::PlaceEditor(bool)
{
    if (!editor_ || !caret_) return;
    editor_->PlaceEditorOnField(fields_[*caret_], FieldRectOnWindow(*caret_), DisplayText(*caret_));
}

// Moves the caret without committing anything, so text typed into the old field is not saved.
// MoveToField is the road that commits first.
void FormView::SetCurrentField(std::size_t field)
{
    if (!ready_ || !caret_) return;
    caret_ = field;
    PlaceEditor(false);
    UpdateCellNumberTitle();
    if (ApplicationObject* application = TheApplication()) application->UpdateMenus();
}

// Lines are numbered from 0 to lineCount_, hence the upper limit of lineCount_ + 1. Only whole
// lines count: 500 pixels with lines of 15 give 33. A very low window still counts as one line.
int FormView::VisibleLines() const
{
    const EventRect client = WindowClientRect(Window());
    return std::min(std::max(client.Height() / lineHeight_, 1), lineCount_ + 1);
}

int FormView::VisibleColumns() const
{
    const EventRect client = WindowClientRect(Window());
    return std::min(std::max(client.Width() / columnWidth_, 1), columnCount_);
}

void FormView::UpdateScrollBars()
{
    SetWindowScrollBar(Window(), 1, lineCount_ + 1, VisibleLines(), vpos_);
    SetWindowScrollBar(Window(), 0, columnCount_, VisibleColumns(), hpos_);
}

// Axis 1 scrolls by lines and axis 0 by columns. Any position may be passed, as it is brought into
// range here: with 67 lines and 33 visible, the last position is 34.
void FormView::ScrollTo(int axis, int position)
{
    const int range = axis == 1 ? lineCount_ + 1 : columnCount_;
    const int page = axis == 1 ? VisibleLines() : VisibleColumns();
    position = std::clamp(position, 0, std::max(range - page, 0));
    int& current = axis == 1 ? vpos_ : hpos_;
    if (position == current) return;
    current = position;
    UpdateScrollBars();
    InvalidateView();
    // The editor is not part of the painted page, so it has to be moved along with its field.
    if (editor_ && caret_) editor_->Move(FieldRectOnWindow(*caret_));
}

// Actions 1 and 2 step back and on by three lines or columns, 3 and 4 by a page, and 5 and 6 go to
// the given position. The position is ignored by the first four, so key handling passes 0.
void FormView::ScrollViewBy(int action, int axis, int position)
{
    const int page = axis == 1 ? VisibleLines() : VisibleColumns();
    const int current = axis == 1 ? vpos_ : hpos_;
    switch (action) {
        case 1:
            ScrollTo(axis, current - 3);
            break;
        case 2:
            ScrollTo(axis, current + 3);
            break;
        case 3:
            ScrollTo(axis, current - page);
            break;
        case 4:
            ScrollTo(axis, current + page);
            break;
        case 5:
        case 6:
            ScrollTo(axis, position);
            break;
        default:
            break;
    }
}

void FormView::EnsureFieldVisible(std::size_t field, bool)
{
    const ScreenField& f = fields_[field];
    const int lines = VisibleLines();
    const int columns = VisibleColumns();
    const int first = f.line - 1;
    if (first < vpos_)
        ScrollTo(1, first);
    else if (f.line >= vpos_ + lines)
        ScrollTo(1, f.line - lines + 1);
    // Across, the field's right end counts as well: column 70 with width 12 and 75 visible columns
    // scrolls to 7.
    if (f.column < hpos_)
        ScrollTo(0, f.column);
    else if (f.column + f.width > hpos_ + columns)
        ScrollTo(0, f.column + f.width - columns);
}

// The strip starts at the field's right edge and lies outside its rectangle, so the mark beside
// the field is drawn again without touching the field.
void FormView::InvalidateFieldMark(std::size_t field)
{
    const Rect r = FieldRectOnWindow(field);
    const EventRect strip{r.right, r.top, r.right + 9, r.top + 20};
    InvalidateWindowRect(Window(), &strip);
}

// Besides asking for a paint, this notes that the page itself is out of date, so that a
// RepaintValues arriving first does not draw the cells alone.
void FormView::InvalidateView()
{
    wholeViewPending_ = true;
    InvalidateWindowRect(Window(), nullptr);
}

void FormView::OnUpdate(EventRect rect)
{
    // The page counts as up to date only after a full paint that covers the entire client area. A
    // partial update, or one of the cells only, leaves the mark set.
    if (!valuesOnly_) {
        const EventRect client = WindowClientRect(Window());
        if (rect.left <= client.left && rect.top <= client.top && rect.right >= client.right &&
            rect.bottom >= client.bottom)
            wholeViewPending_ = false;
    }
    PaintFormView(rect, valuesOnly_);
}

void FormView::RepaintValues()
{
    // Only the cells are drawn again; the page around them stays, unless
    // the page itself waits to be drawn again (scrolled, or its lines
    // changed): then the whole view is painted now.
    valuesOnly_ = !wholeViewPending_;
    // The update is forced at once so that OnUpdate runs while valuesOnly_ is still set. Left to a
    // later paint, it would find the flag already cleared.
    InvalidateWindowRect(Window(), nullptr);
    UpdateWindowNow(Window());
    valuesOnly_ = false;
}

void FormView::PaintFormView(const EventRect& update, bool cellsOnly)
{
    // BeginPaint comes last in the test because it must be matched by the EndPaint at the end; no
    // earlier reason to return may follow it.
    if (!ready_ || !port_ || !canvas_ || !canvas_->BeginPaint()) return;
    SetScreenCellColours({ProgramColour(kCalcFieldBackground, 0x00F0F0F0), ProgramColour(kCalcFieldText, 0x00800000),
                          ProgramColour(kOverrideFieldText, 0x000000C0),
                          ProgramColour(kOverriddenFieldText, 0x00800080)});
    port_->BeginJob(0);
    port_->SetPageColour(RgbOfEntry(ProgramColour(kJacketBackground, 0x00FFFFFF)));
    SetViewZoom(true);
    Rect device{static_cast<std::int16_t>(update.left), static_cast<std::int16_t>(update.top),
                static_cast<std::int16_t>(update.right), static_cast<std::int16_t>(update.bottom)};
    Rect region;
    port_->MapRectToLayout(device, region);
    // The area is widened by 5 layout units on each side, so that cells just outside the edge, or
    // lost to rounding in the mapping, are drawn too.
    region.left = static_cast<std::int16_t>(region.left - 5);
    region.top = static_cast<std::int16_t>(region.top - 5);
    region.right = static_cast<std::int16_t>(region.right + 5);
    region.bottom = static_cast<std::int16_t>(region.bottom + 5);
    if (!cellsOnly) {
        // The sheet is 3 units larger than the layout all round. Its fill is cut to the update
        // area by the largest left and top and the smallest right and bottom.
        Rect page{-3, -3, static_cast<std::int16_t>(layout_.width + 3), static_cast<std::int16_t>(layout_.height + 3)};
        Rect pageDevice;
        port_->MapRectToDevice(page, pageDevice);
        canvas_->FillBox(update.left, update.top, update.right, update.bottom, 0x808080);
        canvas_->FillBox(std::max<int>(pageDevice.left, update.left), std::max<int>(pageDevice.top, update.top),
                         std::min<int>(pageDevice.right, update.right), std::min<int>(pageDevice.bottom, update.bottom),
                         RgbOfEntry(ProgramColour(kJacketBackground, 0x00FFFFFF)));
        // The shadow is two strips, 5 units wide, to the right of the sheet and below it. Both
        // start 5 units in from the corner, which makes the sheet look raised.
        Rect shadowRight{page.right, static_cast<std::int16_t>(page.top + 5), static_cast<std::int16_t>(page.right + 5),
                         static_cast<std::int16_t>(page.bottom + 5)};
        Rect shadowBottom{static_cast<std::int16_t>(page.left + 5), page.bottom,
                          static_cast<std::int16_t>(page.right + 5), static_cast<std::int16_t>(page.bottom + 5)};
        for (const Rect& shadow : {shadowRight, shadowBottom}) {
            Rect d;
            port_->MapRectToDevice(shadow, d);
            canvas_->FillBox(d.left, d.top, d.right, d.bottom, 0x000000);
        }
        canvas_->SetPen(0x000000, 1, CanvasLine::kSolid, false);
        canvas_->DrawLine(pageDevice.left, pageDevice.top, pageDevice.right, pageDevice.top);
        canvas_->DrawLine(pageDevice.right, pageDevice.top, pageDevice.right, pageDevice.bottom);
        canvas_->DrawLine(pageDevice.right, pageDevice.bottom, pageDevice.left, pageDevice.bottom);
        canvas_->DrawLine(pageDevice.left, pageDevice.bottom, pageDevice.left, pageDevice.top);
    }
    FormSet* set = FormSetOfView();
    FormSlot* slot = set ? FormSlotOf(location.form, *set) : nullptr;
    const std::uint16_t kept = slot ? CurrentCopyNumber(*slot) : 0;
    // The cells are drawn with the view's own copy selected, and the copy that was current before
    // is selected again once they are drawn.
    if (slot) SelectFormCopy(location.form, location.copy, *set);
    port_->options().formSet = set;
    DrawLayoutRegion(layout_, region, cellsOnly, false, *port_);
    if (slot && kept != 0) SelectFormCopy(location.form, kept, *set);
    port_->EndJob();
    canvas_->EndPaint();
}

void FormView::RefreshView(bool repaint)
{
    FormatFromViewCopy();
    // The editor shows the new value unless the preparer has typed into
    // it: a text being typed is never overwritten.
    if (caret_ && editor_ && !editor_->IsEdited()) {
        // The texts are compared in masked form, as the editor holds them. When nothing has
        // changed, the editor is left alone and the caret and selection inside it stay where they
        // were.
        const std::string shown = editor_->Masked(DisplayText(*caret_));
        if (editor_->GetEditorText() != shown) {
            editor_->SetEditorText(shown);
            if (fields_[*caret_].IsEditable()) editor_->SelectAllText();
        }
    }
    // While the view is gaining the focus, repaints are held back; only the formatted texts and
    // the editor are brought up to date.
    if (!repaintSuppressed_ && repaint) RepaintValues();
}

// The band conditions come first, as they may replace the layout and its fields, and the values
// are then formatted into the layout that stays. With a flag of 0 the values are not painted here,
// although a changed layout still invalidates the view.
void FormView::Refresh(int flag)
{
    FollowBandConditions();
    RefreshView(flag != 0);
}

// A field set for a routine takes precedence over the caret. The side is the view's, since a
// field's address does not hold one.
std::optional<Location> FormView::CurrentField() const
{
    const std::optional<std::size_t> at = routineField_ ? routineField_ : caret_;
    if (!at) return std::nullopt;
    const ScreenField& field = fields_[*at];
    return Location{field.cell.form, field.cell.copy, field.cell.cell, location.side};
}

// Gives 0 when the entry was refused and also when there is nothing to commit. CommitFieldEdit
// reports through changed_ whether the value is a new one; changeCommitted_ keeps that until
// MoveToField has asked for the recalculation.
int FormView::CommitCurrentField()
{
    if (!ready_ || !editor_ || !caret_) return 0;
    char* slot = layout_.CellSlot(fields_[*caret_].layoutCell);
    // The commit runs the form's routine: the view does not run it again
    // when a box of the commit gives the focus back.
    inFormRoutine_ = true;
    const int result = editor_->CommitFieldEdit(changed_, slot, this);
    inFormRoutine_ = false;
    if (changed_) changeCommitted_ = true;
    return result;
}

bool FormView::CommitField()
{
    // Without an editor (a table view) nothing can have been typed.
    return !caret_ || !editor_ || MoveToField(*caret_, true) != 0;
}

// The road for leaving a field: commit, then move, then ask for a recalculation. A refused entry
// gives 0 and leaves the caret where it was, with the text selected for typing again. The target
// may be the caret field itself; the closing blank field is turned down by the index test.
int FormView::MoveToField(std::size_t target, bool commit)
{
    if (!ready_ || !caret_ || target + 1 >= fields_.size()) return 0;
    const std::size_t from = *caret_;
    if (!CommitCurrentField()) {
        if (editor_ && editor_->LastOutcome() == EntryOutcome::kRoutineRefused) {
            // The routine refused the entry: the field shows the value put
            // back.
            InvalidateFieldMark(from);
            if (const char* slot = layout_.CellSlot(fields_[from].layoutCell)) {
                editor_->SetEditorText(editor_->Masked(slot));
            }
            // The old value is back, so there is no change left to recalculate for.
            changeCommitted_ = false;
        }
        if (editor_) editor_->SelectAllText();
        return 0;
    }
    if (changed_) {
        changed_ = false;
        if (fields_[from].calcFlags & calc_flag::kOverridable) InvalidateFieldMark(from);
        InvalidateView();
    }
    SetCurrentField(target);
    EnsureFieldVisible(target, commit);
    // Scrolling may have moved the field since SetCurrentField placed the editor, so it is placed
    // again at the final position.
    PlaceEditor(false);
    if (changeCommitted_) {
        changeCommitted_ = false;
        RequestRecalculation();
    }
    return 1;
}

// The pending flag is set in either case; the event is posted only with automatic calculation, and
// otherwise the flag simply waits. As the event is posted and not called, the present key or click
// is finished first.
void FormView::RequestRecalculation()
{
    document().SetRecalculationPending(true);
    if (document().host().AutomaticCalculation()) GetWindowSystem()->PostUserEvent(Window(), kRecalculateEvent, 0);
}

// inFormRoutine_ keeps OnFocus from starting the routine again if the focus comes back while it
// runs. Refresh(0) brings the texts up to date but leaves painting to the caller. Without a result
// from the document nothing is refreshed and 0 is returned.
std::int32_t FormView::RunFieldRoutine()
{
    const std::optional<Location> field = CurrentField();
    inFormRoutine_ = true;
    const std::optional<std::int32_t> result = document().RunFieldRoutine(field ? *field : location);
    if (result) Refresh(0);
    inFormRoutine_ = false;
    return result.value_or(0);
}

void FormView::UpdateApplicationMenus()
{
    if (ApplicationObject* application = TheApplication()) application->UpdateMenus();
}

void FormView::OnUser(int number, long)
{
    // Several events may be queued after quick typing. Once the pending flag is cleared, the rest
    // do nothing.
    if (number == kRecalculateEvent && document().IsRecalculationPending()) document().RecalculateNow();
}

// Searches from the given field in either direction and gives that same field when no other is
// editable, so Tab on the last field still commits it. The index is signed because stepping back
// from field 0 reaches -1.
std::optional<std::size_t> FormView::NextEditable(std::size_t from, int step) const
{
    for (long i = static_cast<long>(from) + step; i >= 0 && static_cast<std::size_t>(i) + 1 < fields_.size(); i += step)
        if (fields_[static_cast<std::size_t>(i)].IsEditable()) return static_cast<std::size_t>(i);
    return from;
}

namespace {

// Counts the columns that two fields share. Field f at column 10 with width 8 and c at 14 with
// width 10 share 10 + 8 - 14 = 4. For fields that do not meet the result is negative, the size of
// the gap, so the nearer of two such fields still compares as the better one.
int ColumnOverlap(const ScreenField& f, const ScreenField& c)
{
    int overlap = 0;
    if (f.column < c.column) {
        overlap = f.column + f.width - c.column;
    } else {
        overlap = f.width;
        if (f.column + f.width > c.column + c.width) overlap = c.column + c.width - f.column;
    }
    return std::min<int>(overlap, c.width);
}

}  // namespace

// Finds the field for an up or down move: on the first line in that direction with a visitable
// field, the one that shares the most columns with the caret. It must be called with a caret.
// Without such a line the result is empty and the caret stays.
std::optional<std::size_t> FormView::FieldOnNearbyLine(int step) const
{
    const ScreenField& caret = fields_[*caret_];
    std::optional<std::size_t> best;
    int bestOverlap = -100000;
    int candidateLine = -1;
    for (long i = static_cast<long>(*caret_) + step; i >= 0 && static_cast<std::size_t>(i) + 1 < fields_.size();
         i += step) {
        const ScreenField& f = fields_[static_cast<std::size_t>(i)];
        if (f.line == caret.line) continue;
        // The candidate line is fixed by its first visitable field; the search ends as soon as the
        // line changes, which relies on the fields of a line standing together in the list.
        if (candidateLine >= 0 && f.line != candidateLine) break;
        if (!f.IsVisitable()) continue;
        candidateLine = f.line;
        const int overlap = ColumnOverlap(f, caret);
        // On a tie the field met first is kept: the earlier one in the list going down, the later
        // one going up.
        if (!best || overlap > bestOverlap) {
            best = static_cast<std::size_t>(i);
            bestOverlap = overlap;
        }
    }
    return best;
}

// Takes the first matching field on the given line or below it. With last set it goes through the
// whole list and keeps the final match, as Ctrl+End needs.
std::optional<std::size_t> FormView::FirstVisitableFrom(int line, bool editableOnly, bool last) const
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        const ScreenField& f = fields_[i];
        if (f.line < line || !(editableOnly ? f.IsEditable() : f.IsVisitable())) continue;
        found = i;
        if (!last) break;
    }
    return found;
}

// With no target the move goes to the caret field itself, so a key that leads nowhere still
// commits what was typed.
void FormView::MoveAndFollow(std::optional<std::size_t> target)
{
    MoveToField(target ? *target : *caret_, true);
}

// True means the key has been dealt with. Keys that the view does not use, or uses only together
// with Control or in cell selection mode, are passed to the editor, whose answer is returned.
bool FormView::HandleKey(int character, bool shift, bool control)
{
    if (!ready_ || !caret_) return false;
    switch (character) {
        case 9:
        case 13:
            MoveAndFollow(NextEditable(*caret_, shift ? -1 : 1));
            return true;
        // This code steps back just as Shift with Tab or Enter does.
        case 315:
            MoveAndFollow(NextEditable(*caret_, -1));
            return true;
        case 27:
            OnClose();
            return true;
        case kKeyF1 + 2:  // F3: the popup list
            OpenPopupList();
            return true;
        case kKeyInsert:
            if (!CellSelectionMode()) return editor_ && editor_->EditorKey(character, shift, control);
            ToggleCellSelected();
            return true;
        case kKeyUp:
            if (control)
                ScrollViewBy(1, 1, 0);
            else
                MoveAndFollow(FieldOnNearbyLine(-1));
            return true;
        case kKeyDown:
            if (control)
                ScrollViewBy(2, 1, 0);
            else
                MoveAndFollow(FieldOnNearbyLine(1));
            return true;
        case kKeyPageUp:
        case kKeyPageDown:
            if (control) {
                if (character == kKeyPageUp)
                    ShowPreviousCopy();
                else
                    ShowNextCopy();
                return true;
            }
            // The view scrolls first, and the caret then goes to the first visitable field from
            // the new top line on. That move commits the old field; if the entry is refused, the
            // caret stays behind although the page has scrolled.
            ScrollViewBy(character == kKeyPageUp ? 3 : 4, 1, 0);
            MoveAndFollow(FirstVisitableFrom(vpos_, false, false));
            return true;
        case kKeyHome:
            if (!control) return editor_ && editor_->EditorKey(character, shift, control);
            ScrollTo(1, 0);
            ScrollTo(0, 0);
            MoveAndFollow(FirstVisitableFrom(0, false, false));
            return true;
        case kKeyEnd:
            if (!control) return editor_ && editor_->EditorKey(character, shift, control);
            ScrollTo(1, lineCount_ + 1 - VisibleLines());
            ScrollTo(0, 0);
            // Unlike Home, which stops at any visitable field, End looks for the last editable
            // one.
            MoveAndFollow(FirstVisitableFrom(0, true, true));
            return true;
        default:
            return editor_ && editor_->EditorKey(character, shift, control);
    }
}

void FormView::OnChar(int character, bool shift, bool control)
{
    HandleKey(character, shift, control);
}

// Adds the scroll distance to the point and compares it with the rectangles stored for scroll
// position 0. The bottom edge reaches one pixel further because FieldRectOnWindow draws fields one
// pixel lower.
std::optional<std::size_t> FormView::FieldAt(EventPoint point) const
{
    const int x = point.x + hpos_ * columnWidth_;
    const int y = point.y + vpos_ * lineHeight_;
    const int lastLine = vpos_ + VisibleLines();
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        const ScreenField& f = fields_[i];
        if (f.line < vpos_ || f.line > lastLine || !f.IsVisitable()) continue;
        if (x >= f.device.left && x < f.device.right && y >= f.device.top && y <= f.device.bottom + 1) return i;
    }
    return std::nullopt;
}

void FormView::OnMouseDown(EventPoint point, bool, bool, int)
{
    if (!ready_) return;
    // A click on the caret field is no move, so it commits nothing. A click outside the fields is
    // ignored.
    if (const auto field = FieldAt(point); field && field != caret_) MoveToField(*field, true);
}

void FormView::OnMouseDouble(EventPoint point, bool, bool, int)
{
    OnMouseDown(point, false, false, 0);
    // The first click may have been refused because the old field's entry was not accepted. The
    // caret is then on another field, which must not be expanded in place of the one clicked.
    if (!caret_ || FieldAt(point) != caret_) return;
    if (CellSelectionMode())
        ToggleCellSelected();
    else
        OnCommand(commands::kFormsExpand, 1);
}

void FormView::OpenPopupList()
{
    if (!caret_ || !(fields_[*caret_].fieldFlags & field_flag::kPopup) || fields_[*caret_].IsReadOnly()) return;
    FormCell* cell = CaretCell();
    if (!cell) return;
    const int list = PopupListOfFormat(fields_[*caret_].format);
    int result = 0;
    // The type of the cell decides the dialog: number cells choose a code, text cells a text.
    // Cells of other types open no dialog and leave the result at 0.
    if (cell->type == CellType::kLong) {
        PopupCodeDialog dialog(*cell, list);
        result = dialog.Run();
    } else if (cell->type == CellType::kText) {
        PopupTextDialog dialog(*cell, list);
        result = dialog.Run();
    }
    if (result != kDialogOk) return;
    // The choice is an entry of the field: its routine runs and the
    // return is recalculated.
    document().SetModified(true);
    RunFieldRoutine();
    RefreshView(true);
    // RefreshView leaves an editor with typed text alone, so the choice is put into it here and
    // replaces whatever was being typed.
    if (editor_) {
        editor_->SetEditorText(editor_->Masked(DisplayText(*caret_)));
        editor_->SelectAllText();
    }
    RequestRecalculation();
}

void FormView::OnHScroll(int action, int position)
{
    ScrollViewBy(action, 0, position);
}

void FormView::OnVScroll(int action, int position)
{
    ScrollViewBy(action, 1, position);
}

void FormView::OnSize(int, int)
{
    if (!ready_) return;
    // A larger window has fewer scroll positions, so the present ones are passed through ScrollTo
    // to be brought back into range. It returns early when nothing moves, and the bars still need
    // the new page size, hence the separate call.
    ScrollTo(1, vpos_);
    ScrollTo(0, hpos_);
    UpdateScrollBars();
}

void FormView::OnFocus(bool gained)
{
    if (gained) {
        WindowObject::OnFocus(true);
        document().SetActiveView(this);
        repaintSuppressed_ = true;
        // The routine is skipped when the focus returns during a commit or another run of it;
        // otherwise it would be entered a second time from within itself.
        if (!inFormRoutine_) RunFieldRoutine();
        repaintSuppressed_ = false;
        if (ApplicationObject* application = TheApplication()) {
            // Coming back to the same place in the same document leaves the Last Form target as it
            // was, so the command does not lead to the form already on screen.
            if (g_lastView.document != &document() || g_lastView.location != location)
                application->SetLastForm(ApplicationDocumentOf(*application, g_lastView.document), g_lastView.location);
            application->UpdateMenus();
        }
        ShowStatusText();
        if (editor_) editor_->Focus();
    } else {
        FormPosition& position = document().position();
        // The side has to be set first, since the hook works on the document's shared position,
        // which may stand on the other side.
        SetPositionSide(location.side, position);
        ProgramEngineHooks().computeDefaultApplicability(position);
        if (document().activeView() == this) document().SetActiveView(nullptr);
        g_lastView = {&document(), location};
        WindowObject::OnFocus(false);
    }
}

void FormView::ShowStatusText()
{
    // The selection-mode text takes precedence; otherwise views of kind 3, those with the copy
    // commands, get a text of their own.
    if (frame_)
        frame_->SetStatusPaneText(kPaneMessages, GetText(1000, CellSelectionMode() ? 11 : viewKind_ == 3 ? 4 : 3));
}

void FormView::UpdateTitle()
{
    // The forms manager's label of the copy's own form number; an unlisted
    // form gives an empty label.
    const std::string label = GetFormLabel(GetCopyFormNumber(document().position(), location));
    title_ =
        document().GetClientFileName(location.side) + " - " + document().GetSideTitle(location.side) + " : " + label;
    UpdateCellNumberTitle();
}

void FormView::UpdateCellNumberTitle()
{
    ApplicationObject* application = TheApplication();
    if (application && application->CellNumbersShown() && editor_ && caret_) {
        // The cell part is cut off before the new one is added, so that the title does not grow
        // with each move of the caret.
        if (const std::size_t cut = title_.find(" --"); cut != std::string::npos) title_.resize(cut);
        // The caret cell's form by its forms-manager label, then its cell
        // number: the title never names a form by its internal code.
        const CellAddress& cell = fields_[*caret_].cell;
        const std::string form = GetFormLabel(cell.form);
        title_ += " -- " + (form.empty() ? std::string() : form + " ") + std::to_string(cell.cell);
    }
    SetObjectTitle(title_);
}

// Sets item texts and states from the caret field and the view's modes. It has to run again after
// the caret moves or a mode changes, which is why SetCurrentField has the application update its
// menus.
void FormView::UpdateMenus()
{
    if (!ready_ || !caret_ || !frame_) return;
    const ScreenField& field = fields_[*caret_];
    const FormCell* cell = CaretCell();
    // A field counts as entered when it is neither calculated nor overridable. Attaching a
    // schedule needs such a field; marking an estimate also allows an overridden one.
    const bool entered = !(field.calcFlags & (calc_flag::kCalculated | calc_flag::kOverridable));
    const bool overridden = cell && IsOverridden(*cell);
    const bool attachment = cell && (cell->flags & kCellAttachment);
    frame_->SetMenuItemText(commands::kEditAttachSchedule, GetText(1300, attachment ? 1 : 0));
    frame_->SetMenuItemText(commands::kEditSetAsEstimate, GetText(1300, cell && (cell->flags & kCellEstimate) ? 3 : 2));
    frame_->EnableMenuItem(commands::kFilePrintForm, true);
    frame_->EnableMenuItem(
        commands::kEditAttachSchedule,
        cell && viewKind_ != 3 && entered && (cell->type == CellType::kText || cell->type == CellType::kAmount));
    frame_->EnableMenuItem(commands::kEditRemoveOverride, overridden);
    frame_->EnableMenuItem(commands::kEditSetAsEstimate,
                           (cell && cell->type == CellType::kAmount && entered) || overridden);
    const bool popup = (field.fieldFlags & field_flag::kPopup) && !field.IsReadOnly();
    // Expand is also offered for popup fields, where OnCommand opens the list instead, and for
    // cells with an attachment.
    const bool expand = cell && ((field.fieldFlags & field_flag::kExpand) || popup || attachment);
    frame_->EnableMenuItem(commands::kFormsExpand, expand);
    frame_->EnableToolbarButton(commands::kFormsExpand, expand);
    frame_->EnableMenuItem(commands::kFormsPopUpList, popup);
    for (int item : {commands::kReturnNewCopy, commands::kReturnDeleteCopy, commands::kReturnPreviousCopy,
                     commands::kReturnNextCopy})
        frame_->EnableMenuItem(item, viewKind_ == 3);
    frame_->SetMenuItemText(commands::kEditSelectSpecificCells, GetText(1300, CellSelectionMode() ? 9 : 8));
    frame_->SetMenuItemText(commands::kEditSelectEntireForm, GetText(1300, FormSelectionMode() ? 11 : 10));
    // Cut and Clear change nothing in a selection mode.
    const bool editing = !CellSelectionMode() && !FormSelectionMode();
    frame_->EnableMenuItem(commands::kEditCut, editing);
    frame_->EnableMenuItem(commands::kEditClear, editing);
    frame_->EnableToolbarButton(commands::kEditCut, editing);
}

void FormView::OnClose()
{
    if (CellSelectionMode()) ToggleCellSelectionMode();
    if (FormSelectionMode()) ToggleFormSelection();
    // Text typed into the caret field is committed first; a refused entry
    // keeps the view open.
    if (ready_ && caret_ && !CommitField()) return;
    WindowObject::OnClose();
}

// Closes like OnClose but without the commit, so text still in the editor is dropped and a refused
// entry cannot keep the view open.
void FormView::Discard()
{
    if (CellSelectionMode()) ToggleCellSelectionMode();
    if (FormSelectionMode()) ToggleFormSelection();
    WindowObject::OnClose();
}

void FormView::OnCommand(long tag, bool, bool)
{
    // Menu commands arrive without an extra value and are given 1, which for command 700 means
    // that the window is shown.
    OnCommand(static_cast<int>(tag), 1);
}

void FormView::OnCommand(int command, int extra)
{
    switch (command) {
        case 610:
            InvalidateView();
            break;
        case 700:
            ShowObjectWindow(extra == 1);
            break;
        case commands::kEditUndo:
        case commands::kEditCut:
        case commands::kEditCopy:
        case commands::kEditPaste:
        case commands::kEditClear:
            EditCommand(command);
            break;
        case commands::kEditSelectSpecificCells:
            ToggleCellSelectionMode();
            break;
        case commands::kEditSelectEntireForm:
            ToggleFormSelection();
            break;
        case commands::kEditAttachSchedule:
            AttachOrRemoveSchedule();
            break;
        case commands::kEditRemoveOverride:
            RemoveOverride();
            break;
        case commands::kEditSetAsEstimate:
            ToggleEstimate();
            break;
        case commands::kFormsPopUpList:
            OpenPopupList();
            break;
        case commands::kFormsAutoText: {
            // The chosen phrase replaces the editor's text.
            std::string chosen;
            const bool editor = editor_ && caret_ && !fields_[*caret_].IsReadOnly();
            // The service is called even when the caret field cannot take text; the flag tells it
            // so, and the phrase is then not entered.
            if (Services().AutoTextToPaste(editor, chosen) && editor) {
                editor_->EnterText(chosen);
                editor_->SelectAllText();
            }
            break;
        }
        case commands::kFormsExpand:
            if (caret_ && (fields_[*caret_].fieldFlags & field_flag::kPopup))
                OpenPopupList();
            else
                Expand();
            break;
        case commands::kReturnNewCopy:
            AddCopy();
            break;
        case commands::kReturnDeleteCopy:
            DeleteCopy();
            break;
        case commands::kReturnPreviousCopy:
            ShowPreviousCopy();
            break;
        case commands::kReturnNextCopy:
            ShowNextCopy();
            break;
        case commands::kHelpFormHelp: {
            // The form's own help context, and the field's when it has one.
            int context = 1;
            if (layout_.help) {
                // The context is the form number times 1000 plus the cell: cell 34 of form 12
                // gives 12034, and 12000 when the field has no help of its own. A layout without
                // help keeps context 1.
                context = location.form * 1000;
                if (caret_ && (fields_[*caret_].helpFlags & 0x08)) context += fields_[*caret_].cell.cell;
            }
            Services().ShowHelp(ProgramUsesFrench(), context);
            break;
        }
        case commands::kFilePrintForm:
            // Typed text is committed first so that the printed form includes it; a refused entry
            // stops the printing.
            if (!CommitField()) break;
            SetPositionSide(location.side, document().position());
            ProgramEngineHooks().printViewForm(document(), location);
            break;
        default:
            break;
    }
}

void FormView::ClearCaretField()
{
    if (!editor_ || !caret_ || fields_[*caret_].IsReadOnly()) return;
    FormSet* set = FormSetOfView();
    FormCell* cell = set ? CellAtLocation(fields_[*caret_].cell, *set) : nullptr;
    const bool overridden = cell && IsOverridden(*cell);
    // The empty text is the preparer's entry, committed when the caret
    // leaves; an override is cleared at once instead.
    if (overridden)
        editor_->SetEditorText(editor_->Masked(""));
    else
        editor_->EnterText(editor_->Masked(""));
    editor_->SelectAllText();
    if (!overridden) return;
    // The calculated value comes back: the empty entry and no override.
    (void)ParseFieldValue(*cell, "", fields_[*caret_].format);
    RemoveOverride();
}

// Looks the cell up anew on each call, by the field's own address, which may name another form
// than the view's. Null without a caret, a form set or such a cell, so callers test it. It also
// switches the position to the view's side.
FormCell* FormView::CaretCell()
{
    if (!caret_) return nullptr;
    FormSet* set = FormSetOfView();
    return set ? CellAtLocation(fields_[*caret_].cell, *set) : nullptr;
}

// The text is always copied. Popup codes (formats from 128 on, number cells) and day numbers
// (formats 23 to 31) go along as values, so that PasteIntoCaretField can write them anew in the
// form the receiving field uses.
void FormView::CopyCaretField()
{
    if (!editor_ || !caret_) return;
    ClipboardContent content;
    content.text = editor_->GetEditorText();
    const FormCell* cell = CaretCell();
    const std::uint16_t format = fields_[*caret_].format;
    if (cell && format >= 128 && cell->type == CellType::kLong) content.popupCode = cell->longValue;
    if (cell && format >= 23 && format <= 31) content.dayNumber = cell->longValue;
    SetClipboardContent(content);
}

void FormView::PasteIntoCaretField()
{
    if (!editor_ || !caret_ || fields_[*caret_].IsReadOnly()) return;
    const ClipboardContent content = GetClipboardContent();
    const ScreenField& field = fields_[*caret_];
    const FormCell* cell = CaretCell();
    std::string text = content.text;
    // A day number is formatted for the receiving field, whose format and width may differ from
    // those it was copied from. Fields of other formats get the plain text.
    if (content.dayNumber && field.format >= 23 && field.format <= 31) {
        text = FormatFieldValue(MakeLongCell(*content.dayNumber), field.format, field.width);
    } else if (content.popupCode && (field.fieldFlags & field_flag::kPopup) && cell && cell->type == CellType::kLong) {
        // A popup field with a number cell takes the code itself, as digits, and not the text that
        // was shown for it.
        text = std::to_string(*content.popupCode);
    }
    editor_->EnterText(editor_->Masked(text));
    editor_->SelectAllText();
}

// Cell 0 keeps the caret and only scrolls it into view. Another cell is reached through
// MoveToField, so a refused entry or a cell not on the page leaves the caret where it is. The view
// takes the focus in each case.
void FormView::Activate(int cell)
{
    if (cell != 0) {
        if (const auto field = FieldOfCell(static_cast<std::uint16_t>(cell))) MoveToField(*field, true);
    } else if (caret_) {
        EnsureFieldVisible(*caret_, true);
    }
    Focus();
}

// The window takes the focus first and then passes it to the editor, so that typing goes straight
// into the caret field.
void FormView::Focus()
{
    TakeFocus();
    if (editor_) editor_->Focus();
}

}  // namespace quillon
