// Pauses the cell-use watch of the test programs for a test that reaches past
// a form's last cell or uses a cell against its type on purpose (the cell
// library's own range and type tests). No Qt.
#pragma once

#include "core/model/cell_use_audit.h"

namespace quillon::testing {

class CellUseWatchPause {
public:
    CellUseWatchPause() : saved_(SetCellUseHandler(nullptr)) {}
    ~CellUseWatchPause() { SetCellUseHandler(saved_); }
    CellUseWatchPause(const CellUseWatchPause&) = delete;
    CellUseWatchPause& operator=(const CellUseWatchPause&) = delete;

private:
    CellUseHandler saved_;
};

}  // namespace quillon::testing
