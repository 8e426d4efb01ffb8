// Table fitting: cutting out row templates and repeating them per row.
#include "printing/layout/table_fitter.h"

#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "printing/layout/layout_lines.h"

#include <cstring>
#include <string>

namespace quillon {

// Turns the template rows of a print layout into as many rows as the return needs. BuildTables
// copies the lines of each kind-1 condition into a Table and cuts them out of the layout, so it
// has to run before FitTables. FitTables then adds or removes only the difference to rowsPlaced
// and readdresses the cells through TableRowCell. The layout and the form set are kept as plain
// pointers and must outlive these calls.
void TableFitter::BuildTables(PrintLayout& layout, const FormSet& set)
{
    layout_ = &layout;
    set_ = &set;
    const FormSlot* slot = FormSlotOf(layout.baseForm, set);
    const std::uint8_t formClass = slot ? FormClassOf(*slot) : 0;
    // A base form without a slot counts as class 0 and gets mode 2, in which no table has rows.
    mode_ = formClass == 2 ? 0 : formClass == 1 ? 1 : 2;
    ReleaseTables();
    for (std::size_t c = 0; c < layout.conditions.size(); ++c) {
        const LayoutCondition& condition = layout.conditions[c];
        if (condition.kind != 1) continue;
        Table table;
        table.condition = c;
        if (mode_ == 1 && condition.text.size() > 2) {
            // The form code starts after two characters and ends before the first semicolon: in
            // "xxABC;7" the semicolon is at 5, so substr(2, 3) gives "ABC".
            const std::string code = condition.text.substr(
                2, condition.text.find(';') == std::string::npos ? std::string::npos : condition.text.find(';') - 2);
            const std::uint16_t form = FindFormNumber(code);
            table.rowForm = form == kNoFormNumber ? 0 : form;
        }
        const auto first = static_cast<std::int16_t>(condition.first);
        const auto last = static_cast<std::int16_t>(condition.last);
        table.rowHeight = static_cast<std::uint16_t>(last - first + 1);
        const LayoutRange texts = FindLayoutRange(std::span<const LayoutText>(layout.texts), first, last);
        for (std::size_t i = texts.first; i < texts.first + texts.count; ++i) {
            LayoutText text = layout.texts[i];
            text.y = static_cast<std::int16_t>(text.y - first);
            table.texts.push_back(text);
            const char* s = layout.TextString(i);
            // A null string still adds its closing NUL, which keeps one string per text in the
            // same order.
            const std::size_t n = s ? std::strlen(s) : 0;
            table.strings.insert(table.strings.end(), s, s + n);
            table.strings.push_back(0);
        }
        const LayoutRange cells = FindLayoutRange(std::span<const LayoutCell>(layout.cells), first, last);
        for (std::size_t i = cells.first; i < cells.first + cells.count; ++i) {
            LayoutCell cell = layout.cells[i];
            cell.y = static_cast<std::int16_t>(cell.y - first);
            table.cells.push_back(cell);
        }
        // The removal comes last, because the ranges above index the very texts and cells it takes
        // out.
        RemoveLayoutLines(layout, first, last);
        tables_.push_back(std::move(table));
    }
}

std::uint16_t TableFitter::TableRowsNeeded(std::size_t index) const
{
    if (!layout_ || !set_ || index >= tables_.size()) return 0;
    switch (mode_) {
        case 0: {
            // The node depends on the layout alone, so in mode 0 all its tables get the same
            // number of rows.
            const FormLink* node = GetCopyLinkNode(*set_, layout_->where);
            return node ? node->childCount() : 0;
        }
        case 1:
            return tables_[index].rowForm ? CountFormCopies(tables_[index].rowForm, *set_) : 0;
        default:
            return 0;
    }
}

CellAddress TableFitter::TableRowCell(std::size_t index, std::size_t row) const
{
    if (!layout_ || !set_ || index >= tables_.size()) return {};
    if (mode_ == 0) {
        const FormLink* node = GetCopyLinkNode(*set_, layout_->where);
        if (!node || row >= node->children.size()) return {};
        const FormLink* rowNode = node->children[row];
        // A child link with children of its own shows the first of them; a childless one shows
        // itself.
        const FormLink* target = rowNode && !rowNode->children.empty() ? rowNode->children.front() : rowNode;
        if (!target) return {};
        return {target->key.form, target->key.copy, target->key.cell};
    }
    if (mode_ == 1) {
        const std::uint16_t form = tables_[index].rowForm;
        const FormSlot* slot = FormSlotOf(form, *set_);
        if (!slot || row >= slot->copies.size()) return {form, static_cast<std::uint16_t>(0xFFFF), 0};
        return {form, slot->copies[row]->copyNumber, 0};
    }
    return {};
}

void TableFitter::FitTables()
{
    if (!layout_) return;
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        Table& table = tables_[t];
        const LayoutCondition& condition = layout_->conditions[table.condition];
        if (condition.done != 0) continue;
        const auto first = static_cast<std::int16_t>(condition.first);
        const std::uint16_t needed = TableRowsNeeded(t);
        if (needed < table.rowsPlaced) {
            RemoveLayoutLines(*layout_, first,
                              static_cast<std::int16_t>(first + (table.rowsPlaced - needed) * table.rowHeight - 1));
        } else {
            for (std::uint16_t row = table.rowsPlaced; row < needed; ++row) {
                InsertLayoutLines(*layout_, first, static_cast<std::int16_t>(first + table.rowHeight - 1));
                InsertLayoutTexts(*layout_, first, table.texts, table.strings);
                InsertLayoutCells(*layout_, first, table.cells);
            }
        }
        table.rowsPlaced = needed;
        if (needed == 0 || table.cells.empty()) continue;
        const LayoutRange range = FindLayoutRange(std::span<const LayoutCell>(layout_->cells), first,
                                                  static_cast<std::int16_t>(first + needed * table.rowHeight - 1));
        const std::size_t perRow = table.cells.size();
        for (std::size_t k = 0; k < needed * perRow && range.first + k < layout_->cells.size(); ++k) {
            // This relies on the cells lying row by row: with 3 per row, k = 7 belongs to row 2.
            const CellAddress row = TableRowCell(t, k / perRow);
            LayoutCell& cell = layout_->cells[range.first + k];
            // The cell number stays that of the template; only form and copy change from row to
            // row.
            cell.address.form = row.form;
            cell.address.copy = row.copy;
        }
    }
}

}  // namespace quillon
