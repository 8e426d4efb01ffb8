// TableFitter: the tables of a layout that show one row per linked copy or
// per copy of a detail form. Each row template (the lines of a kind-1
// condition) is cut out of a loaded layout once and repeated as often as
// the return has rows, each row's cells naming that row's form and copy.
#pragma once

#include "core/model/form_model.h"
#include "printing/layout/print_layout.h"

#include <cstdint>
#include <vector>

namespace quillon {

class TableFitter {
public:
    struct Table {
        std::uint16_t rowForm = 0;  // rows are copies of this form (mode 1)
        std::uint16_t rowHeight = 0;
        std::uint16_t rowsPlaced = 0;
        std::size_t condition = 0;      // its kind-1 condition in the layout
        std::vector<LayoutText> texts;  // y relative to the first line
        std::vector<char> strings;      // their strings, each ended by a NUL
        std::vector<LayoutCell> cells;  // y relative to the first line
    };

    // Collects the tables and removes their templates from the layout. The
    // mode comes from the class of the layout's base form: 2 rows are links,
    // 1 rows are copies, others no rows.
    void BuildTables(PrintLayout& layout, const FormSet& set);
    // Repeats every table's template for the rows the return has now.
    void FitTables();
    [[nodiscard]] std::uint16_t TableRowsNeeded(std::size_t table) const;
    // The form and copy (and cell) that a row shows; form 0 when none.
    [[nodiscard]] CellAddress TableRowCell(std::size_t table, std::size_t row) const;
    void ReleaseTables() { tables_.clear(); }

    [[nodiscard]] std::uint16_t mode() const { return mode_; }
    [[nodiscard]] const std::vector<Table>& tables() const { return tables_; }

private:
    std::uint16_t mode_ = 2;
    PrintLayout* layout_ = nullptr;
    const FormSet* set_ = nullptr;
    std::vector<Table> tables_;
};

}  // namespace quillon
