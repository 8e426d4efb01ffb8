// The record of a return's cells and request bytes: one walk over both sides
// writes it, the same walk compares against it. A cell's bytes are taken
// whole (a text's address and length with them), then each text's
// characters, so that equal records mean equal cells.
#include "core/cells/return_cell_record.h"

#include "core/model/form_link.h"
#include "core/model/form_model.h"

#include <cstring>

namespace quillon {

namespace {

// Walks a slot: its current copy, its copies, their link nodes and cells.
template <typename Word, typename Cells, typename Text>
bool WalkSlot(const FormSlot* slot, Word& word, Cells& cells, Text& text)
{
    if (!word(reinterpret_cast<std::uintptr_t>(slot))) return false;
    if (slot == nullptr) return true;
    if (!word(slot->currentCopy) || !word(reinterpret_cast<std::uintptr_t>(slot->currentCells)) ||
        !word(slot->cellsPerCopy) || !word(slot->copies.size()))
        return false;
    for (const auto& copy : slot->copies) {
        const FormLink* link = copy->link.get();
        if (!word(reinterpret_cast<std::uintptr_t>(copy.get())) || !word(reinterpret_cast<std::uintptr_t>(link)) ||
            !word(link ? (link->parents.size() << 32 | link->children.size()) : 0) ||
            !word(std::uint64_t{copy->copyNumber} << 32 | std::uint64_t{copy->parentForm} << 16 | copy->formNumber) ||
            !word(copy->cells.size()))
            return false;
        if (!cells(copy->cells.data(), copy->cells.size())) return false;
        for (const FormCell& cell : copy->cells)
            if (!cell.text.empty() && !text(cell.text.view())) return false;
    }
    return true;
}

// Walks the return in a fixed order: `word` takes each structure word,
// `cells` each copy's cell array, `text` each non-empty text. Each returns
// false to stop the walk. With `forms`, only those forms of the current set.
template <typename Word, typename Cells, typename Text>
bool WalkReturn(const FormPosition& position, std::span<const std::uint16_t> forms, bool whole, Word word, Cells cells,
                Text text)
{
    if (!whole) {
        const FormSet* set = position.currentSet;
        if (!word(reinterpret_cast<std::uintptr_t>(set))) return false;
        for (std::uint16_t form : forms)
            if (set != nullptr && !WalkSlot(FormSlotOf(form, *set), word, cells, text)) return false;
        return true;
    }
    const auto bytes = [&](const CalcUnitFlags& flags) {
        std::uint64_t packed = 0;
        for (std::size_t k = 0; k < flags.bytes.size(); ++k) {
            packed = (packed << 8) | flags.bytes[k];
            if (k % 8 == 7 || k + 1 == flags.bytes.size()) {
                if (!word(packed)) return false;
                packed = 0;
            }
        }
        return true;
    };
    if (!bytes(position.taxpayerFlags) || !bytes(position.spouseFlags)) return false;
    const auto field = [](std::int16_t value) { return static_cast<std::uint16_t>(value); };
    if (!word(reinterpret_cast<std::uintptr_t>(position.currentSet)) ||
        !word(std::uint64_t{field(position.form)} << 48 | std::uint64_t{field(position.copy)} << 32 |
              std::uint64_t{field(position.cell)} << 16 | field(position.side)))
        return false;
    for (const FormSet* set : {position.taxpayerSet, position.spouseSet}) {
        if (!word(reinterpret_cast<std::uintptr_t>(set))) return false;
        if (set == nullptr) continue;
        if (!word(set->slots.size())) return false;
        for (const auto& slot : set->slots)
            if (!WalkSlot(slot.get(), word, cells, text)) return false;
    }
    return true;
}

}  // namespace

void ReturnCellRecord::Take(const FormPosition& position)
{
    Record(position, {}, true);
}

void ReturnCellRecord::TakeForms(const FormPosition& position, std::span<const std::uint16_t> forms)
{
    forms_.assign(forms.begin(), forms.end());
    Record(position, forms_, false);
}

void ReturnCellRecord::Record(const FormPosition& position, std::span<const std::uint16_t> forms, bool whole)
{
    whole_ = whole;
    words_.clear();
    cellBytes_ = 0;
    texts_.clear();
    WalkReturn(
        position, forms, whole,
        [&](std::uint64_t w) {
            words_.push_back(w);
            return true;
        },
        [&](const FormCell* first, std::size_t count) {
            // The buffer keeps its size from one record to the next, so
            // that it is not cleared before every copy into it.
            const std::size_t size = count * sizeof(FormCell);
            if (cells_.size() < cellBytes_ + size) cells_.resize(cellBytes_ + size);
            if (size != 0) std::memcpy(cells_.data() + cellBytes_, static_cast<const void*>(first), size);
            cellBytes_ += size;
            return true;
        },
        [&](std::string_view t) {
            texts_.insert(texts_.end(), t.begin(), t.end());
            return true;
        });
}

bool ReturnCellRecord::Matches(const FormPosition& position) const
{
    std::size_t word = 0;
    std::size_t cell = 0;
    std::size_t text = 0;
    const bool walked = WalkReturn(
        position, forms_, whole_, [&](std::uint64_t w) { return word < words_.size() && words_[word++] == w; },
        [&](const FormCell* first, std::size_t count) {
            const std::size_t size = count * sizeof(FormCell);
            if (cellBytes_ - cell < size) return false;
            if (size != 0 && std::memcmp(cells_.data() + cell, static_cast<const void*>(first), size) != 0)
                return false;
            cell += size;
            return true;
        },
        [&](std::string_view t) {
            if (texts_.size() - text < t.size() || std::memcmp(texts_.data() + text, t.data(), t.size()) != 0)
                return false;
            text += t.size();
            return true;
        });
    return walked && word == words_.size() && cell == cellBytes_ && text == texts_.size();
}

}  // namespace quillon
