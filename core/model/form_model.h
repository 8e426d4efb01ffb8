// core/model: the form registry, the forms database and its catalogue, and
// the return data model (cells, copies, form sets) with its link graph. May
// use core/base and core/text; only the sources of the link graph's
// copy-level operations use the form position of core/document.
//
// The return data model: cells, form copies, form slots and the form set of
// one side of a return, the program-wide table of shared forms, cell
// addressing and the walkers that follow links from a line of a copy.
// No I/O beyond reading the forms database; calculation code reaches
// cells through the cell library, which is built on these records.
#pragma once

#include "core/base/expected.h"
#include "core/text/string_object.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace quillon {

class FormLink;

// ---------------------------------------------------------------------------
// Cells

enum class CellType : std::uint8_t {
    kNone = 0,
    kText = 1,
    kAmount = 2,
    kLong = 3,
};

// Bits of FormCell::flags.
inline constexpr std::uint8_t kCellOverridden = 0x01;  // typed by the user; calculations skip it
inline constexpr std::uint8_t kCellAttachment = 0x02;  // a note or schedule is attached
inline constexpr std::uint8_t kCellEstimate = 0x04;    // marked as an estimate
inline constexpr std::uint8_t kCellSelected = 0x08;    // part of the user's selection

// One cell of a form copy. Line n of a form is cell n. Only the value that
// matches `type` is meaningful: `amount` for amount cells (8-byte real in
// dollars), `longValue` for long cells (signed 32 bits; dates are day
// numbers), `text` for text cells. A text cell's flags byte is also its
// text's flags, so that the override bit (bit 0) is the text's read-only bit
// and guarded text assignments (CopyText) leave an overridden cell alone:
// change the flags of a cell only through SetCellFlags, which keeps the two
// equal, and assign a cell's text without its flags (CopyText,
// StringSetText), never by copying a whole StringObject into it.
// The long sits beside the type and flags bytes, and a text takes 16 bytes,
// so that a cell takes 32 bytes: opening, closing, slip totals and
// recalculations walk many cells.
struct FormCell {
    CellType type = CellType::kNone;
    std::uint8_t flags = 0;
    std::int32_t longValue = 0;
    double amount = 0.0;
    StringObject text;
};
static_assert(sizeof(FormCell) == 32, "a cell is walked by the ten thousand: keep it small");

// Sets the whole flags byte of a cell (and the read-only bit of a text).
inline void SetCellFlags(FormCell& cell, std::uint8_t flags)
{
    // A text cell's flags byte is its text's: the override bit is the
    // text's read-only bit.
    cell.flags = flags;
    cell.text.SetFlags(flags);
}
// Zeroes a scratch cell: no type, no flags, value 0, empty text.
void ClearCellRecord(FormCell& cell);

// ---------------------------------------------------------------------------
// Addresses

struct CellAddress {
    std::uint16_t form = 0;
    std::uint16_t copy = 0;  // 0: the current copy
    std::uint16_t cell = 0;

    friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

// Form, copy, cell and side (0 taxpayer, 1 spouse). As a link pattern a 0
// form, copy or cell and side -1 match anything (LocationMatches); equality
// compares all four fields, with no wildcards.
struct Location {
    std::uint16_t form = 0;
    std::uint16_t copy = 0;
    std::uint16_t cell = 0;
    std::int16_t side = 0;

    friend bool operator==(const Location&, const Location&) = default;
};

CellAddress InitCellAddress(std::uint16_t form, std::uint16_t copy, std::uint16_t cell);
CellAddress CopyCellAddress(const CellAddress& source);
Location InitLocationCopy(std::uint16_t form, std::uint16_t copy, std::int16_t side);
Location InitLocationCell(std::uint16_t form, std::uint16_t copy, std::uint16_t cell, std::int16_t side);
Location InitLocationAny();
Location InitLocationForm(std::uint16_t form, std::int16_t side);
Location CopyLocation(const Location& source);
// 1 when all four fields are equal (a pattern value is not a wildcard here).
int CompareLocation(const Location& a, const Location& b);
// 1 when the three fields of two cell addresses are equal.
int CompareBytes6(const CellAddress& a, const CellAddress& b);
// True when `key` matches `pattern`: pattern side -1 or equal, and each of
// form, copy and cell 0 or equal.
bool LocationMatches(const Location& pattern, const Location& key);

// ---------------------------------------------------------------------------
// The memory of a fresh form set

// One block from which a fresh form set takes the cells of its first copies
// and the cell templates of its other forms, in place of one allocation
// each. Pieces are handed out in order and never given back one by one;
// the block goes with the set. Not copyable.
//
// A block may start as a copy of the image of an earlier fresh set's block
// (built from the same forms database, so taking the same pieces in the
// same order): its cell pieces then already hold the typed empty cells
// that set was built with, and the copies take them as they are
// (CellArray) in place of building them cell by cell.
class SetArena {
public:
    explicit SetArena(std::size_t bytes);
    // A block of image.size() bytes that starts as a copy of `image`.
    explicit SetArena(std::span<const std::byte> image);
    ~SetArena();
    SetArena(const SetArena&) = delete;
    SetArena& operator=(const SetArena&) = delete;

    // The next piece of `bytes` bytes, aligned for any type; null when the
    // block has no room left for it.
    void* Take(std::size_t bytes) noexcept;
    bool Owns(const void* piece) const noexcept { return piece >= base_ && piece < base_ + size_; }
    // True when the block started as a copy of an image.
    bool FromImage() const noexcept { return fromImage_; }
    // The block's bytes, for the image of a later set.
    std::span<const std::byte> Bytes() const noexcept { return {base_, size_}; }

    // The bytes a piece of `bytes` bytes takes from the block.
    static constexpr std::size_t PieceSize(std::size_t bytes)
    {
        constexpr std::size_t align = alignof(std::max_align_t);
        return (bytes + align - 1) / align * align;
    }

private:
    std::byte* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    bool fromImage_ = false;
};

// The allocator of the cell vectors: memory from its arena while the arena
// has room, else from the heap; memory of the arena is never freed here.
// Without an arena it is the plain heap allocator.
template <typename T>
struct SetAllocator {
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    SetAllocator() noexcept = default;
    explicit SetAllocator(SetArena* from) noexcept : arena(from) {}
    template <typename U>
    SetAllocator(const SetAllocator<U>& other) noexcept : arena(other.arena)
    {}

    T* allocate(std::size_t n)
    {
        if (arena != nullptr) {
            if (void* piece = arena->Take(n * sizeof(T))) return static_cast<T*>(piece);
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (arena != nullptr && arena->Owns(p)) return;
        std::allocator<T>().deallocate(p, n);
    }
    template <typename U>
    friend bool operator==(const SetAllocator& a, const SetAllocator<U>& b) noexcept
    {
        return a.arena == b.arena;
    }

    SetArena* arena = nullptr;
};

// The cells of one copy, in one block: a piece of a set's arena or the
// copy's own heap block. A fixed count once the copy is built; resize and
// push_back are for copies built cell by cell (the preparer profile's).
class CellArray {
public:
    CellArray() = default;
    // `count` empty cells (no type), from the arena while it has room.
    CellArray(std::size_t count, SetArena* arena);
    // The `count` cells that an arena copied from an image holds at its
    // next piece, taken as the image has them; an empty array when the
    // arena has no room for them.
    static CellArray FromImage(std::size_t count, SetArena& arena);
    ~CellArray();
    CellArray(const CellArray&) = delete;
    CellArray& operator=(const CellArray&) = delete;
    CellArray(CellArray&& other) noexcept;
    CellArray& operator=(CellArray&& other) noexcept;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    FormCell* data() noexcept { return cells_; }
    const FormCell* data() const noexcept { return cells_; }
    FormCell& operator[](std::size_t i) noexcept { return cells_[i]; }
    const FormCell& operator[](std::size_t i) const noexcept { return cells_[i]; }
    FormCell* begin() noexcept { return cells_; }
    FormCell* end() noexcept { return cells_ + size_; }
    const FormCell* begin() const noexcept { return cells_; }
    const FormCell* end() const noexcept { return cells_ + size_; }
    // To `count` cells: the first ones kept, new ones empty (a heap block).
    void resize(std::size_t count);
    void push_back(const FormCell& cell);

private:
    void Release() noexcept;

    FormCell* cells_ = nullptr;
    std::size_t size_ = 0;
    bool owned_ = false;  // a heap block of this array's own
};

using CellTypeVector = std::vector<CellType, SetAllocator<CellType>>;

// ---------------------------------------------------------------------------
// Form copies and slots

// One instance of a form. Owned by its slot's list; owns its cells and its
// own link node (freed, after unlinking, with the copy).
struct FormCopy {
    FormCopy();
    ~FormCopy();
    FormCopy(const FormCopy&) = delete;
    FormCopy& operator=(const FormCopy&) = delete;

    std::uint16_t cellCount() const { return static_cast<std::uint16_t>(cells.size()); }

    std::unique_ptr<FormLink> link;  // null while the copy has no links
    CellArray cells;                 // never resized after the copy is built
    std::uint16_t copyNumber = 0;
    std::uint16_t formNumber = 0;
    std::uint16_t parentForm = 0;  // form on whose behalf the copy was made, 0 = none
    std::size_t listIndex = 0;     // place in its slot's list, kept by the slot operations
};

// The four attribute bytes of a form as the forms database stores them.
struct FormAttributes {
    std::uint8_t viewKind = 0;  // 0 and 3 form view, 1 table, 2 linked copies, 4 letter, 5 report
    std::uint8_t copyKind = 0;  // 0: exactly one copy, number 1; else copies on demand
    std::uint8_t shared = 0;    // one instance for every open return; never in client files
    std::uint8_t quebec = 0;    // belongs to the Quebec return
};

// One form number of a form set. The copies are kept in creation order (not
// number order). `currentCells` points at the cells of the current copy,
// null when the form has no current copy.
struct FormSlot {
    FormSlot();
    ~FormSlot();
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;

    std::uint16_t cellsPerCopy = 0;
    FormCell* currentCells = nullptr;
    std::uint16_t currentCopy = 0;                                                           // 0 when none
    std::vector<std::unique_ptr<FormCopy>, SetAllocator<std::unique_ptr<FormCopy>>> copies;  // first copy first
    CellTypeVector cellTypes;  // template for later copies; empty for single-copy forms
    // By copy number: 1 + the list index of the first copy with that number,
    // 0 for none. Kept by the slot operations, so that finding a copy by its
    // number and walking the list take constant time.
    std::vector<std::uint32_t, SetAllocator<std::uint32_t>> copyPlaces;
    std::uint16_t formNumber = 0;
    std::uint8_t viewKind = 0;
    std::uint8_t copyKind = 0;
    std::uint8_t shared = 0;
    std::uint8_t quebec = 0;
};

// Attribute accessors.
std::uint8_t FormClassOf(const FormSlot& slot);
bool IsFormClass1(const FormSlot& slot);
bool IsFormClass2(const FormSlot& slot);
bool IsFormClass3(const FormSlot& slot);
bool IsSingleCopyForm(const FormSlot& slot);
std::uint8_t CopyKindOf(const FormSlot& slot);
bool IsSharedForm(const FormSlot& slot);
std::uint8_t QuebecFlagOf(const FormSlot& slot);
bool IsFederalForm(const FormSlot& slot);

// Slot operations. Copy number 0 means the current copy where the comment of
// an operation says so.
void InitFormSlot(FormSlot& slot);  // back to all zero (frees every copy)
// Sets the form number, attributes and cell count. A single-copy form gets
// its copy 1 at once, made current; any other form keeps the template and
// starts with no copy. `types` shorter than `cellCount` gives amount cells.
// With an arena, the copy's cells or the template are taken from it.
void SetupFormSlot(std::uint16_t form, const FormAttributes& attributes, std::span<const CellType> types,
                   std::uint16_t cellCount, FormSlot& slot, SetArena* arena = nullptr);
// Adds a copy with the lowest free number from 1, appended at the end of the
// list; it becomes current when the form had no current copy. Returns its
// number; 0 (nothing added) for a single-copy form or a slot without cells.
std::uint16_t AddSlotCopy(FormSlot& slot);
std::uint16_t AddSlotCopyWithParent(std::uint16_t parentForm, FormSlot& slot);
// Removes copy n. When it was the first copy the new first copy becomes
// current, otherwise the copy before it. Returns the number of the copy
// made current, 0 when none is left or when no copy has number n (then
// nothing changes).
std::uint16_t RemoveCopy(std::uint16_t n, FormSlot& slot);
FormCopy* FindCopy(std::uint16_t n, const FormSlot& slot);  // n 0: the current copy; null when none
std::uint16_t CountCopies(const FormSlot& slot);
// Copy a takes number b; the current copy number follows. 0 when a is absent.
std::uint16_t RenumberCopy(std::uint16_t a, std::uint16_t b, FormSlot& slot);
std::uint16_t FirstCopyNumber(const FormSlot& slot);                      // 0 when none
std::uint16_t NextCopyNumber(std::uint16_t n, const FormSlot& slot);      // list order; 0 at the end or absent
std::uint16_t PreviousCopyNumber(std::uint16_t n, const FormSlot& slot);  // 0 when first or absent
FormCopy* FirstCopy(const FormSlot& slot);
FormCopy* NextCopy(const FormCopy& copy, const FormSlot& slot);
FormCopy* PreviousCopy(const FormCopy& copy, const FormSlot& slot);
std::uint16_t CurrentCopyNumber(const FormSlot& slot);
std::uint16_t SelectCopy(std::uint16_t n, FormSlot& slot);  // n when copy n exists, else 0 and no change
std::uint16_t FreeCopyNumber(const FormSlot& slot);         // lowest number from 1 that no copy uses
void FreeSlotCopies(FormSlot& slot);                        // frees every copy; no current copy

// A new copy record: cells typed from the template (text cells empty,
// amounts and longs 0, flags 0).
// With an arena, the cells are taken from it.
std::unique_ptr<FormCopy> InitFormCopy(std::span<const CellType> types, std::uint16_t cellCount, std::uint16_t form,
                                       std::uint16_t parentForm, std::uint16_t copyNumber, SetArena* arena = nullptr);
std::uint16_t CopyNumberOf(const FormCopy& copy);
std::uint16_t CopyParentFormOf(const FormCopy& copy);

// ---------------------------------------------------------------------------
// Form sets

// One side's forms: slot n describes form n. A form number without a
// database record keeps an all-zero slot. The slots of shared forms are the
// very slots of the SharedFormTable, so every set sees the same copies.
class FormSet {
public:
    FormSet() = default;
    ~FormSet();
    FormSet(const FormSet&) = delete;
    FormSet& operator=(const FormSet&) = delete;
    FormSet(FormSet&&) noexcept;
    FormSet& operator=(FormSet&&) noexcept;

    std::uint16_t slotCount() const { return static_cast<std::uint16_t>(slots.size()); }

    std::vector<std::shared_ptr<FormSlot>> slots;
};

void InitFormSet(FormSet& set);  // no slots
void FreeFormSet(FormSet& set);  // frees every slot that is not shared, then the slot array

// The slot of a form number, null when the number is not below slotCount.
// Inline, with the cell addressing below: every step of a calculation
// reaches its cells through them.
inline FormSlot* FormSlotOf(std::uint16_t form, const FormSet& set)
{
    return form < set.slots.size() ? set.slots[form].get() : nullptr;
}

std::uint16_t AddFormCopy(std::uint16_t form, FormSet& set);
std::uint16_t AddFormCopyWithParent(std::uint16_t form, std::uint16_t parentForm, FormSet& set);
std::uint16_t CountFormCopies(std::uint16_t form, const FormSet& set);
std::uint16_t FirstFormCopyNumber(std::uint16_t form, const FormSet& set);
std::uint16_t NextFormCopyNumber(std::uint16_t form, std::uint16_t n, const FormSet& set);
std::uint16_t PreviousFormCopyNumber(std::uint16_t form, std::uint16_t n, const FormSet& set);
FormCopy* FindFormCopy(std::uint16_t form, std::uint16_t n, const FormSet& set);
std::uint16_t CurrentFormCopyNumber(std::uint16_t form, const FormSet& set);
std::uint16_t SelectFormCopy(std::uint16_t form, std::uint16_t n, FormSet& set);
std::uint16_t RemoveFormCopy(std::uint16_t form, std::uint16_t n, FormSet& set);

// Cell addressing. Copy 0 or the current copy gives the current copy's
// cell; another copy is looked up in the list. Null when the form, the copy
// or the cell does not exist (the cell index is checked against the copy).
// The cell-use watch of core/model/cell_use_audit.h, as the inline cell
// addressing and the cell library's inline amount words reach it: the flag
// is set while a handler is installed, so that an unwatched look-up costs
// one test.
namespace cell_use_watch {
inline bool watched = false;
}
void NoteCellLookup(const FormCell* cell, std::uint16_t form, std::uint16_t n);
void ReportMissingCell(std::uint16_t form, std::uint16_t n, std::size_t cellCount);

inline FormCell* CellAt(std::uint16_t form, std::uint16_t cell, std::uint16_t copy, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    if (slot == nullptr) return nullptr;
    FormCell* found = nullptr;
    if (copy == 0 || copy == slot->currentCopy) {
        if (slot->currentCells == nullptr) return nullptr;
        if (cell >= slot->cellsPerCopy) {
            ReportMissingCell(form, cell, slot->cellsPerCopy);
            return nullptr;
        }
        found = slot->currentCells + cell;
    } else {
        FormCopy* record = FindCopy(copy, *slot);
        if (record == nullptr) return nullptr;
        if (cell >= record->cells.size()) {
            ReportMissingCell(form, cell, record->cells.size());
            return nullptr;
        }
        found = &record->cells[cell];
    }
    if (cell_use_watch::watched) NoteCellLookup(found, form, cell);
    return found;
}
FormCell* CellAtLocation(const CellAddress& address, const FormSet& set);
inline FormCell* CellOf(std::uint16_t form, std::uint16_t cell, const FormSet& set)
{
    return CellAt(form, cell, 0, set);
}
FormCell* SlotCell(std::uint16_t n, FormSlot& slot);  // cell n of the current copy
// Cell n of a copy, null past its cells (inline: walks over every copy call it).
inline FormCell* CopyCellOf(std::uint16_t n, FormCopy& copy)
{
    return n < copy.cells.size() ? &copy.cells[n] : nullptr;
}

// ---------------------------------------------------------------------------
// Shared forms

struct SharedFormEntry {
    std::shared_ptr<FormSlot> slot;
    std::uint16_t unchanged = 1;  // cleared when the user changes a cell of the form
};

struct FormsDatabase;

// The shared forms' slots, built by the first set read and kept for the
// life of the program (or of the table, for tests that make their own),
// and the forms database as decoded by the first read of its file.
class SharedFormTable {
public:
    std::size_t size() const { return entries.size(); }
    std::deque<SharedFormEntry> entries;  // deque: entries keep their address
    std::string databasePath;             // the file `database` was read from
    std::shared_ptr<const FormsDatabase> database;
    // The arena block of the first fresh set built from `database`, as it
    // was built: later sets start their block as a copy of it. Empty until
    // then.
    std::vector<std::byte> freshSetImage;
};

// The one table of the program.
SharedFormTable& ProgramSharedForms();
SharedFormEntry* FindSharedSlot(std::uint16_t form, SharedFormTable& table = ProgramSharedForms());

// ---------------------------------------------------------------------------
// Forms database

// Reads the forms database into an empty set (any slots it had are freed
// first). Shared forms come from the table: built there when the table does
// not hold them yet, otherwise the existing slot is used. The file is read
// and decoded once per table: the decoded database is kept in the table and
// every later read of the same path through it builds from that. On
// failure the set is left empty and the table unchanged; the error names
// the file, the record, the offset and the bad value. Refused: a file that
// cannot be read, a wrong magic, a truncated header or record, a form number
// above the highest number M, a form number given twice, a cell count above
// 1024, a cell type above 3.
Expected<void> ReadFormsDatabase(const std::string& path, FormSet& set, SharedFormTable& table = ProgramSharedForms());
// Whether a set read through a table starts its block as a copy of the
// table's image of the first fresh set (on, the default) or is built cell
// by cell like the first (off: the road the image must match, for tests).
void SetFreshSetsFromImage(bool on);
// The same over the bytes of a database; `name` is used in errors.
Expected<void> ReadFormsDatabaseBytes(std::span<const std::uint8_t> bytes, const std::string& name, FormSet& set,
                                      SharedFormTable& table = ProgramSharedForms());

// ---------------------------------------------------------------------------
// Link walkers (the graph itself is in core/model/form_link.h)

// The first target under line address.cell of copy (address.form,
// address.copy) whose key matches the pattern: the copy node's child whose
// key cell equals the line, then that node's first child matching the
// pattern. Null when the copy, its link node or the line node is missing.
FormLink* FirstLineChild(const FormSet& set, const CellAddress& address, const Location& pattern);
FormLink* FirstLineChildAny(const FormSet& set, const CellAddress& address);
FormLink* NextLineChild(const FormSet& set, const CellAddress& address, const FormLink* after, const Location& pattern);
FormLink* FirstCopyParent(const FormSet& set, std::uint16_t form, std::uint16_t copy, const Location& pattern);
FormLink* NextCopyParent(const FormSet& set, std::uint16_t form, std::uint16_t copy, const FormLink* after,
                         const Location& pattern);
FormLink* FirstCopyParentAny(const FormSet& set, std::uint16_t form, std::uint16_t copy);
FormLink* NextCopyParentAny(const FormSet& set, std::uint16_t form, std::uint16_t copy, const FormLink* after);
FormLink* FirstParentMatching(const FormLink& link, const Location& pattern);
FormLink* NextParentMatching(const FormLink& link, const FormLink* after, const Location& pattern);

}  // namespace quillon
