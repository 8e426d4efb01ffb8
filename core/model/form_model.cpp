// Cells, copies, slots, form sets, the shared-form table and the link
// walkers of the return data model. The forms database reader is in
// core/model/forms_database.cpp.
#include "core/model/form_model.h"

#include "core/model/cell_use_audit.h"
#include "core/model/form_link.h"
#include "core/model/forms_database.h"
#include "core/base/limits.h"
#include "core/files/file_bytes.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <utility>

namespace quillon {

// ---------------------------------------------------------------------------
// Cells and addresses

void ClearCellRecord(FormCell& cell)
{
    cell = FormCell{};
}

CellAddress InitCellAddress(std::uint16_t form, std::uint16_t copy, std::uint16_t cell)
{
    return CellAddress{form, copy, cell};
}

CellAddress CopyCellAddress(const CellAddress& source)
{
    return source;
}

Location InitLocationCopy(std::uint16_t form, std::uint16_t copy, std::int16_t side)
{
    return Location{form, copy, 0, side};
}

Location InitLocationCell(std::uint16_t form, std::uint16_t copy, std::uint16_t cell, std::int16_t side)
{
    return Location{form, copy, cell, side};
}

Location InitLocationAny()
{
    // -1 is the wildcard for the side because 0 already names a side; for form, copy and cell the
    // wildcard is 0.
    return Location{0, 0, 0, -1};
}

Location InitLocationForm(std::uint16_t form, std::int16_t side)
{
    return Location{form, 0, 0, side};
}

Location CopyLocation(const Location& source)
{
    return source;
}

int CompareLocation(const Location& a, const Location& b)
{
    return a == b ? 1 : 0;
}

int CompareBytes6(const CellAddress& a, const CellAddress& b)
{
    return a == b ? 1 : 0;
}

bool LocationMatches(const Location& pattern, const Location& key)
{
    // A pattern {40, 0, 0, -1} matches {40, 3, 7, 1} and any other key of form 40; {40, 3, 0, 0}
    // matches copy 3 on side 0 with any cell. Only the pattern has wildcards: a 0 in the key is a
    // plain value, so a pattern asking for cell 7 does not match a copy node, whose cell is 0.
    return (pattern.side == -1 || pattern.side == key.side) && (pattern.form == 0 || pattern.form == key.form) &&
           (pattern.copy == 0 || pattern.copy == key.copy) && (pattern.cell == 0 || pattern.cell == key.cell);
}

// ---------------------------------------------------------------------------
// The memory of a fresh form set

SetArena::SetArena(std::size_t bytes)
    : base_(bytes > 0 ? static_cast<std::byte*>(::operator new(bytes)) : nullptr), size_(bytes)
{}

SetArena::SetArena(std::span<const std::byte> image) : SetArena(image.size())
{
    if (!image.empty()) std::memcpy(base_, image.data(), image.size());
    fromImage_ = true;
}

SetArena::~SetArena()
{
    ::operator delete(base_);
}

void* SetArena::Take(std::size_t bytes) noexcept
{
    // Hands out pieces one after another, so the offset of a piece depends only on the requests
    // before it; this lets CellArray::FromImage find cells at the same place again. used_ never
    // exceeds size_, so the subtraction cannot wrap. Null means 0 bytes or too little room, and
    // CellArray then goes to the heap.
    const std::size_t piece = PieceSize(bytes);
    if (bytes == 0 || piece > size_ - used_) return nullptr;
    void* taken = base_ + used_;
    used_ += piece;
    return taken;
}

// ---------------------------------------------------------------------------
// The cells of a copy

CellArray::CellArray(std::size_t count, SetArena* arena) : size_(count)
{
    if (count == 0) return;
    void* block = arena != nullptr ? arena->Take(count * sizeof(FormCell)) : nullptr;
    // owned_ records where the block came from: true for the heap, false for the arena. Release
    // depends on it, as arena memory goes back only with the whole arena. In either case the block
    // is raw, so each cell is constructed in place.
    owned_ = block == nullptr;
    if (owned_) block = ::operator new(count * sizeof(FormCell));
    cells_ = static_cast<FormCell*>(block);
    for (std::size_t i = 0; i < count; ++i) ::new (static_cast<void*>(cells_ + i)) FormCell();
}

CellArray CellArray::FromImage(std::size_t count, SetArena& arena)
{
    CellArray taken;
    // An empty result is how this reports that the image cannot serve; InitFormCopy sees the size
    // differ from cellCount and builds the cells the ordinary way.
    if (count == 0 || !arena.FromImage()) return taken;
    void* block = arena.Take(count * sizeof(FormCell));
    if (block == nullptr) return taken;
    // The image's cells were built in this very piece of the image's block
    // (same database, same order of pieces), and an empty cell's bytes
    // hold nothing of its own: the copied bytes are those cells.
    taken.cells_ = std::launder(static_cast<FormCell*>(block));
    taken.size_ = count;
    return taken;
}

CellArray::~CellArray()
{
    Release();
}

CellArray::CellArray(CellArray&& other) noexcept
    : cells_(std::exchange(other.cells_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      owned_(std::exchange(other.owned_, false))
{}

CellArray& CellArray::operator=(CellArray&& other) noexcept
{
    if (this != &other) {
        Release();
        cells_ = std::exchange(other.cells_, nullptr);
        size_ = std::exchange(other.size_, 0);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

void CellArray::Release() noexcept
{
    // The cells are destroyed wherever they lie, but only a heap block is given back here. The
    // members are reset so that an array already released can pass through Release again without
    // effect.
    for (std::size_t i = 0; i < size_; ++i) cells_[i].~FormCell();
    if (owned_) ::operator delete(cells_);
    cells_ = nullptr;
    size_ = 0;
    owned_ = false;
}

void CellArray::resize(std::size_t count)
{
    // The new block has exactly `count` cells and comes from the heap even if the old one lay in
    // the arena, so each push_back moves all cells. Cell addresses change: a slot's currentCells
    // taken from this array before is stale until the copy is made current again.
    CellArray grown(count, nullptr);
    for (std::size_t i = 0; i < std::min(count, size_); ++i) grown.cells_[i] = std::move(cells_[i]);
    *this = std::move(grown);
}

void CellArray::push_back(const FormCell& cell)
{
    resize(size_ + 1);
    FormCell& last = cells_[size_ - 1];
    last.type = cell.type;
    last.longValue = cell.longValue;
    last.amount = cell.amount;
    last.text.Assign(cell.text.view());
    SetCellFlags(last, cell.flags);
}

// ---------------------------------------------------------------------------
// Copies and slots

FormCopy::FormCopy() = default;

FormCopy::~FormCopy()
{
    // The copy's own node leaves the graph with the copy (~FormLink unlinks).
    link.reset();
}

FormSlot::FormSlot() = default;
FormSlot::~FormSlot() = default;

std::uint8_t FormClassOf(const FormSlot& slot)
{
    return slot.viewKind;
}

bool IsFormClass1(const FormSlot& slot)
{
    return slot.viewKind == 1;
}

bool IsFormClass2(const FormSlot& slot)
{
    return slot.viewKind == 2;
}

bool IsFormClass3(const FormSlot& slot)
{
    return slot.viewKind == 3;
}

bool IsSingleCopyForm(const FormSlot& slot)
{
    return slot.copyKind == 0;
}

std::uint8_t CopyKindOf(const FormSlot& slot)
{
    return slot.copyKind;
}

bool IsSharedForm(const FormSlot& slot)
{
    return slot.shared != 0;
}

std::uint8_t QuebecFlagOf(const FormSlot& slot)
{
    return slot.quebec;
}

bool IsFederalForm(const FormSlot& slot)
{
    return slot.quebec == 0;
}

void InitFormSlot(FormSlot& slot)
{
    FreeSlotCopies(slot);
    slot.cellsPerCopy = 0;
    slot.cellTypes.clear();
    slot.formNumber = 0;
    slot.viewKind = 0;
    slot.copyKind = 0;
    slot.shared = 0;
    slot.quebec = 0;
}

std::unique_ptr<FormCopy> InitFormCopy(std::span<const CellType> types, std::uint16_t cellCount, std::uint16_t form,
                                       std::uint16_t parentForm, std::uint16_t copyNumber, SetArena* arena)
{
    auto copy = std::make_unique<FormCopy>();
    // A block copied from an image holds the typed cells already.
    if (arena != nullptr && arena->FromImage()) copy->cells = CellArray::FromImage(cellCount, *arena);
    // True both without an image and when the image could not supply the cells. A cell with no
    // type in the list becomes an amount: with 3 types and cellCount 5, cells 3 and 4 are kAmount.
    // Surplus types are ignored.
    if (copy->cells.size() != cellCount) {
        copy->cells = CellArray(cellCount, arena);
        const std::size_t typed = std::min<std::size_t>(types.size(), cellCount);
        for (std::size_t i = 0; i < typed; ++i) copy->cells[i].type = types[i];
        for (std::size_t i = typed; i < cellCount; ++i) copy->cells[i].type = CellType::kAmount;
    }
    copy->copyNumber = copyNumber;
    copy->formNumber = form;
    copy->parentForm = parentForm;
    return copy;
}

std::uint16_t CopyNumberOf(const FormCopy& copy)
{
    return copy.copyNumber;
}

std::uint16_t CopyParentFormOf(const FormCopy& copy)
{
    return copy.parentForm;
}

namespace {

void MakeCurrent(FormSlot& slot, FormCopy* copy)
{
    // The cell pointer and the number are set together, so SlotCell can reach a cell of the
    // current copy without searching the list. A null copy leaves the slot without a current one,
    // with number 0.
    slot.currentCells = copy != nullptr ? copy->cells.data() : nullptr;
    slot.currentCopy = copy != nullptr ? copy->copyNumber : 0;
}

// Index of the first copy numbered n in the slot's list, or -1.
std::ptrdiff_t IndexOfCopy(std::uint16_t n, const FormSlot& slot)
{
    // copyPlaces is indexed by copy number and holds the list index plus 1, with 0 for an unused
    // number. If number 4 is third in the list, copyPlaces[4] is 3 and the result is 2; an unused
    // number or one beyond the table gives 0 - 1 = -1.
    const std::uint32_t place = n < slot.copyPlaces.size() ? slot.copyPlaces[n] : 0;
    return static_cast<std::ptrdiff_t>(place) - 1;
}

std::ptrdiff_t IndexOfCopyRecord(const FormCopy& copy, const FormSlot& slot)
{
    // The stored index counts only when that place in this slot really holds the record, so a copy
    // of another slot gives -1 instead of a neighbour from the wrong list.
    const std::size_t index = copy.listIndex;
    return index < slot.copies.size() && slot.copies[index].get() == &copy ? static_cast<std::ptrdiff_t>(index) : -1;
}

// The copy at `index` becomes the place of its number unless an earlier
// copy has the same number.
void ClaimCopyPlace(FormSlot& slot, std::size_t index)
{
    const std::uint16_t number = slot.copies[index]->copyNumber;
    // Number 6 needs 7 entries because the number itself is the index. If the copies at indexes 1
    // and 4 both have number 6, its place is 2 in whichever order they are claimed, so FindCopy
    // gives the earlier one.
    if (number >= slot.copyPlaces.size()) slot.copyPlaces.resize(number + 1u, 0);
    if (slot.copyPlaces[number] == 0 || slot.copyPlaces[number] > index + 1)
        slot.copyPlaces[number] = static_cast<std::uint32_t>(index + 1);
}

void NoteCopyPlace(FormSlot& slot, std::size_t index)
{
    slot.copies[index]->listIndex = index;
    ClaimCopyPlace(slot, index);
}

void AppendCopy(FormSlot& slot, std::unique_ptr<FormCopy> copy)
{
    slot.copies.push_back(std::move(copy));
    NoteCopyPlace(slot, slot.copies.size() - 1);
}

// After the copy at `index` changed its number from `old`: number `old`
// passes to a later copy that has it too, if any.
void MoveCopyPlace(FormSlot& slot, std::size_t index, std::uint16_t old)
{
    // If an earlier copy holds the place of the old number, that entry is still right and is left
    // alone. Otherwise this copy was the first with it, so only the copies behind it need to be
    // searched.
    if (old < slot.copyPlaces.size() && slot.copyPlaces[old] == index + 1) {
        slot.copyPlaces[old] = 0;
        for (std::size_t i = index + 1; i < slot.copies.size(); ++i) {
            if (slot.copies[i]->copyNumber == old) {
                slot.copyPlaces[old] = static_cast<std::uint32_t>(i + 1);
                break;
            }
        }
    }
    ClaimCopyPlace(slot, index);
}

// After a copy left the list.
void RebuildCopyPlaces(FormSlot& slot)
{
    slot.copyPlaces.clear();
    // Erasing a copy moves the later ones down by an index, so the indexes and places are written
    // anew.
    for (std::size_t i = 0; i < slot.copies.size(); ++i) NoteCopyPlace(slot, i);
}

}  // namespace

void SetupFormSlot(std::uint16_t form, const FormAttributes& attributes, std::span<const CellType> types,
                   std::uint16_t cellCount, FormSlot& slot, SetArena* arena)
{
    InitFormSlot(slot);
    slot.formNumber = form;
    slot.viewKind = attributes.viewKind;
    slot.copyKind = attributes.copyKind;
    slot.shared = attributes.shared;
    slot.quebec = attributes.quebec;
    slot.cellsPerCopy = cellCount;
    // Copy kind 0 gets its one copy, number 1, at once and keeps no type template, as
    // AddSlotCopyWithParent refuses to add another. Other kinds get only the template; their
    // copies come later and take their cell types from it.
    if (slot.copyKind == 0) {
        if (arena != nullptr) {
            // Room for the one copy and its number.
            slot.copies = decltype(slot.copies)(SetAllocator<std::unique_ptr<FormCopy>>(arena));
            slot.copies.reserve(1);
            slot.copyPlaces = decltype(slot.copyPlaces)(SetAllocator<std::uint32_t>(arena));
            // The two entries are for numbers 0 and 1; copy 1 sits at index 0, so they become 0
            // and 1. FreshSetArenaBytes counts the same two entries and one copy pointer, so these
            // sizes have to change together.
            slot.copyPlaces.reserve(2);
        }
        AppendCopy(slot, InitFormCopy(types, cellCount, form, 0, 1, arena));
        MakeCurrent(slot, slot.copies.back().get());
        return;
    }
    slot.cellTypes = CellTypeVector(cellCount, CellType::kAmount, SetAllocator<CellType>(arena));
    std::copy_n(types.begin(), std::min<std::size_t>(types.size(), cellCount), slot.cellTypes.begin());
}

std::uint16_t FreeCopyNumber(const FormSlot& slot)
{
    // Takes the lowest gap: with 1, 2 and 4 in use it gives 3. The counter is 32 bits wide so that
    // with all of 1 to 65535 in use it reaches 65536 and gives 0, where a 16-bit one would wrap
    // around.
    std::uint32_t n = 1;
    while (n < slot.copyPlaces.size() && slot.copyPlaces[n] != 0) ++n;
    return n > 0xFFFF ? 0 : static_cast<std::uint16_t>(n);  // 0: every number in use
}

std::uint16_t AddSlotCopyWithParent(std::uint16_t parentForm, FormSlot& slot)
{
    // A single-copy form keeps exactly its copy 1; an empty slot has no form.
    if (slot.copyKind == 0 || slot.cellsPerCopy == 0) return 0;
    const std::uint16_t n = FreeCopyNumber(slot);
    if (n == 0) return 0;  // every number in use
    // The copy goes to the end of the list whatever its number: when 2 is removed from 1, 2, 3,
    // the next copy is 2 again and the order becomes 1, 3, 2. The First, Next and Previous
    // functions follow that order, not the numbers.
    AppendCopy(slot, InitFormCopy(slot.cellTypes, slot.cellsPerCopy, slot.formNumber, parentForm, n));
    if (slot.currentCells == nullptr) MakeCurrent(slot, slot.copies.back().get());
    return n;
}

std::uint16_t AddSlotCopy(FormSlot& slot)
{
    return AddSlotCopyWithParent(0, slot);
}

std::uint16_t RemoveCopy(std::uint16_t n, FormSlot& slot)
{
    const std::ptrdiff_t index = IndexOfCopy(n, slot);
    if (index < 0) return 0;
    // Unlink the record from the list before it is freed, so that a link
    // walk triggered by its release never finds it.
    std::unique_ptr<FormCopy> removed = std::move(slot.copies[static_cast<std::size_t>(index)]);
    slot.copies.erase(slot.copies.begin() + index);
    RebuildCopyPlaces(slot);
    // The current copy changes even if another one was current: the copy before the removed one
    // takes over, or else the new first one. From 1, 2, 3, removing 2 selects 1 and removing 1
    // selects 2. This comes before the record is freed, as currentCells may still point into its
    // cells.
    if (index == 0)
        MakeCurrent(slot, slot.copies.empty() ? nullptr : slot.copies.front().get());
    else
        MakeCurrent(slot, slot.copies[static_cast<std::size_t>(index) - 1].get());
    removed.reset();
    return slot.currentCopy;
}

FormCopy* FindCopy(std::uint16_t n, const FormSlot& slot)
{
    if (n == 0) n = slot.currentCopy;
    if (n == 0) return nullptr;
    const std::ptrdiff_t index = IndexOfCopy(n, slot);
    return index < 0 ? nullptr : slot.copies[static_cast<std::size_t>(index)].get();
}

std::uint16_t CountCopies(const FormSlot& slot)
{
    return static_cast<std::uint16_t>(slot.copies.size());
}

std::uint16_t RenumberCopy(std::uint16_t a, std::uint16_t b, FormSlot& slot)
{
    FormCopy* copy = a == 0 ? nullptr : FindCopy(a, slot);
    if (copy == nullptr) return 0;
    copy->copyNumber = b;
    // The copy's own node and its line nodes carry the copy number in their
    // keys; they follow, so that later links find the same line nodes.
    if (copy->link) {
        copy->link->key.copy = b;
        // Only children keyed with this form and the old number are the copy's own lines. Lines of
        // other copies that link here need no change: they hold a pointer to the node itself and
        // see its new key.
        for (FormLink* line : copy->link->children) {
            if (line->key.form == copy->formNumber && line->key.copy == a) line->key.copy = b;
        }
    }
    if (slot.currentCopy == a) slot.currentCopy = b;
    // The record must already have number b, which ClaimCopyPlace reads from it. If another copy
    // has b too, the earlier one in the list is found under it: when 3 of 1, 2, 3 is renumbered to
    // 2, number 3 becomes unused and 2 still leads to the second copy.
    if (a != b) MoveCopyPlace(slot, copy->listIndex, a);
    return b;
}

std::uint16_t FirstCopyNumber(const FormSlot& slot)
{
    return slot.copies.empty() ? 0 : slot.copies.front()->copyNumber;
}

std::uint16_t NextCopyNumber(std::uint16_t n, const FormSlot& slot)
{
    const std::ptrdiff_t index = IndexOfCopy(n, slot);
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= slot.copies.size()) return 0;
    return slot.copies[static_cast<std::size_t>(index) + 1]->copyNumber;
}

std::uint16_t PreviousCopyNumber(std::uint16_t n, const FormSlot& slot)
{
    const std::ptrdiff_t index = IndexOfCopy(n, slot);
    if (index <= 0) return 0;
    return slot.copies[static_cast<std::size_t>(index) - 1]->copyNumber;
}

FormCopy* FirstCopy(const FormSlot& slot)
{
    return slot.copies.empty() ? nullptr : slot.copies.front().get();
}

FormCopy* NextCopy(const FormCopy& copy, const FormSlot& slot)
{
    // Starts from the record and not from its number, so the walk also steps past copies that
    // share a number.
    const std::ptrdiff_t index = IndexOfCopyRecord(copy, slot);
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= slot.copies.size()) return nullptr;
    return slot.copies[static_cast<std::size_t>(index) + 1].get();
}

FormCopy* PreviousCopy(const FormCopy& copy, const FormSlot& slot)
{
    const std::ptrdiff_t index = IndexOfCopyRecord(copy, slot);
    if (index <= 0) return nullptr;
    return slot.copies[static_cast<std::size_t>(index) - 1].get();
}

std::uint16_t CurrentCopyNumber(const FormSlot& slot)
{
    return slot.currentCopy;
}

std::uint16_t SelectCopy(std::uint16_t n, FormSlot& slot)
{
    FormCopy* copy = n == 0 ? nullptr : FindCopy(n, slot);
    if (copy == nullptr) return 0;
    MakeCurrent(slot, copy);
    return n;
}

void FreeSlotCopies(FormSlot& slot)
{
    // Free from the last copy so that the list never holds a freed record.
    while (!slot.copies.empty()) {
        std::unique_ptr<FormCopy> last = std::move(slot.copies.back());
        slot.copies.pop_back();
        last.reset();
    }
    slot.copyPlaces.clear();
    MakeCurrent(slot, nullptr);
}

// ---------------------------------------------------------------------------
// Form sets

FormSet::~FormSet()
{
    FreeFormSet(*this);
}

FormSet::FormSet(FormSet&& other) noexcept : slots(std::move(other.slots))
{
    // FreeFormSet empties the slots themselves and not just the list. The source must therefore
    // not keep pointers to them, or its destructor would free the copies that the new set now
    // uses.
    other.slots.clear();
}

FormSet& FormSet::operator=(FormSet&& other) noexcept
{
    if (this != &other) {
        FreeFormSet(*this);
        slots = std::move(other.slots);
        other.slots.clear();
    }
    return *this;
}

void InitFormSet(FormSet& set)
{
    FreeFormSet(set);
}

void FreeFormSet(FormSet& set)
{
    // Free the copies of the set's own slots first, from the last slot, so
    // that links between them are unlinked while both ends exist; shared
    // slots stay with the shared-form table.
    for (auto it = set.slots.rbegin(); it != set.slots.rend(); ++it) {
        if (*it && (*it)->shared == 0) FreeSlotCopies(**it);
    }
    set.slots.clear();
}

std::uint16_t AddFormCopy(std::uint16_t form, FormSet& set)
{
    FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? AddSlotCopy(*slot) : 0;
}

std::uint16_t AddFormCopyWithParent(std::uint16_t form, std::uint16_t parentForm, FormSet& set)
{
    FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? AddSlotCopyWithParent(parentForm, *slot) : 0;
}

std::uint16_t CountFormCopies(std::uint16_t form, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? CountCopies(*slot) : 0;
}

std::uint16_t FirstFormCopyNumber(std::uint16_t form, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? FirstCopyNumber(*slot) : 0;
}

std::uint16_t NextFormCopyNumber(std::uint16_t form, std::uint16_t n, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? NextCopyNumber(n, *slot) : 0;
}

std::uint16_t PreviousFormCopyNumber(std::uint16_t form, std::uint16_t n, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? PreviousCopyNumber(n, *slot) : 0;
}

FormCopy* FindFormCopy(std::uint16_t form, std::uint16_t n, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? FindCopy(n, *slot) : nullptr;
}

std::uint16_t CurrentFormCopyNumber(std::uint16_t form, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? CurrentCopyNumber(*slot) : 0;
}

std::uint16_t SelectFormCopy(std::uint16_t form, std::uint16_t n, FormSet& set)
{
    FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? SelectCopy(n, *slot) : 0;
}

std::uint16_t RemoveFormCopy(std::uint16_t form, std::uint16_t n, FormSet& set)
{
    FormSlot* slot = FormSlotOf(form, set);
    return slot != nullptr ? RemoveCopy(n, *slot) : 0;
}

FormCell* CellAtLocation(const CellAddress& address, const FormSet& set)
{
    // CellAt takes the cell before the copy, the reverse of CellAddress. Both have the same type,
    // so swapped arguments would still compile.
    return CellAt(address.form, address.cell, address.copy, set);
}

FormCell* SlotCell(std::uint16_t n, FormSlot& slot)
{
    if (slot.currentCells == nullptr || n >= slot.cellsPerCopy) return nullptr;
    return slot.currentCells + n;
}

// ---------------------------------------------------------------------------
// Shared forms

SharedFormTable& ProgramSharedForms()
{
    static SharedFormTable table;
    return table;
}

SharedFormEntry* FindSharedSlot(std::uint16_t form, SharedFormTable& table)
{
    for (auto& entry : table.entries) {
        if (entry.slot && entry.slot->formNumber == form) return &entry;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Forms database

namespace {

// The slots of a fresh set and the arena of their first cells, in one
// block that the set's slot pointers share. The slots are declared after
// the arena, so they are destroyed before it.
struct FreshSetBlock {
    FreshSetBlock(std::size_t slotCount, std::size_t arenaBytes)
        : arena(arenaBytes), slots(std::make_unique<FormSlot[]>(slotCount))
    {}
    FreshSetBlock(std::size_t slotCount, std::span<const std::byte> image)
        : arena(image), slots(std::make_unique<FormSlot[]>(slotCount))
    {}

    SetArena arena;
    std::unique_ptr<FormSlot[]> slots;
};

// The arena bytes of a set's own forms: the cells, the copy list and the
// number table of each single-copy form, and the cell template of each
// other form.
std::size_t FreshSetArenaBytes(const FormsDatabase& database)
{
    // Adds up the pieces that SetupFormSlot takes for these slots, each through PieceSize as Take
    // counts them. A single-copy form of 50 cells needs three pieces (50 cells, 1 copy pointer, 2
    // numbers), another form of 50 cells one piece of 50 types. Shared forms are left out because
    // their slots are set up without an arena.
    std::size_t bytes = 0;
    for (const auto& record : database.records) {
        if (record.attributes.shared != 0) continue;
        const auto cells = static_cast<std::uint16_t>(record.types.size());
        if (record.attributes.copyKind != 0) {
            bytes += SetArena::PieceSize(cells * sizeof(CellType));
            continue;
        }
        bytes += SetArena::PieceSize(cells * sizeof(FormCell)) +
                 SetArena::PieceSize(sizeof(std::unique_ptr<FormCopy>)) +
                 SetArena::PieceSize(2 * sizeof(std::uint32_t));
    }
    return bytes;
}

// Builds the set from a decoded database. Built aside and committed only
// when every record was taken, so that a failure leaves neither a
// half-built set nor new shared entries. With `image` (the block of an
// earlier set built from the same database, as it was built) the block
// starts as a copy of it; without, the block of this set, as built, is
// put in `keepImage` when that is given.
void BuildFormSet(const FormsDatabase& database, FormSet& set, SharedFormTable& table,
                  std::span<const std::byte> image = {}, std::vector<std::byte>* keepImage = nullptr)
{
    FormSet built;
    // The form number is the slot index, so a highest form of 120 needs 121 slots.
    const std::size_t slotCount = database.highestForm + 1u;
    const std::size_t arenaBytes = FreshSetArenaBytes(database);
    const bool fromImage = !image.empty() && image.size() == arenaBytes;
    auto block = fromImage ? std::make_shared<FreshSetBlock>(slotCount, image)
                           : std::make_shared<FreshSetBlock>(slotCount, arenaBytes);
    built.slots.reserve(slotCount);
    // Each pointer leads to one slot but shares ownership of the whole block, so slots and arena
    // live until the last of these pointers is gone, even one kept outside the set.
    for (std::size_t i = 0; i < slotCount; ++i) built.slots.emplace_back(block, &block->slots[i]);
    std::vector<SharedFormEntry> added;
    for (const auto& record : database.records) {
        const auto cells = static_cast<std::uint16_t>(record.types.size());
        if (record.attributes.shared == 0) {
            SetupFormSlot(record.form, record.attributes, record.types, cells, *built.slots[record.form],
                          &block->arena);
            continue;
        }
        // The first set read builds the shared slot; every later set uses
        // that very slot, so all returns see the same copies and cells.
        if (const SharedFormEntry* entry = FindSharedSlot(record.form, table)) {
            built.slots[record.form] = entry->slot;
            continue;
        }
        auto slot = std::make_shared<FormSlot>();
        // No arena is passed: the shared slot can outlive the set being built, so its cells must
        // not lie in this set's block.
        SetupFormSlot(record.form, record.attributes, record.types, cells, *slot);
        built.slots[record.form] = slot;
        added.push_back(SharedFormEntry{std::move(slot), 1});
    }
    for (auto& entry : added) table.entries.push_back(std::move(entry));
    // Taken right after the build, before a caller can write to a cell, so the image holds empty
    // typed cells. `image` may view the same vector as keepImage; it can be overwritten because an
    // image that was used does not get here.
    if (!fromImage && keepImage != nullptr) {
        const std::span<const std::byte> bytes = block->arena.Bytes();
        keepImage->assign(bytes.begin(), bytes.end());
    }
    set = std::move(built);
}

}  // namespace

Expected<void> ReadFormsDatabaseBytes(std::span<const std::uint8_t> bytes, const std::string& name, FormSet& set,
                                      SharedFormTable& table)
{
    // The set is emptied before the bytes are decoded, so after an error it is empty. The table
    // keeps neither this database nor an image of the set, since its image belongs to the database
    // read from a path.
    FreeFormSet(set);
    Expected<FormsDatabase> decoded = DecodeFormsDatabase(bytes, name);
    if (!decoded) return decoded.error();
    BuildFormSet(decoded.value(), set, table);
    return {};
}

namespace {
// Read only by ReadFormsDatabase. While it is off, a stored image is neither used nor dropped, so
// switching it on again goes on with that image.
bool g_freshSetsFromImage = true;
}  // namespace

void SetFreshSetsFromImage(bool on)
{
    g_freshSetsFromImage = on;
}

Expected<void> ReadFormsDatabase(const std::string& path, FormSet& set, SharedFormTable& table)
{
    FreeFormSet(set);
    // A file is read and decoded once for as long as the path stays the same; later calls reuse
    // the decoded records without opening the file, even if it has changed since.
    if (!table.database || table.databasePath != path) {
        const FileBytes file = ReadFileBytes(path, limits::kFormsDatabaseBytesMax);
        if (file.status == FileReadStatus::kCannotOpen)
            return MakeReadError(path, "file", -1, "", "cannot open the forms database");
        if (file.status != FileReadStatus::kOk)
            return MakeReadError(path, "file", -1, "", "cannot read the forms database");
        Expected<FormsDatabase> decoded = DecodeFormsDatabase(file.bytes, path);
        if (!decoded) return decoded.error();
        // Reached only after a good decode, so a failed read keeps the earlier database, path and
        // image together. The image must go when the database changes: one of equal size would
        // pass the size test in BuildFormSet although its cells belong to other forms.
        table.database = std::make_shared<const FormsDatabase>(std::move(decoded.value()));
        table.databasePath = path;
        table.freshSetImage.clear();
    }
    // The first set after a read finds the image empty, is built in full and fills it; the next
    // ones start from a copy of it.
    if (g_freshSetsFromImage)
        BuildFormSet(*table.database, set, table, table.freshSetImage, &table.freshSetImage);
    else
        BuildFormSet(*table.database, set, table);
    return {};
}

// ---------------------------------------------------------------------------
// Link walkers

namespace {

FormLink* CopyNode(const FormSet& set, std::uint16_t form, std::uint16_t copy)
{
    // Does not make a node for a copy that has none, so walking never changes the graph; copy 0
    // means the current copy.
    const FormCopy* record = FindFormCopy(form, copy, set);
    return record != nullptr ? record->link.get() : nullptr;
}

// The line node of line address.cell under the copy's node.
FormLink* LineNode(const FormSet& set, const CellAddress& address)
{
    const FormLink* node = CopyNode(set, address.form, address.copy);
    if (node == nullptr) return nullptr;
    for (FormLink* child : node->children) {
        if (child->key.cell == address.cell) return child;
    }
    return nullptr;
}

}  // namespace

FormLink* FirstLineChild(const FormSet& set, const CellAddress& address, const Location& pattern)
{
    // The pattern is applied to the targets below the line, not to the line itself. A missing
    // copy, node or line gives null just as a failed match does.
    const FormLink* line = LineNode(set, address);
    return line != nullptr ? FirstChildLink(*line, pattern) : nullptr;
}

FormLink* FirstLineChildAny(const FormSet& set, const CellAddress& address)
{
    return FirstLineChild(set, address, InitLocationAny());
}

FormLink* NextLineChild(const FormSet& set, const CellAddress& address, const FormLink* after, const Location& pattern)
{
    // The line is looked up afresh at each step, and `after` must still be one of its children, or
    // the walk ends.
    const FormLink* line = LineNode(set, address);
    return line != nullptr ? NextChildLink(*line, pattern, after) : nullptr;
}

FormLink* FirstCopyParent(const FormSet& set, std::uint16_t form, std::uint16_t copy, const Location& pattern)
{
    // The parents of a copy's node are the line nodes that link to it, so their keys name the
    // form, copy and cell the link comes from.
    const FormLink* node = CopyNode(set, form, copy);
    return node != nullptr ? FirstParentLink(*node, pattern) : nullptr;
}

FormLink* NextCopyParent(const FormSet& set, std::uint16_t form, std::uint16_t copy, const FormLink* after,
                         const Location& pattern)
{
    const FormLink* node = CopyNode(set, form, copy);
    return node != nullptr ? NextParentLink(*node, pattern, after) : nullptr;
}

FormLink* FirstCopyParentAny(const FormSet& set, std::uint16_t form, std::uint16_t copy)
{
    return FirstCopyParent(set, form, copy, InitLocationAny());
}

FormLink* NextCopyParentAny(const FormSet& set, std::uint16_t form, std::uint16_t copy, const FormLink* after)
{
    return NextCopyParent(set, form, copy, after, InitLocationAny());
}

FormLink* FirstParentMatching(const FormLink& link, const Location& pattern)
{
    return FirstParentLink(link, pattern);
}

FormLink* NextParentMatching(const FormLink& link, const FormLink* after, const Location& pattern)
{
    return NextParentLink(link, pattern, after);
}

}  // namespace quillon
