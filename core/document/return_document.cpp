// The return document: its records, messages and file operations. The user
// interface only through DocumentHost, the engine only through EngineHooks;
// no Qt.
#include "core/document/return_document.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/document/engine_hooks.h"
#include "core/files/file_utils.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/ui/menu_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

namespace quillon {

using namespace forms;

namespace {

// Forms that are parts of other forms' windows and never open on their own.
// By number: the forms the catalogue lists without a code (530, 531, 716,
// 717, 360, 288, 329, 338, 11, 12, 76) and the ones it does not list (302,
// 422, 13 to 16).
constexpr std::uint16_t kFormsRefusedInWindow[] = {
    kToafrb, kToafrc, kToansb, kToansc, kToansg, kToansh, kTowmib, kTowmic, kTowmig, kTowmih, kTorcab, kTorcac,
    kTorcag, kTorcah, kToweab, kToweac, kToweag, kToweah, kToafrg, kToafrh, kTowpbr, kToarrs, kTowrrs, kTowfat,
    kTowssf, kTowmla, kTowmlf, kTowamt, kToaflm, kTowflm, kTowrss, kTorcra, kTowera, kToares, kTowres, kTowitc,
    kTorcon, kToacon, kTowbcr, kTowdpr, kToachk, 530,     531,     kTobnsb, kTobnsc, kTobnsg, kTobnsh, kTozmib,
    kTozmic, kTozmig, kTozmih, kToycab, kToycac, kToycag, kToycah, kTozeab, kTozeac, kTozeag, kTozeah, 716,
    717,     302,     360,     288,     329,     338,     kToycra, 422,     11,      12,      13,      14,
    15,      16,      kToasfa, kToasfb, kToasfc, kToasfd, kToasfe, kToasff, 76};
// The size is pinned so that an entry added or dropped by accident fails to compile; a deliberate
// change to the list has to change the 81 as well.
static_assert(std::size(kFormsRefusedInWindow) == 81);

// Finishes an interrupted save before a return of `spec` is read. The first
// open of a folder in this process sweeps the whole folder (journals and
// the temporary files that interrupted saves left); every later open looks
// only at the journals of the opened file and of the partner its header
// names, so that a couple's save interrupted from either side is still
// finished, without reading the folder's entries again.
void RecoverBeforeReading(const FileSpec& spec)
{
    static std::mutex sweptMutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> guard(sweptMutex);
        // The insertion succeeds just for a folder not yet seen in this process, which makes the
        // test and the marking one step. The sweep runs with the lock held, so a second open of
        // the same folder cannot go on to read files while the first is still recovering them.
        if (swept.insert(spec.directory).second) {
            RecoverFolder(spec.directory, kClientFileExtension);
            return;
        }
    }
    // The opened file is recovered before its header is peeked at, because the partner's name has
    // to come from the finished save and not from an interrupted one.
    RecoverCommitOf(spec.directory, spec.name);
    const std::optional<ReturnFileHeader> header = PeekClientFileHeader(FullPathOf(spec));
    // The partner's name comes out of a file, so it is used just when it is a bare file name;
    // recovery then stays in the return's own folder.
    if (header && !header->otherFile.empty() && IsBareFileName(header->otherFile)) {
        RecoverCommitOf(spec.directory, header->otherFile);
    }
}

// The print format decoded last: the returns of a batch or of one folder
// mostly use the same file, and decoding it is a good part of an open. The
// cached result is taken only for the very bytes of the same file decoded
// over the same printer slots, compared in full, so it is what decoding
// them again would give.
bool DecodePrintFormatReusing(const std::vector<std::uint8_t>& bytes, const std::string& path, PrintFormat& format)
{
    struct Decoded {
        std::string path;
        std::vector<std::uint8_t> bytes;
        PrinterSlots slots;
        PrintFormat format;
    };
    static std::optional<Decoded> last;
    // The slots are part of the comparison because decoding leaves an output file or second name
    // in place when the file gives none: the same bytes over other slots can give another result.
    // The comparison of all the bytes comes last, after the shorter tests.
    if (last && last->path == path && last->slots == format.slots && last->bytes == bytes) {
        format = last->format;
        return true;
    }
    // Decoding overwrites the slots, yet the cache needs the ones the decode started from as part
    // of its key.
    const PrinterSlots slots = format.slots;
    if (!DecodePrintFormat(bytes, path, format)) return false;
    last = Decoded{path, bytes, slots, format};
    return true;
}

// A missing set, a missing cell and a cell that is not text all give the empty string, so callers
// such as BuildSaveHeader need no checks of their own, and CellIs is false for them when it looks
// for a letter.
std::string CellText(const FormSet* set, std::uint16_t form, std::uint16_t cell)
{
    const FormCell* value = set != nullptr ? CellAt(form, cell, 0, *set) : nullptr;
    return value != nullptr && value->type == CellType::kText ? std::string(value->text.view()) : std::string();
}

bool CellIs(const FormSet* set, std::uint16_t form, std::uint16_t cell, const char* letter)
{
    return CellText(set, form, cell) == letter;
}

// Cuts at the first period, not the last: "abc.old.95" becomes "abc".
std::string WithoutExtension(const std::string& name)
{
    const auto period = name.find('.');
    return period == std::string::npos ? name : name.substr(0, period);
}

std::string UpTo(const std::string& text, std::size_t size)
{
    return text.size() <= size ? text : text.substr(0, size);
}

}  // namespace

bool IsFormRefusedInWindow(std::uint16_t form)
{
    return std::find(std::begin(kFormsRefusedInWindow), std::end(kFormsRefusedInWindow), form) !=
           std::end(kFormsRefusedInWindow);
}

// ---------------------------------------------------------------------------
// Views

DocumentView::DocumentView(ReturnDocument& document, const Location& location_)
    : location(location_), document_(&document)
{
    // Registration happens in the base constructor, before any derived part of the view exists.
    // RegisterView therefore has to get by with the location and must call no virtual method of
    // the view.
    document.RegisterView(*this);
}

DocumentView::~DocumentView()
{
    // The pointer is null once the document is gone or the view has been unregistered, so
    // destroying the view after either leaves the document's list alone.
    if (document_ != nullptr) {
        document_->UnregisterView(*this);
    }
}

ReturnDocument::ReturnDocument(DocumentHost& host, DocumentSettings settings)
    : host_(host), settings_(std::move(settings))
{
    position_.owner = this;
    position_.form = -1;
    SetPositionTaxpayer(position_);
    // Both sides start on the default format's name, so that New has a name to load for a return
    // that was not read from a file.
    printFormatFiles_ = {settings_.defaultPrintFormat, settings_.defaultPrintFormat};
    for (FileSpec& spec : clientFiles_) {
        spec.directory = settings_.clientsDirectory;
    }
    for (ReturnFileHeader& header : headers_) {
        header = ReturnFileHeader{};
    }
}

ReturnDocument::~ReturnDocument()
{
    // Views that outlive the document no longer reach it.
    for (DocumentView* view : views_) {
        view->document_ = nullptr;
    }
    views_.clear();
    activeView_ = nullptr;
    // The position merely borrows the sets. Its pointers are cleared before the sets are
    // destroyed, so that nothing reached through the position during the teardown points at a set
    // that is gone.
    position_.taxpayerSet = nullptr;
    position_.spouseSet = nullptr;
    position_.currentSet = nullptr;
    // The spouse's copies go first: links across sides are undone from
    // either end.
    sets_[1].reset();
    sets_[0].reset();
}

void ReturnDocument::RegisterView(DocumentView& view)
{
    for (DocumentView* listed : views_) {
        if (listed == &view) {
            return;
        }
        // A second view of the same form, copy and side is not listed; the cell does not count.
        // Loops over views_ then do not reach it, and UnregisterView finds nothing to remove for
        // it.
        if (listed->location.form == view.location.form && listed->location.copy == view.location.copy &&
            listed->location.side == view.location.side) {
            return;
        }
    }
    views_.push_back(&view);
}

void ReturnDocument::UnregisterView(DocumentView& view)
{
    const auto listed = std::find(views_.begin(), views_.end(), &view);
    if (listed == views_.end()) {
        return;
    }
    views_.erase(listed);
    view.document_ = nullptr;  // a closed view no longer reaches the document
    // The active view is a bare pointer to a listed view, so it must not outlast its entry in the
    // list.
    if (activeView_ == &view) {
        activeView_ = nullptr;
    }
}

void ReturnDocument::CloseAllViews()
{
    // Closing changes views_, so the loop takes the front afresh each time instead of iterating.
    // It ends because DiscardIfStillOpen takes a view that stayed in front off the list.
    while (!views_.empty()) {
        DocumentView* first = views_.front();
        first->OnClose();
        DiscardIfStillOpen(first);
    }
}

// The pointer is compared before it is followed. A view destroyed by its own OnClose has
// unregistered itself, is therefore no longer in front, and must not be touched any more.
void ReturnDocument::DiscardIfStillOpen(DocumentView* view)
{
    // A view whose typed text was refused goes without it: no view
    // outlives its document or its place in the list.
    if (views_.empty() || views_.front() != view) {
        return;
    }
    view->Discard();
    // Discard may leave the view in the list. Taking it out here is what lets the closing loops of
    // the callers move on to the next view.
    if (!views_.empty() && views_.front() == view) {
        UnregisterView(*view);
    }
}

void ReturnDocument::OpenFormView(const Location& requested)
{
    Location l = requested;
    if (IsFormRefusedInWindow(l.form)) {
        host_.ShowMessage(34, {});
        return;
    }
    FormSet* set = formSet(l.side);
    FormSlot* slot = set != nullptr ? FormSlotOf(l.form, *set) : nullptr;
    if (slot == nullptr) {
        return;
    }
    // Copy 0 names the first copy, whose view may be open already.
    if (l.copy == 0 && !slot->copies.empty()) {
        l.copy = FirstCopyNumber(*slot);
    }
    // With copyKind 0 one view serves all copies of the form, so the copy is left out of the
    // comparison and the open view comes forward whichever copy was asked for.
    for (DocumentView* view : views_) {
        if (view->location.form == l.form && view->location.side == l.side &&
            (slot->copyKind == 0 || view->location.copy == l.copy)) {
            activeView_ = view;
            view->Activate(l.cell);
            return;
        }
    }
    // The position is set before a copy is made, because initFormCopyDefaults finds the new copy
    // through it. Its copy number is written a second time once AddSlotCopy has made the copy and
    // the number is known.
    SetPositionSide(l.side, position_);
    position_.form = static_cast<std::int16_t>(l.form);
    position_.copy = static_cast<std::int16_t>(l.copy);
    position_.cell = static_cast<std::int16_t>(l.cell);
    position_.side = l.side;
    if (slot->copies.empty()) {
        if (AddSlotCopy(*slot) == 0) {
            return;
        }
        l.copy = FirstCopyNumber(*slot);
        SelectCopy(l.copy, *slot);
        position_.copy = static_cast<std::int16_t>(l.copy);
        ProgramEngineHooks().initFormCopyDefaults(position_);
    } else {
        SelectCopy(l.copy, *slot);
    }
    // The taxpayer's slot decides the view kind for both sides, and the side's own slot is asked
    // when the taxpayer has none. A kind above 5 opens no view, but the position and the selected
    // copy stay changed.
    const FormSlot* kindSlot = formSet(0) != nullptr ? FormSlotOf(l.form, *formSet(0)) : nullptr;
    const std::uint8_t kind = kindSlot != nullptr ? kindSlot->viewKind : slot->viewKind;
    if (kind > 5) {
        return;
    }
    host_.CreateView(*this, l, kind);
}

// Pending work is settled before the side changes: RecalculateNow puts the position on
// currentSide_, so currentSide_ is given its new value after that run. Interruption is off
// meanwhile, so that user input cannot cut the run short and leave the new side with
// half-calculated values. Without automatic calculation the request simply stays pending.
void ReturnDocument::SelectSide(int side)
{
    auto& hooks = ProgramEngineHooks();
    if (host_.AutomaticCalculation()) {
        host_.ShowBusyCursor();
        hooks.setInterruptionEnabled(false);
        DocumentMessage(kDocMsgRecalculate);
        hooks.setInterruptionEnabled(true);
    }
    SetPositionSide(side, position_);
    hooks.computeDefaultApplicability(position_);
    currentSide_ = Side(side);
    host_.RedrawFormsManager();
    host_.FormsManagerEvent(410);
    host_.FormsManagerEvent(420);
}

// Repairs views whose copy no longer exists. A form left without copies gets a new one; otherwise
// the view moves to the form's current copy. SetFieldsCopy has to follow each change of the
// location, so that the view's fields and its location name the same copy. When no copy can be
// made the view is left as it is.
void ReturnDocument::SyncViewsWithCopies()
{
    for (DocumentView* view : views_) {
        SetPositionSide(view->location.side, position_);
        FormSet* set = formSet(view->location.side);
        FormSlot* slot = set != nullptr ? FormSlotOf(view->location.form, *set) : nullptr;
        if (slot == nullptr) {
            continue;
        }
        if (slot->copies.empty()) {
            if (AddSlotCopy(*slot) == 0) {
                continue;
            }
            view->location.copy = FirstCopyNumber(*slot);
            SelectCopy(view->location.copy, *slot);
            view->SetFieldsCopy(view->location.copy);
        } else if (FindCopy(view->location.copy, *slot) == nullptr) {
            view->location.copy = CurrentCopyNumber(*slot);
            view->SetFieldsCopy(view->location.copy);
        }
    }
    // The loop leaves the position on the side of the last view visited, so it is put back on the
    // side of the active one.
    if (activeView_ != nullptr) {
        SetPositionSide(activeView_->location.side, position_);
    }
}

// ---------------------------------------------------------------------------
// Messages

Location ReturnDocument::FieldOfView(const DocumentView& view, bool fromField)
{
    Location at = view.location;
    if (fromField) {
        // A field can belong to another form or copy than the view that shows it, so its own form,
        // copy and cell replace the view's. The side remains the view's.
        if (auto field = view.CurrentField()) {
            at.form = field->form;
            at.copy = field->copy;
            at.cell = field->cell;
        }
    }
    at.side = view.location.side;
    return at;
}

void ReturnDocument::PositionOnView(const DocumentView& view, bool fromField)
{
    PositionOn(FieldOfView(view, fromField));
}

// Moves every part of the position together: set and flags through SetPositionSide, the selected
// copy inside the form set, and the four numbers. A routine called afterwards may use any of them,
// and with just some of them set it would work partly on the previous field.
void ReturnDocument::PositionOn(const Location& at)
{
    SetPositionSide(at.side, position_);
    if (FormSet* set = formSet(at.side)) {
        SelectFormCopy(at.form, at.copy, *set);
    }
    position_.form = static_cast<std::int16_t>(at.form);
    position_.copy = static_cast<std::int16_t>(at.copy);
    position_.cell = static_cast<std::int16_t>(at.cell);
    position_.side = at.side;
}

void ReturnDocument::RecalculateNow()
{
    auto& hooks = ProgramEngineHooks();
    // The busy cursor is meant for a run that user input cannot cut short.
    if (recalcPending_ && !hooks.interruptionEnabled()) {
        host_.ShowBusyCursor();
    }
    if (recalcPending_) {
        // A full run starts with no form, copy, cell or side number, but with the set and flags of
        // the current side.
        position_.cell = -1;
        position_.copy = -1;
        position_.form = -1;
        position_.side = -1;
        SetPositionSide(currentSide_, position_);
        // Cleared before the engine runs, so a request raised during the run is kept for the next
        // one. A result of 1 means the run was cut short, and applicability is not decided from
        // its partial figures.
        recalcPending_ = false;
        if (hooks.recalculateBothPersons(position_) != 1) {
            hooks.computeDefaultApplicability(position_);
        }
    }
    // The views are refreshed even when nothing was pending. Iterating over a copy keeps the loop
    // valid when a refresh changes views_, but a view still to come must not be destroyed
    // meanwhile, as the copy would keep its pointer. The other loops over a copied list follow the
    // same rule.
    for (DocumentView* view : std::vector<DocumentView*>(views_)) {
        view->Refresh(1);
    }
}

// An empty result means that the form has no routine, which callers have to tell apart from a
// routine that returned 0. The position is not put back afterwards.
std::optional<std::int32_t> ReturnDocument::RunFieldRoutine(const Location& field)
{
    PositionOn(field);
    FormRoutine routine = GetFormRoutine(static_cast<std::uint16_t>(position_.form));
    if (routine == nullptr) {
        return std::nullopt;
    }
    return routine(position_);
}

// The order of the steps matters: the form must be one the client file keeps, the override is
// settled, the text is parsed, and then the form's routine has its say. The parse changes the cell
// in place, so a refusal after it has to put back the copy held in kept. The outcome tells the
// caller which step stopped the entry.
EntryOutcome ReturnDocument::CommitEntry(const FieldEntry& entry, OverrideEntry how, DocumentView* view)
{
    const Location& at = entry.field;
    SetPositionSide(at.side, position_);
    FormSet* set = formSet(at.side);
    FormCell* cell = set != nullptr ? CellAt(at.form, at.cell, at.copy, *set) : nullptr;
    if (cell == nullptr) {
        return EntryOutcome::kUnchanged;
    }
    // An entry the client file would drop at the next save is refused.
    if (const int reason = WhyClientFileCannotKeepForm(at.form, *set); reason != 0) {
        ShowError(74, GetFormCode(at.form), at.copy, at.cell, Text(900, static_cast<std::uint16_t>(reason)));
        return EntryOutcome::kFormNotKept;
    }
    const bool wasOverridden = IsOverridden(*cell) != 0;
    bool overrides = false;
    switch (how) {
        // A cell that is already overridden is not asked about again; overrides stays false and no
        // new mark is added below.
        case OverrideEntry::kAsk:
            // Without the override a recalculation would replace the entry.
            if (entry.overridable && !wasOverridden) {
                // An amount is asked about in words of amounts, a text
                // (a name, a box) in its own.
                if (AskYesNo(cell->type == CellType::kText ? 8 : 7) != kButtonYes) {
                    return EntryOutcome::kUnchanged;
                }
                overrides = true;
            }
            break;
        case OverrideEntry::kMark:
            overrides = entry.overridable;
            break;
        case OverrideEntry::kAlways:
            overrides = true;
            break;
        case OverrideEntry::kNever:
            break;
    }
    // The whole cell is copied, so restoring it brings back its flags together with its value.
    const FormCell kept = *cell;
    const CellAddress where{at.form, at.copy, at.cell};
    if (ParseFieldValue(*cell, entry.text, entry.format, where) == 0) {
        return EntryOutcome::kValueRefused;
    }
    // Without a question to ask, the value is checked first.
    if (how == OverrideEntry::kNever && entry.overridable && !wasOverridden) {
        *cell = kept;
        return EntryOutcome::kCalculated;
    }
    if (overrides) {
        // The mark is added after the text has parsed, so a refused value does not turn a
        // calculated cell into an overridden one. The OR leaves the cell's other flags as they
        // are.
        SetCellFlags(*cell, static_cast<std::uint8_t>(cell->flags | kCellOverridden));
    }
    SetModified(true);
    // A shared form (the preparer profile) is saved apart from the return:
    // quitting asks to save it.
    NoteSharedFormChanged(at.form);
    const std::optional<std::int32_t> result = RunFieldRoutine(at);
    if (result && view != nullptr) {
        view->StoreRoutineResult(*result);
        view->Refresh(0);
    }
    // A 1 is the routine's refusal. A form without a routine gives an empty result, which compares
    // unequal to 1 and counts as accepted. After a refusal no recalculation is requested.
    if (result == 1) {
        // The routine may have made copies: the cell is found again.
        set = formSet(at.side);
        if (FormCell* again = set != nullptr ? CellAt(at.form, at.cell, at.copy, *set) : nullptr) {
            *again = kept;
        }
        return EntryOutcome::kRoutineRefused;
    }
    SetRecalculationPending(true);
    return EntryOutcome::kTaken;
}

// Dispatches numbered messages; a case that needs a location or a view does nothing when it is
// null. kMsgCommitField is the case that can give back something other than 0, namely the form
// routine's result. A number without a case here goes on to the host's active document.
std::int32_t ReturnDocument::DocumentMessage(std::uint32_t message, const Location* location, DocumentView* view)
{
    switch (message) {
        case kMsgOpenFormView:
            if (location != nullptr) {
                OpenFormView(*location);
            }
            return 0;
        case kMsgCommitField: {
            if (view == nullptr) {
                return 0;
            }
            // The committed field (form, copy, cell) of the view is the position.
            const std::optional<std::int32_t> result = RunFieldRoutine(FieldOfView(*view, true));
            if (!result) {
                return 0;
            }
            view->StoreRoutineResult(*result);
            view->Refresh(0);
            return *result;
        }
        case kDocMsgRecalculate:
            RecalculateNow();
            return 0;
        case kMsgRunViewRoutine:
            if (view != nullptr) {
                RunViewRoutine(*view);
            }
            return 0;
        case kMsgRefreshCell:
            if (location != nullptr) {
                ClearOverrideMark(*location);
            }
            return 0;
        case kMsgCloseFormView:
            if (location != nullptr) {
                CloseFormView(*location);
            }
            return 0;
        case kDocMsgOtherSideView: {
            if (activeView_ == nullptr) {
                return 0;
            }
            currentSide_ = Side(activeView_->location.side);
            Location l = activeView_->location;
            // From the spouse's view this leads to the taxpayer's, and the other way when there is
            // a spouse. Without one the side stays 0, so the search below finds the active view
            // itself and activates it again.
            l.side = (l.side == 1) ? 0 : (HasSpouse() ? 1 : 0);
            SetPositionSide(l.side, position_);
            if (FormSet* set = formSet(l.side)) {
                SelectFormCopy(l.form, l.copy, *set);
            }
            // The side shown is the current side from now on: left on the
            // view's old side, the forms manager and the next Switch Side
            // would work on the side the preparer has just left.
            const auto followShownSide = [this, &l] {
                currentSide_ = Side(l.side);
                host_.RedrawFormsManager();
                host_.FormsManagerEvent(410);
                host_.FormsManagerEvent(420);
            };
            for (DocumentView* each : views_) {
                if (each->location == l) {
                    activeView_ = each;
                    each->Activate(0);
                    followShownSide();
                    return 0;
                }
            }
            // The view's copy number belongs to the side being left, so the other side is opened
            // on its own first copy instead.
            if (FormSet* set = formSet(l.side)) {
                l.copy = FirstFormCopyNumber(l.form, *set);
            }
            OpenFormView(l);
            followShownSide();
            return 0;
        }
        case kMsgOverrideRemoved:
            if (view != nullptr) {
                OverrideRemoved(*view);
            }
            return 0;
        case kDocMsgSwitchSide:
            SwitchSide();
            return 0;
        case kDocMsgUpdateMenus:
            if (activeView_ != nullptr) {
                activeView_->UpdateMenus();
            }
            return 0;
        case kDocMsgUpdateTitles:
            for (DocumentView* each : std::vector<DocumentView*>(views_)) {
                each->UpdateTitle();
            }
            return 0;
        case kDocMsgReopenViews: {
            if (views_.empty()) {
                return 0;
            }
            // The focused view is remembered by its location, because the view object itself is
            // about to be replaced by a new one.
            std::optional<Location> focused;
            for (DocumentView* each : views_) {
                if (each->HasFocus()) {
                    focused = each->location;
                }
            }
            // Each pass closes the first listed view and opens a new one at its
            // location at the end of the list, until every view is new.
            const std::size_t count = views_.size();
            std::vector<DocumentView*> reopened;
            // The count is fixed beforehand: reopened views join the end of the list, and a loop
            // until the list is empty would keep closing and opening them. With views P and Q the
            // first pass gives Q and a new P, the second a new P and a new Q.
            for (std::size_t i = 0; i < count && !views_.empty(); ++i) {
                DocumentView* first = views_.front();
                const Location at = first->location;
                first->OnClose();
                DiscardIfStillOpen(first);
                OpenFormView(at);
            }
            if (focused) {
                for (DocumentView* each : views_) {
                    if (each->location == *focused) {
                        activeView_ = each;
                        each->Focus();
                        break;
                    }
                }
            }
            return 0;
        }
        default:
            host_.SendToActiveDocument(message, location);
            return 0;
    }
}

void ReturnDocument::SwitchSide()
{
    // Text typed into the active field belongs to the side being left.
    if (!CommitViews()) {
        return;
    }
    // Any side but 0 goes back to the taxpayer. From side 0 the switch needs a spouse return;
    // without one nothing happens beyond the commit above.
    if (currentSide_ != 0) {
        SetPositionSide(0, position_);
        SelectSide(0);
    } else if (HasSpouse()) {
        SetPositionSide(1, position_);
        SelectSide(1);
    }
}

// Works through the views: the mark is cleared when a listed view stands at this location, and
// otherwise the cell is left alone. The mask drops the override bit and keeps the others.
void ReturnDocument::ClearOverrideMark(const Location& cell)
{
    for (DocumentView* each : views_) {
        if (each->location == cell) {
            each->Refresh(0);
            FormSet* set = formSet(each->location.side);
            FormCell* at = set != nullptr ? CellAt(cell.form, cell.cell, cell.copy, *set) : nullptr;
            if (at != nullptr) {
                SetCellFlags(*at, static_cast<std::uint8_t>(at->flags & ~kCellOverridden));
            }
            break;
        }
    }
}

// The position goes to the view's current field and not merely to its form, because the hook
// reacts to the cell it finds there.
void ReturnDocument::OverrideRemoved(DocumentView& view)
{
    PositionOnView(view, true);
    ProgramEngineHooks().onOverrideRemoved(position_);
}

// The routine runs for the view as a whole, so the position takes the view's own location rather
// than its current field. All listed views are refreshed, since a routine may change cells that
// other views show.
void ReturnDocument::RunViewRoutine(DocumentView& view)
{
    PositionOnView(view, false);
    if (FormRoutine routine = GetFormRoutine(view.location.form)) {
        routine(position_);
    }
    for (DocumentView* each : std::vector<DocumentView*>(views_)) {
        each->Refresh(0);
    }
}

// Asks the view to close and no more: unlike CloseAllViews it does not discard a view that stays
// open. The loop has to stop after OnClose, because that call can change views_ and invalidate the
// iterator.
void ReturnDocument::CloseFormView(const Location& copy)
{
    for (DocumentView* each : views_) {
        if (each->location.form == copy.form && each->location.copy == copy.copy && each->location.side == copy.side) {
            each->OnClose();
            break;
        }
    }
}

// Printing goes to the engine with the active view's location and is dropped when no view is
// active. kFormsAutoText opens the host's dialog when there is no active view, and with one it is
// passed on like any other command.
void ReturnDocument::DoCommand(int command, int extra)
{
    if (command == commands::kFilePrintForm) {
        if (activeView_ != nullptr) {
            ProgramEngineHooks().printViewForm(*this, activeView_->location);
        }
        return;
    }
    if (command == commands::kFormsAutoText && activeView_ == nullptr) {
        host_.RunAutoTextDialog();
        return;
    }
    if (activeView_ != nullptr) {
        activeView_->OnCommand(command, extra);
    }
}

// ---------------------------------------------------------------------------
// Titles and passwords

std::string ReturnDocument::GetSideTitle(int side)
{
    const std::string& title = sideTitles_[Side(side)];
    return title.empty() ? host_.SideText(Side(side)) : title;
}

void ReturnDocument::SetSideTitle(int side, const std::string& text)
{
    // Leading spaces are dropped and trailing ones kept. A title of nothing but spaces becomes
    // empty, which makes GetSideTitle fall back to the side's default text.
    const auto first = text.find_first_not_of(' ');
    sideTitles_[Side(side)] = first == std::string::npos ? std::string() : text.substr(first);
    host_.FormsManagerEvent(410);
    for (DocumentView* view : std::vector<DocumentView*>(views_)) {
        view->UpdateTitle();
    }
}

// An empty password removes the stored one. Otherwise the hash is made in a local first, so a
// failed hash returns false with the header and the modified mark as they were. The legacy field
// is emptied so that the header holds the password in one form, and the new hash reaches the file
// at the next save.
bool ReturnDocument::SetSidePassword(int side, const std::string& password)
{
    if (password.empty()) {
        ClearSidePassword(side);
        return true;
    }
    std::string hash = HashPassword(password);
    if (hash.empty()) {
        return false;
    }
    ReturnFileHeader& header = headers_[Side(side)];
    header.passwordHash = std::move(hash);
    header.legacyPassword.clear();
    modified_ = true;
    return true;
}

void ReturnDocument::ClearSidePassword(int side)
{
    ReturnFileHeader& header = headers_[Side(side)];
    header.passwordHash.clear();
    header.legacyPassword.clear();
    modified_ = true;
}

// ---------------------------------------------------------------------------
// Form sets, print formats and the preparer profile

std::unique_ptr<FormSet> ReturnDocument::BuildFormSet()
{
    SharedFormTable& shared = *settings_.sharedForms;
    // Asked before the database is read, because ReadFormsDatabase is handed the shared table as
    // well. The preparer profile is loaded along with the first form set and not with later ones,
    // where it would overwrite changes made to the shared form since.
    const bool firstSet = shared.size() == 0;
    auto set = std::make_unique<FormSet>();
    auto result = ReadFormsDatabase(settings_.formsDatabasePath, *set, shared);
    if (!result) {
        host_.ShowMessage(22, {"frms.db"});
        return nullptr;
    }
    if (firstSet) {
        LoadPreparerProfile();
    }
    return set;
}

void ReturnDocument::LoadPreparerProfile()
{
    SharedFormEntry* profile = FindSharedSlot(kTowdft, *settings_.sharedForms);
    FormCopy* copy = profile != nullptr && profile->slot ? FirstCopy(*profile->slot) : nullptr;
    if (copy == nullptr) {
        return;
    }
    const FileBytes file = ReadFileBytes(settings_.preparerProfilePath, kMaxClientFileBytes);
    // A profile file that cannot be opened is passed over without a message, and the shared form
    // keeps the contents it has. A file that opens but cannot be read or decoded is reported
    // below.
    if (file.status == FileReadStatus::kCannotOpen) {
        return;
    }
    if (file.status != FileReadStatus::kOk ||
        !DecodePreparerProfile(file.bytes, settings_.preparerProfilePath, *copy)) {
        host_.ShowMessage(23, {settings_.preparerProfilePath});
    }
}

// The write function is a parameter, so the caller decides how the bytes reach the disk. The entry
// is marked unchanged once the write has succeeded; after a failure the mark stays as it was, and
// a changed profile still counts as unsaved. A table without the profile form, or with no copy of
// it, gives false.
bool WritePreparerProfile(SharedFormTable& table, const std::string& path,
                          const std::function<bool(const std::string&, std::span<const std::uint8_t>)>& write)
{
    SharedFormEntry* profile = FindSharedSlot(kTowdft, table);
    const FormCopy* copy = profile != nullptr && profile->slot ? FirstCopy(*profile->slot) : nullptr;
    if (copy == nullptr || !write(path, EncodePreparerProfile(*copy))) {
        return false;
    }
    profile->unchanged = 1;
    return true;
}

bool ReturnDocument::SavePreparerProfile()
{
    // A missing profile form is sorted out here without a message, so that a failure of
    // WritePreparerProfile below comes from the write itself and can be shown with errno.
    SharedFormEntry* profile = FindSharedSlot(kTowdft, *settings_.sharedForms);
    if (profile == nullptr || !profile->slot || FirstCopy(*profile->slot) == nullptr) {
        return false;
    }
    if (!WritePreparerProfile(*settings_.sharedForms, settings_.preparerProfilePath, settings_.writeFile)) {
        host_.ShowMessage(25, {settings_.preparerProfilePath, std::strerror(errno)});
        return false;
    }
    return true;
}

// A form that is not shared has no entry, and the call does nothing; that is why CommitEntry can
// make it for whatever form was changed.
void ReturnDocument::NoteSharedFormChanged(std::uint16_t form)
{
    if (SharedFormEntry* entry = FindSharedSlot(form, *settings_.sharedForms)) {
        entry->unchanged = 0;
    }
}

std::string ReturnDocument::PrintFormatPath(const std::string& name) const
{
    return FullPathOf(FileSpec{settings_.fmtsDirectory, name});
}

// Decodes into a local format and changes the document after success, so a failed load leaves the
// side's table and file name as they were. A failed try is reported and the file is read once
// more; a second failure gives false. The side gets the table and the name, but descriptions and
// printer slots are shared: the last load sets the descriptions for both sides and the slots for
// the whole program.
bool ReturnDocument::LoadPrintFormat(int side, const std::string& name)
{
    if (!IsBareFileName(name)) {
        host_.ShowMessage(23, {name});
        return false;
    }
    const std::string path = PrintFormatPath(name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const FileBytes file = ReadFileBytes(path, kMaxPrintFormatBytes);
        if (file.status == FileReadStatus::kCannotOpen) {
            host_.ShowMessage(24, {name});
            continue;
        }
        PrintFormat format;
        // Decoding starts from the present slots, so that the names a file does not give survive
        // when the result is assigned back below.
        format.slots = ProgramPrinterSlots();
        if (file.status != FileReadStatus::kOk || !DecodePrintFormatReusing(file.bytes, path, format)) {
            host_.ShowMessage(23, {name});
            continue;
        }
        if (!printTables_[Side(side)]) {
            printTables_[Side(side)] = std::make_unique<PrintFormatTable>();
        }
        *printTables_[Side(side)] = format.table;
        printTitles_ = format.descriptions;
        ProgramPrinterSlots() = format.slots;
        printFormatFiles_[Side(side)] = name;
        return true;
    }
    return false;
}

// Tries the named format, then the default file, then the built-in table, and ends in true on each
// of these paths. When the name is the default itself the second try is skipped. The table is
// created first, so the built-in entries have a place to go when both loads fail. LoadReturn
// passes its form set in because sets_ is not filled yet at that point.
bool ReturnDocument::AllocatePrintFormat(int side, const std::string& name, const FormSet* forms)
{
    if (!printTables_[Side(side)]) {
        printTables_[Side(side)] = std::make_unique<PrintFormatTable>();
    }
    if (LoadPrintFormat(side, name)) {
        return true;
    }
    // A return whose print format cannot be loaded still opens, with the
    // default print format (the failed load has said why).
    if (name != settings_.defaultPrintFormat && LoadPrintFormat(side, settings_.defaultPrintFormat)) {
        return true;
    }
    // Without a loadable default file the built-in default table serves,
    // so that a missing or deleted format never refuses every return.
    host_.ShowMessage(73, {settings_.defaultPrintFormat});
    const PrintFormat builtIn = MakeDefaultPrintFormat(forms != nullptr ? forms : sets_[Side(side)].get());
    *printTables_[Side(side)] = builtIn.table;
    printTitles_ = builtIn.descriptions;
    // The default name is recorded, so the next save writes it into the client file's header in
    // place of the name that could not be loaded.
    printFormatFiles_[Side(side)] = settings_.defaultPrintFormat;
    return true;
}

// A side without a table, or a name that is not a bare file name, is refused before anything is
// written. The descriptions and slots written are the shared ones, whichever side the table
// belongs to.
bool ReturnDocument::WritePrintFormat(int side, const std::string& name)
{
    const PrintFormatTable* table = printTables_[Side(side)].get();
    if (table == nullptr || !IsBareFileName(name)) {
        return false;
    }
    PrintFormat format;
    format.table = *table;
    format.descriptions = printTitles_;
    format.slots = ProgramPrinterSlots();
    const bool ok =
        settings_.writeFile(PrintFormatPath(name), EncodePrintFormat(format, PrintFormatDateText(std::time(nullptr))));
    host_.FormsManagerEvent(420);
    return ok;
}

void ReturnDocument::SetPrintFormatFile(const std::string& requested, bool force)
{
    const std::string name = WithPrintFormatExtension(requested);
    // The names are compared after the extension has been added, so asking for "plain" while
    // "plain.fmt" is in use counts as the same format. With force the file is read again all the
    // same, for instance after it has been rewritten.
    if (!force && SameFileName(name, printFormatFiles_[Side(currentSide_)])) {
        return;
    }
    // The name is kept only when its file loads.
    LoadPrintFormat(currentSide_, name);
    // Loading a table sets its computed defaults to 0, so applicability has to be decided anew,
    // and for that the position must be on the current side.
    SetPositionSide(currentSide_, position_);
    ProgramEngineHooks().computeDefaultApplicability(position_);
    host_.FormsManagerEvent(420);
    host_.RedrawFormsManager();
}

bool ReturnDocument::ChoosePrintFormat()
{
    std::string name = printFormatFiles_[Side(currentSide_)];
    if (!host_.ChoosePrintFormatToLoad(name, printTitles_)) {
        return false;
    }
    name = WithPrintFormatExtension(name);
    if (!LoadPrintFormat(currentSide_, name)) {
        return false;
    }
    SetPositionSide(currentSide_, position_);
    ProgramEngineHooks().computeDefaultApplicability(position_);
    host_.FormsManagerEvent(420);
    host_.RedrawFormsManager();
    // The format's name is part of the client file's header, so choosing another one changes the
    // return. It is also set as the default name in the program's options.
    modified_ = true;
    SetDefaultPrintFormatName(name, CurrentOptions());
    return true;
}

bool ReturnDocument::SavePrintFormatAs()
{
    std::string name = printFormatFiles_[Side(currentSide_)];
    if (!host_.ChoosePrintFormatToSave(name, printTitles_)) {
        return false;
    }
    name = WithPrintFormatExtension(name);
    if (!WritePrintFormat(currentSide_, name)) {
        host_.ShowMessage(25, {name, std::strerror(errno)});
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// New, Open, Save, Save As, Close

bool ReturnDocument::New()
{
    // The names of the other open documents are collected, so that the number chosen for the new
    // one takes them into account. This document's own earlier name is left out.
    std::vector<std::string> taken;
    for (ReturnDocument* other : host_.OpenDocuments()) {
        if (other != this) {
            taken.push_back(other->clientFile(0).name);
        }
    }
    const std::string word = host_.UntitledWord();
    clientFiles_[0].name = word + std::to_string(NextUntitledNumber(taken, word));
    auto set = BuildFormSet();
    if (!set) {
        return false;
    }
    sets_[0] = std::move(set);
    kept_[0] = {};
    // The position borrows the set from sets_[0], so it is pointed there after the move. If the
    // print format then fails, both borrowed pointers are cleared before the set is destroyed.
    position_.taxpayerSet = sets_[0].get();
    SetPositionTaxpayer(position_);
    position_.cell = -1;
    position_.copy = -1;
    position_.form = -1;
    ProgramEngineHooks().storeClientFileNames(position_, 0, clientFiles_[0].name);
    if (!AllocatePrintFormat(0, printFormatFiles_[0])) {
        position_.taxpayerSet = nullptr;
        position_.currentSet = nullptr;
        sets_[0].reset();
        return false;
    }
    ProgramEngineHooks().resetBeforeRecalc(position_);
    recalcPending_ = false;
    return true;
}

bool ReturnDocument::Open()
{
    FileSpec spec = clientFiles_[0];
    if (!host_.ChooseFileToOpen(spec)) {
        return false;
    }
    return OpenFile(spec);
}

bool ReturnDocument::IsFileOpenElsewhere(const FileSpec& spec)
{
    // Both files of another document are compared, since a couple's return holds two. This
    // document has to be skipped because OpenFile has already put the file's name into it.
    for (ReturnDocument* other : host_.OpenDocuments()) {
        if (other != this && (IsSameFile(spec, other->clientFile(0)) || IsSameFile(spec, other->clientFile(1)))) {
            host_.ActivateDocument(*other);
            return true;
        }
    }
    return false;
}

// Slot 0 stands for the opened file here and slot 1 for the partner its header names, whichever
// sides they are; LoadReturn swaps the locks when the opened file turns out to be the spouse's. A
// refused partner gives the first lock back, so a failure leaves none held. With locking switched
// off the call succeeds without taking a lock.
bool ReturnDocument::AcquireOpenLocks()
{
    if (!settings_.networkLocking) {
        return true;
    }
    if (!locks_[0].Acquire(clientFiles_[0])) {
        ShowLockRefusal(locks_[0], clientFiles_[0].name);
        return false;
    }
    // The partner named in the file's header is locked as well.
    FileSpec partner;
    ReadLinkedFileName(clientFiles_[0], partner);
    if (!IsBareFileName(partner.name)) {
        partner.name.clear();  // refused when the file is read
    }
    if (!partner.name.empty() && !locks_[1].Acquire(partner)) {
        ShowLockRefusal(locks_[1], partner.name);
        locks_[0].Release();
        return false;
    }
    return true;
}

// A nonzero error means that the lock failed for a system reason, and message 89 shows its text.
// An error of 0 is a refusal without one, and message 50 names just the file.
void ReturnDocument::ShowLockRefusal(const ClientLock& lock, const std::string& name)
{
    if (lock.error() != 0) {
        host_.ShowMessage(89, {name, std::strerror(lock.error())});
    } else {
        host_.ShowMessage(50, {name});
    }
}

void ReturnDocument::ReleaseLocks()
{
    locks_[0].Release();
    locks_[1].Release();
}

// The steps depend on their order. The names are set first, because locking and loading read them
// from clientFiles_. Recovery comes before locking, since taking the partner's lock already reads
// the header, and loading comes last. A failed load gives back the locks taken for it.
bool ReturnDocument::OpenFile(const FileSpec& spec)
{
    clientFiles_[0] = spec;
    clientFiles_[1] = FileSpec{spec.directory, {}};
    if (IsFileOpenElsewhere(spec)) {
        return false;
    }
    // An interrupted save of this return is finished (or undone) before
    // anything of it is read.
    RecoverBeforeReading(spec);
    // A folder this program cannot write to holds no lock files: its return
    // is opened read-only.
    readOnlyError_ = FolderWriteError(spec.directory);
    if (readOnlyError_ == 0 && !AcquireOpenLocks()) {
        return false;
    }
    recalcPending_ = false;
    if (!LoadReturn()) {
        ReleaseLocks();
        return false;
    }
    if (readOnlyError_ != 0) {
        host_.ShowMessage(88, {spec.name, std::strerror(readOnlyError_)});
    }
    // The side of the file that was opened stays current (LoadReturn chose it).
    SetPositionSide(currentSide_, position_);
    untitled_ = false;
    ProgramEngineHooks().updatePersonNames(*this);
    return true;
}

// Goes from the header through the supported version and the password to the form set and the
// sections, so a refused file is turned away before a form set is built for it. The data is
// gathered in a local ClientFileData that the caller takes over. Failures show a message, but a
// cancelled password prompt ends the read silently.
std::optional<ClientFileData> ReturnDocument::ReadReturnFile(const std::string& path)
{
    // Messages name the file without its folder: "/x/abc.95" gives "abc.95", and a path without a
    // slash is taken whole.
    const std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const FileBytes file = ReadFileBytes(path, kMaxClientFileBytes);
    if (file.status == FileReadStatus::kCannotOpen) {
        host_.ShowMessage(24, {name});
        return std::nullopt;
    }
    if (file.status != FileReadStatus::kOk) {
        host_.ShowMessage(23, {name});
        return std::nullopt;
    }
    std::size_t sections = 0;
    auto header = DecodeClientFileHeader(file.bytes, name, &sections);
    if (!header) {
        host_.ShowMessage(23, {name});
        return std::nullopt;
    }
    if (!IsSupportedClientFile(*header)) {
        host_.ShowMessage(28, {name, std::to_string(header->year), std::to_string(header->version),
                               std::to_string(kClientFileYear), std::to_string(kClientFileVersion)});
        return std::nullopt;
    }
    ClientFileData data;
    data.header = std::move(header.value());
    if (data.header.HasPassword()) {
        for (;;) {
            std::optional<std::string> typed = host_.PromptPassword(data.header.side);
            if (!typed) {
                return std::nullopt;
            }
            // The check, and the hash made from an older password, need the typed text, so it is
            // overwritten after both and before the loop is left or goes round again. A wrong
            // password brings message 68 and a new prompt; cancelling the prompt ends the read.
            const bool right = CheckPassword(data.header, *typed);
            if (right && data.header.passwordHash.empty()) {
                // A password of an older file: kept from now on as a hash,
                // which the next save writes in place of it.
                data.header.passwordHash = HashPassword(*typed);
                data.header.legacyPassword.clear();
            }
            std::fill(typed->begin(), typed->end(), '\0');
            if (right) {
                break;
            }
            host_.ShowMessage(68, {});
        }
    }
    // Status 2 or 3 in either field brings a notice and nothing more; reading goes on.
    if (data.header.t1Status == 2 || data.header.t1Status == 3 || data.header.tp1Status == 2 ||
        data.header.tp1Status == 3) {
        host_.ShowMessage(53, {name});
    }
    data.set = BuildFormSet();
    if (!data.set) {
        return std::nullopt;
    }
    // What is put into kept here stays with the side's form set and is handed back to
    // EncodeClientFile at the next save.
    auto links = DecodeClientFileSections(file.bytes, name, sections, data.header.version, *data.set, &data.kept);
    if (!links) {
        host_.ShowMessage(23, {name});
        return std::nullopt;
    }
    data.links = std::move(links.value());
    return data;
}

// Reads the opened file A and, when its header names one, the partner B, then settles which
// belongs in slot 0 (taxpayer) and which in slot 1 (spouse). Copies are linked while the sets are
// still in local hands, and the sets move into the document afterwards. Opening a spouse's file
// whose partner is present gives sideA 1 and slotA 1: names, headers and locks are swapped, and
// side 1 becomes the current one.
bool ReturnDocument::LoadReturn()
{
    auto& hooks = ProgramEngineHooks();
    std::optional<ClientFileData> a = ReadReturnFile(FullPathOf(clientFiles_[0]));
    if (!a) {
        return false;
    }
    const int sideA = a->header.side;
    headers_[0] = a->header;
    std::string partnerName;
    // A file saved as a spouse's goes through the name check even when it names no partner. A
    // taxpayer's file without a partner name skips it and opens as a single return.
    if (sideA == 1 || !a->header.otherFile.empty()) {
        if (!IsBareFileName(a->header.otherFile)) {
            host_.ShowMessage(23, {clientFiles_[0].name});
            return false;
        }
        partnerName = a->header.otherFile;
    }
    // A taxpayer's file whose partner is missing still opens, as a single
    // return and with warning 70, so that the taxpayer's data stays reachable.
    if (!partnerName.empty() && (sideA == 0 || CellIs(a->set.get(), kTowpip, 123, "X")) &&
        !FileExists(FullPathOf(FileSpec{clientFiles_[0].directory, partnerName}))) {
        // A spouse's file comes here just when cell 123 of kTowpip holds "X". Otherwise its
        // missing partner is left to ReadReturnFile below, which reports it, and the open fails.
        host_.ShowMessage(70, {partnerName});
        locks_[1].Release();  // the partner is no longer part of this document
        if (FormCell* cell = CellAt(kTowdep, 1, 0, *a->set)) {
            // The type is carried across the clearing, so that the emptied cell remains the kind
            // of cell it was.
            const CellType type = cell->type;
            ClearCellRecord(*cell);
            cell->type = type;
        }
        partnerName.clear();
        // sideA still holds the side the file was saved with, although the header now says 0. If
        // that was 1, the comparison with slotA further down still turns the link records round.
        a->header.side = 0;
        a->header.otherFile.clear();
        headers_[0] = a->header;
    }
    // Print format of A's side (in slot 0 until the sides are settled).
    std::optional<ClientFileData> b;
    if (!partnerName.empty()) {
        b = ReadReturnFile(FullPathOf(FileSpec{clientFiles_[0].directory, partnerName}));
        if (!b) {
            return false;
        }
        if (CellIs(b->set.get(), kTowpip, 123, "X")) {
            // Side 1 is noted together with the inversion, so that the test against slotB below
            // does not turn the same records back when B goes into slot 1.
            InvertLinkSides(b->links);
            b->header.side = 1;
        }
        // The two files have to name each other; a partner that names some third file is refused.
        // The message gives the taxpayer's file first, whichever of the two was opened.
        if (!SameFileName(b->header.otherFile, clientFiles_[0].name)) {
            host_.ShowMessage(
                51, {sideA == 1 ? partnerName : clientFiles_[0].name, sideA == 1 ? clientFiles_[0].name : partnerName});
            return false;
        }
        clientFiles_[1].name = partnerName;
        headers_[1] = b->header;
    }
    // File names, headers and locks are indexed by side, so all three are swapped together, and
    // slot 0 is the taxpayer's from here on.
    if (sideA == 1 && b) {
        std::swap(clientFiles_[0], clientFiles_[1]);
        std::swap(headers_[0], headers_[1]);
        std::swap(locks_[0], locks_[1]);
    }
    const int slotA = (sideA == 1 && b) ? 1 : 0;
    if (!AllocatePrintFormat(
            slotA, a->header.printFormatFile.empty() ? settings_.defaultPrintFormat : a->header.printFormatFile,
            a->set.get())) {
        return false;
    }
    // The sides differ when a spouse's file opens alone: its records call their own side 1, but
    // the return now stands in slot 0.
    if (sideA != slotA) {
        InvertLinkSides(a->links);
    }
    a->header.side = static_cast<std::uint8_t>(slotA);
    if (b) {
        const int slotB = 1 - slotA;
        if (!AllocatePrintFormat(
                slotB, b->header.printFormatFile.empty() ? settings_.defaultPrintFormat : b->header.printFormatFile,
                b->set.get())) {
            return false;
        }
        // Link records speak of sides as their file had them.
        if (b->header.side != slotB) {
            InvertLinkSides(b->links);
            b->header.side = static_cast<std::uint8_t>(slotB);
        }
        if (!b->links.empty()) {
            LinkCopiesWithinSide(*b);
        }
        // Needs the copies of both returns, so it runs before either set is moved out of a and b.
        // Moving the owning pointers afterwards leaves each FormSet at its address, so links
        // between copies are not disturbed.
        LinkCopiesAcrossSides(*a, *b);
        sets_[slotB] = std::move(b->set);
        kept_[slotB] = std::move(b->kept);
    }
    if (!a->links.empty()) {
        LinkCopiesWithinSide(*a);
    }
    sets_[slotA] = std::move(a->set);
    kept_[slotA] = std::move(a->kept);
    position_.taxpayerSet = sets_[0].get();
    position_.spouseSet = sets_[1].get();
    // Applicability is decided for one side at a time through the position, for the spouse first
    // when there is one. Afterwards the position goes to the side that was opened, which becomes
    // the current side.
    SetPositionSide(1, position_);
    if (HasSpouse()) {
        hooks.computeDefaultApplicability(position_);
    }
    SetPositionTaxpayer(position_);
    hooks.computeDefaultApplicability(position_);
    SetPositionSide(slotA, position_);
    currentSide_ = slotA;
    if (headers_[slotA].warnAfterOpen == 1) {
        host_.ShowMessage(69, {});
    }
    return true;
}

// Save, SaveAs, QueryClose and SwitchSide call this before anything else. SaveCommitted and
// SaveAsCommitted rely on it and do not commit the views again.
bool ReturnDocument::CommitViews()
{
    // The active view first, then any other view that still holds text
    // typed before the focus left it; a refusal stops the command with the
    // refusing view in front.
    if (activeView_ != nullptr && !activeView_->CommitField()) {
        return false;
    }
    for (DocumentView* view : std::vector<DocumentView*>(views_)) {
        if (view != activeView_ && !view->CommitField()) {
            view->Activate(0);
            return false;
        }
    }
    return true;
}

// The header is built anew instead of editing the held one. Client name, sin, id text and the send
// mark come from the side's cells, the partner and the print format from the document, and
// description, password hash and statuses from the held header. A field not copied here, such as
// legacyPassword, keeps its default and does not carry over to the saved header.
ReturnFileHeader ReturnDocument::BuildSaveHeader(int side)
{
    const ReturnFileHeader& held = headers_[side];
    const FormSet* set = sets_[side].get();
    ReturnFileHeader header;
    header.side = static_cast<std::uint8_t>(side);
    header.clientName = UpTo(CellText(set, kTowclt, 10), 40);
    if (const FormCell* sin = set != nullptr ? CellAt(kTowclt, 11, 0, *set) : nullptr;
        sin != nullptr && sin->type == CellType::kLong) {
        header.sin = static_cast<std::uint32_t>(sin->longValue);
    }
    header.description = UpTo(held.description, 40);
    // Each file names the other one, which is what LoadReturn checks when the pair is opened
    // again.
    header.otherFile = HasSpouse() ? clientFiles_[1 - side].name : std::string();
    header.printFormatFile = printFormatFiles_[side];
    header.passwordHash = held.passwordHash;
    header.clientStatus = held.clientStatus;
    header.t1Status = held.t1Status;
    const bool eligible =
        (CellIs(set, kTowefl, 150, "X") && CellIs(set, kTowefl, 152, "X")) || CellIs(set, kTowefl, 36, "Y");
    // An eligible return goes to status 1 from 0, 1 or 5, and any other status is kept. A held 5
    // with eligibility gives 1, a held 2 stays 2 either way, and a held 0 without eligibility
    // stays 0.
    if ((held.t1Status == 0 || held.t1Status == 1 || held.t1Status == 5) && eligible) {
        header.t1Status = 1;
    }
    header.tp1Status = held.tp1Status;
    header.sendTicked = CellIs(set, kTowsnd, 1, "X") ? 1 : 0;
    header.idText = UpTo(CellText(set, kTowidt, 74), 13);
    return header;
}

bool ReturnDocument::SaveReturn()
{
    // Both files are encoded before anything is written, so that a refused
    // amount leaves both files as they were.
    std::array<std::vector<std::uint8_t>, 2> bytes;
    std::array<ReturnFileHeader, 2> built;
    for (int side = 0; side < (HasSpouse() ? 2 : 1); ++side) {
        built[side] = BuildSaveHeader(side);
        std::string refusal;
        bytes[side] = EncodeClientFile(built[side], *sets_[side], &refusal, &kept_[side]);
        // An empty result is the encoder's refusal, with the reason in refusal. Returning here
        // leaves the disk untouched, even when the taxpayer's file had already been encoded.
        if (bytes[side].empty()) {
            host_.ShowMessage(25, {clientFiles_[side].name, refusal});
            return false;
        }
    }
    // Both files are replaced as one transaction: a kill or a failure at
    // any instant leaves both files of one save.
    std::vector<PendingFile> files;
    for (int side = 0; side < (HasSpouse() ? 2 : 1); ++side) {
        files.push_back(PendingFile{FullPathOf(clientFiles_[side]), bytes[side]});
    }
    const CommitResult result = CommitFiles(files, settings_.commit);
    if (!result) {
        // Past the commit point the next open of the folder completes the save.
        host_.ShowMessage(result.committed ? 144 : 25, {result.failedFile, result.reason});
        return false;
    }
    // The held headers describe the files on disk, so they are replaced after the commit has
    // succeeded and not before.
    for (int side = 0; side < (HasSpouse() ? 2 : 1); ++side) {
        headers_[side] = built[side];
    }
    return true;
}

bool ReturnDocument::Save()
{
    return CommitViews() && SaveCommitted();
}

// Expects the views to be committed already. An untitled document takes the way through
// SaveAsCommitted, which clears untitled_ and calls back here, so that detour is taken once. The
// modified mark is cleared after the files have been written; an earlier return leaves it set.
bool ReturnDocument::SaveCommitted()
{
    if (untitled_) {
        return SaveAsCommitted();
    }
    if (readOnlyError_ != 0) {
        host_.ShowMessage(25, {clientFiles_[0].name, std::strerror(readOnlyError_)});
        return false;
    }
    auto& hooks = ProgramEngineHooks();
    // The recalculation must run to its end, because its figures go straight into the files. Each
    // side is then prepared with the position on it. Interruption is switched on again before the
    // files are written, so that a failed save does not leave it off.
    hooks.setInterruptionEnabled(false);
    DocumentMessage(kDocMsgRecalculate);
    for (int side = 0; side < (HasSpouse() ? 2 : 1); ++side) {
        SetPositionSide(side, position_);
        hooks.prepareSideForSave(position_);
    }
    SetPositionTaxpayer(position_);
    hooks.setInterruptionEnabled(true);
    if (!SaveReturn()) {
        return false;
    }
    modified_ = false;
    return true;
}

bool ReturnDocument::SaveAs()
{
    return CommitViews() && SaveAsCommitted();
}

namespace {

// The first name "<taxpayer>-spouse", "<taxpayer>-spouse2", ... (with the
// taxpayer's extension) that names no file of the folder and no file of an
// open document.
std::string FreeSpouseName(const FileSpec& taxpayer, const std::vector<ReturnDocument*>& open)
{
    // The name is split at its first period: "abc.95" gives "abc-spouse.95", then "abc-spouse2.95"
    // and "abc-spouse3.95". Without a period the whole name is the base and the extension is
    // empty.
    const std::size_t period = taxpayer.name.find('.');
    const std::string base = taxpayer.name.substr(0, period);
    const std::string extension = period == std::string::npos ? std::string() : taxpayer.name.substr(period);
    for (int n = 1;; ++n) {
        const FileSpec candidate{taxpayer.directory,
                                 base + "-spouse" + (n == 1 ? std::string() : std::to_string(n)) + extension};
        // A lock file counts as well, since it can hold a name whose client file does not exist
        // yet.
        bool taken = FileExists(FullPathOf(candidate)) || FileExists(LockFileName(candidate));
        for (ReturnDocument* other : open) {
            taken = taken || IsSameFile(candidate, other->clientFile(0)) || IsSameFile(candidate, other->clientFile(1));
        }
        if (!taken) return candidate.name;
    }
}

}  // namespace

// Repeats the dialog until a choice passes every check; a refused choice is the starting point of
// the next round. Cancelling leaves the file names and the held locks as they were. The document
// takes over the new names after the loop, while name and sin in its header are refreshed
// beforehand for the dialog to use.
bool ReturnDocument::SaveAsCommitted()
{
    FileSpec chosen = clientFiles_[0];
    ReturnFileHeader& header = headers_[0];
    header.clientName = UpTo(CellText(sets_[0].get(), kTowclt, 10), 40);
    if (const FormCell* sin = sets_[0] ? CellAt(kTowclt, 11, 0, *sets_[0]) : nullptr;
        sin != nullptr && sin->type == CellType::kLong) {
        header.sin = static_cast<std::uint32_t>(sin->longValue);
    }
    // New locks are taken into locals, so a choice that is refused later in the same round does
    // not cost the document the locks it already holds.
    ClientLock taxpayerLock;
    ClientLock spouseLock;
    FileSpec spouse;
    for (;;) {
        if (!host_.ChooseFileToSave(chosen, header)) {
            return false;
        }
        // A control character in the name could not be carried by the
        // save's journal line, nor typed again by the preparer.
        if (HoldsControlCharacter(chosen.name)) {
            host_.ShowMessage(143, {});
            continue;
        }
        if (chosen.name.find('.') == std::string::npos) {
            chosen.name += kClientFileExtension;
        }
        // The spouse's file would stand in the chosen folder under its present name, so the
        // taxpayer's file may not take that name there.
        if (HasSpouse() && IsSameFile(chosen, FileSpec{chosen.directory, clientFiles_[1].name})) {
            host_.ShowMessage(35, {chosen.name});
            continue;
        }
        if (const int error = FolderWriteError(chosen.directory); error != 0) {
            host_.ShowMessage(25, {chosen.name, std::strerror(error)});
            continue;
        }
        // The spouse's file moves along into the chosen directory; it gets
        // the same question and its own lock there.
        spouse = FileSpec{chosen.directory, clientFiles_[1].name};
        // A new taxpayer file beside the spouse file it came with: that file
        // stays with the couple it belongs to, and the new couple's spouse
        // gets a file of its own, named after the taxpayer's.
        const bool takesSpouseFile = HasSpouse() && !untitled_ && FullPathOf(spouse) == FullPathOf(clientFiles_[1]) &&
                                     !IsSameFile(chosen, clientFiles_[0]) && FileExists(FullPathOf(spouse));
        // Saving abc.95 as def.95 in the same folder, with the spouse in xyz.95, leaves xyz.95 to
        // the old couple and names the new spouse file def-spouse.95.
        if (takesSpouseFile) {
            spouse.name = FreeSpouseName(chosen, host_.OpenDocuments());
        }
        // Asks before replacing a file that is not this document's own spouse file. Any answer but
        // Yes goes back to the dialog.
        if (HasSpouse() && FullPathOf(spouse) != FullPathOf(clientFiles_[1]) && FileExists(FullPathOf(spouse))) {
            const std::string sideText = host_.SideText(1);
            if (host_.AskQuestion(62, {spouse.name, sideText, sideText, spouse.name}, false) != Answer::kYes) {
                continue;
            }
        }
        if (settings_.networkLocking) {
            // An unchanged path needs no new lock just when the old one is really held. A document
            // that was opened read-only, or that has not been saved yet, holds none and has to
            // acquire it even under its old name.
            const bool sameTaxpayer = FullPathOf(chosen) == FullPathOf(clientFiles_[0]) && locks_[0].IsHeld();
            if (!sameTaxpayer && !taxpayerLock.Acquire(chosen)) {
                host_.ShowMessage(50, {chosen.name});
                continue;
            }
            const bool sameSpouse = FullPathOf(spouse) == FullPathOf(clientFiles_[1]) && locks_[1].IsHeld();
            if (HasSpouse() && !sameSpouse && !spouseLock.Acquire(spouse)) {
                host_.ShowMessage(50, {spouse.name});
                // The taxpayer's new lock is given back, since the next round may choose another
                // file.
                taxpayerLock.Release();
                continue;
            }
            if (!sameTaxpayer) {
                locks_[0] = std::move(taxpayerLock);
            }
            if (HasSpouse() && !sameSpouse) {
                locks_[1] = std::move(spouseLock);
            }
        }
        break;
    }
    untitled_ = false;
    // The chosen folder has passed the write test above, so a return that was opened read-only
    // becomes an ordinary one; otherwise SaveCommitted would refuse it.
    readOnlyError_ = 0;
    clientFiles_[0] = chosen;
    ProgramEngineHooks().storeClientFileNames(position_, 0, WithoutExtension(chosen.name));
    // The message needs the old spouse name as well, so this comes before clientFiles_[1] is
    // replaced below.
    if (HasSpouse() && spouse.name != clientFiles_[1].name) {
        host_.ShowMessage(142, {host_.SideText(1), spouse.name, clientFiles_[1].name});
        ProgramEngineHooks().storeClientFileNames(position_, 1, WithoutExtension(spouse.name));
    }
    clientFiles_[1] = FileSpec{chosen.directory, spouse.name};
    host_.FormsManagerEvent(400);
    DocumentMessage(kDocMsgUpdateTitles);
    // The file-name cells may just have changed, and SaveCommitted recalculates when this request
    // is set, so the files are written with the new names worked in.
    recalcPending_ = true;
    return SaveCommitted();
}

// A refused commit, a Cancel or a failed save returns before any view is closed here or a lock
// released, and the document stays in use. Answering No clears modified_, so asking again does not
// repeat the question.
bool ReturnDocument::QueryClose()
{
    if (!CommitViews()) {
        return false;
    }
    if (modified_) {
        switch (host_.AskQuestion(27, {clientFiles_[0].name}, true)) {
            case Answer::kCancel:
                return false;
            case Answer::kNo:
                modified_ = false;
                break;
            case Answer::kYes:
                if (!SaveCommitted()) {
                    return false;
                }
                break;
        }
    }
    CloseAllViews();
    if (settings_.networkLocking) {
        ReleaseLocks();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The spouse return of a side-file assignment

bool ReturnDocument::CreateSpouseReturn()
{
    auto& hooks = ProgramEngineHooks();
    auto set = BuildFormSet();
    if (!set) {
        return false;
    }
    sets_[1] = std::move(set);
    kept_[1] = {};
    // The position is given the new set after this step, so on failure there is no borrowed
    // pointer to take back before the set is dropped.
    if (!AllocatePrintFormat(1, printFormatFiles_[1])) {
        sets_[1].reset();
        return false;
    }
    position_.spouseSet = sets_[1].get();
    // Unit 94 is requested on both sides for this one recalculation and withdrawn after it. The
    // flags and recalcPending_ have to be set before the message that starts the run, because
    // RecalculateNow does no calculation without the pending request.
    position_.taxpayerFlags.Set(94);
    position_.spouseFlags.Set(94);
    // resetBeforeRecalc works on the position it is given, so the spouse is selected for it first.
    // The recalculation then puts the position back on currentSide_.
    SetPositionSpouse(position_);
    position_.cell = -1;
    position_.copy = -1;
    position_.form = -1;
    hooks.resetBeforeRecalc(position_);
    recalcPending_ = true;
    hooks.setInterruptionEnabled(false);
    DocumentMessage(kDocMsgRecalculate);
    hooks.setInterruptionEnabled(true);
    position_.taxpayerFlags.Clear(94);
    position_.spouseFlags.Clear(94);
    return true;
}

// Reads the file named in clientFiles_[1] into side 1, beside the taxpayer already open. Until the
// print format is settled, a failure leaves sets_ and the spouse pointer as they were. Links are
// made within the new side; unlike LoadReturn, none are made across the sides. The engine then
// brings the return up to date through recalculateReturn, followed by a full run.
bool ReturnDocument::LoadSpouseFile()
{
    auto& hooks = ProgramEngineHooks();
    RecoverBeforeReading(clientFiles_[1]);
    std::optional<ClientFileData> file = ReadReturnFile(FullPathOf(clientFiles_[1]));
    if (!file) {
        return false;
    }
    // A file that already names a partner is refused unless cell 123 of kTowpip in the taxpayer's
    // return holds "X". A file without a partner name passes in both cases.
    if (!CellIs(sets_[0].get(), kTowpip, 123, "X") && !file->header.otherFile.empty()) {
        host_.ShowMessage(64, {clientFiles_[1].name, file->header.otherFile});
        return false;
    }
    // These are the fields BuildSaveHeader takes from the held header; it fills in the others from
    // cells and document at the next save.
    ReturnFileHeader& header = headers_[1];
    header.clientStatus = file->header.clientStatus;
    header.t1Status = file->header.t1Status;
    header.tp1Status = file->header.tp1Status;
    header.description = file->header.description;
    header.passwordHash = file->header.passwordHash;
    const std::string format =
        file->header.printFormatFile.empty() ? settings_.defaultPrintFormat : file->header.printFormatFile;
    if (!AllocatePrintFormat(1, format, file->set.get())) {
        return false;
    }
    // Records of a file saved as a taxpayer's speak of its side as 0.
    if (file->header.side != 1) {
        InvertLinkSides(file->links);
        file->header.side = 1;
    }
    // Comes after the inversion above, so that the records name the side the return has in this
    // document.
    LinkCopiesWithinSide(*file);
    sets_[1] = std::move(file->set);
    kept_[1] = std::move(file->kept);
    position_.spouseSet = sets_[1].get();
    SetPositionSpouse(position_);
    position_.cell = 0;
    position_.copy = -1;
    position_.form = -1;
    // The engine is told the year and version the file was saved with. The position must already
    // be on the spouse, whose set was put in place just above.
    hooks.recalculateReturn(position_, file->header.warnAfterOpen, file->header.year, file->header.version);
    SetPositionTaxpayer(position_);
    // Unit 95 is requested on both sides for the run below, in the way CreateSpouseReturn uses
    // unit 94, and cleared afterwards so that later runs do not find the request still standing.
    position_.taxpayerFlags.Set(95);
    position_.spouseFlags.Set(95);
    recalcPending_ = true;
    hooks.setInterruptionEnabled(false);
    DocumentMessage(kDocMsgRecalculate);
    hooks.setInterruptionEnabled(true);
    position_.taxpayerFlags.Clear(95);
    position_.spouseFlags.Clear(95);
    return true;
}

}  // namespace quillon
