// The table views: a form whose page holds one row per copy of a detail
// form (TableFormView), or per copy linked under the view's own copy
// (LinkedCopyFormView). The user selects whole rows, opens one (Expand),
// adds and deletes rows; nothing is typed here.
#pragma once

#include "printing/layout/table_fitter.h"
#include "views/form_view.h"

namespace quillon {

class TableFormView : public FormView {
public:
    static TableFormView* Open(ReturnDocument& document, const Location& location, FrameHost* frame);

    bool HandleKey(int character, bool shift, bool control) override;
    void OnMouseDown(EventPoint point, bool shift, bool control, int button) override;
    void OnMouseDouble(EventPoint point, bool shift, bool control, int button) override;
    void UpdateMenus() override;
    void Activate(int cell) override;
    void Refresh(int flag) override;
    void AddCopy() override;
    void DeleteCopy() override;
    void Expand() override;
    // Nothing is typed in a table, so there is never an entry to commit:
    // the selected row's field is no editor's and holds nothing to refuse.
    bool CommitField() override { return true; }

    // Adds a row (a new copy); true when one was added.
    virtual bool AddRow();
    // Removes the selected row's copy.
    virtual void DeleteRow();
    // The copy shown by row n: form, copy number, cell 0.
    [[nodiscard]] virtual Location RowLocation(std::size_t row) const;
    [[nodiscard]] virtual std::size_t RowCount() const;

    [[nodiscard]] std::size_t rowCount() const { return rowCount_; }
    // The selected row (0 the first), or nothing.
    [[nodiscard]] std::optional<std::size_t> SelectedRow() const;
    // Selects row n when it exists.
    void SelectRowNumber(std::size_t row);
    [[nodiscard]] int firstTableLine() const { return firstTableLine_; }
    [[nodiscard]] int linesPerRow() const { return linesPerRow_; }

protected:
    TableFormView(ReturnDocument& document, const Location& location, FrameHost* frame);

    void BuildLineTable() override;
    void LayoutPage() override;
    void OpenCellEditor() override;
    void ShowStatusText() override;

    // The first entry field from `line` on within the table, or nothing.
    [[nodiscard]] std::optional<std::size_t> RowAt(int line) const;
    [[nodiscard]] std::optional<std::size_t> LastRow() const;
    void SelectRow(std::size_t field);
    void ClearSelection();
    void InvalidateBand(int line);
    // The table's row fields again for the rows the return has now.
    void RefitTable();
    // Expand, New and Delete as the rows allow; the caret-cell commands off.
    void EnableRowCommands();

    TableFitter fitter_;
    std::size_t templateFieldCount_ = 0;
    int firstTableLine_ = 0;
    int linesPerRow_ = 1;
    std::size_t rowCount_ = 1;
    int selectedRowLine_ = 0;  // 0: none

private:
    void MoveRow(int step);
};

class LinkedCopyFormView final : public TableFormView {
public:
    static LinkedCopyFormView* Open(ReturnDocument& document, const Location& location, FrameHost* frame);

    void UpdateMenus() override;
    bool AddRow() override;
    void DeleteRow() override;
    [[nodiscard]] Location RowLocation(std::size_t row) const override;
    [[nodiscard]] std::size_t RowCount() const override;

private:
    LinkedCopyFormView(ReturnDocument& document, const Location& location, FrameHost* frame)
        : TableFormView(document, location, frame)
    {}
};

}  // namespace quillon
