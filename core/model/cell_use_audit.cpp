// The watch on amount uses of cells that are not amounts and on look-ups of
// missing cells; the handler decides what a fault does. The tracer of every
// use the watch sees.
#include "core/model/cell_use_audit.h"
#include "core/model/cell_use_trace.h"

#include <array>

namespace quillon {

namespace {

// Passes cell uses to two independent optional hooks: a handler told of faults and a tracer told
// of look-ups, amount reads and amount stores. A use check receives only the cell, so look-ups
// made earlier are kept in a small ring, and the check searches it by address to name the form and
// cell number. Without a handler nothing is remembered or checked, though the tracer is still
// called. All of this state is global and has no locking.
CellUseHandler g_handler = nullptr;
CellUseTracer g_tracer = nullptr;

struct Lookup {
    const FormCell* cell = nullptr;
    std::uint16_t form = 0;
    std::uint16_t n = 0;
};

// The last look-ups, newest at `g_next - 1`.
std::array<Lookup, 8> g_lookups{};
std::size_t g_next = 0;

const char* TypeName(CellType type)
{
    switch (type) {
        case CellType::kNone:
            return "typeless";
        case CellType::kText:
            return "text";
        case CellType::kAmount:
            return "amount";
        case CellType::kLong:
            return "long";
    }
    return "unknown";
}

std::string WithArticle(CellType type)
{
    return std::string(type == CellType::kAmount ? "an " : "a ") + TypeName(type);
}

}  // namespace

CellUseHandler SetCellUseHandler(CellUseHandler handler)
{
    const CellUseHandler previous = g_handler;
    g_handler = handler;
    // The flag follows the handler alone; SetCellUseTracer leaves it unchanged.
    cell_use_watch::watched = handler != nullptr;
    // Forgets cells seen under the previous handler. g_next can keep its value, since only its
    // remainder picks a slot.
    g_lookups.fill(Lookup{});
    return previous;
}

std::string DescribeCellUse(const CellUseReport& report)
{
    // Form 0 means the ring held no look-up of the cell, so its number is left out too.
    std::string where = report.form != 0
                            ? "form " + std::to_string(report.form) + " cell " + std::to_string(report.cell)
                            : std::string("a cell reached without a form look-up");
    switch (report.fault) {
        case CellUseFault::kAmountUseOfOtherType:
            // A plain "a" is enough here, because CheckUse never reports an amount cell for this
            // fault.
            return where + ": amount use of a " + TypeName(report.type) + " cell";
        case CellUseFault::kLongUseOfOtherType:
            return where + ": long store into " + WithArticle(report.type) + " cell";
        case CellUseFault::kTextUseOfOtherType:
            return where + ": text store into " + WithArticle(report.type) + " cell";
        case CellUseFault::kMissingCell:
            return where + ": the form has " + std::to_string(report.cellCount) + " cells";
    }
    return where;
}

CellUseTracer SetCellUseTracer(CellUseTracer tracer)
{
    const CellUseTracer previous = g_tracer;
    g_tracer = tracer;
    return previous;
}

void NoteCellLookup(const FormCell* cell, std::uint16_t form, std::uint16_t n)
{
    if (g_tracer != nullptr && cell != nullptr) g_tracer(cell, form, n, CellUse::kLookup, 0.0);
    if (g_handler == nullptr || cell == nullptr) return;
    // The ninth look-up, with g_next at 8, lands in slot 0 and overwrites the oldest entry.
    g_lookups[g_next % g_lookups.size()] = {cell, form, n};
    ++g_next;
}

void ReportMissingCell(std::uint16_t form, std::uint16_t n, std::size_t cellCount)
{
    if (g_handler == nullptr) return;
    g_handler({.fault = CellUseFault::kMissingCell,
               .form = form,
               .cell = n,
               .type = CellType::kNone,
               .cellCount = static_cast<std::uint16_t>(cellCount)});
}

namespace {

void CheckUse(const FormCell& cell, CellType expected, CellUseFault fault)
{
    if (g_handler == nullptr || cell.type == expected) return;
    CellUseReport report{.fault = fault, .type = cell.type};
    for (std::size_t k = 0; k < g_lookups.size(); ++k) {
        // Walks from newest to oldest, so the latest look-up of a cell wins. With g_next at 3, k =
        // 0 reads slot 2 and k = 3 reads slot 7; adding the size first keeps the unsigned
        // subtraction from wrapping. Cleared slots hold a null cell and never match.
        const Lookup& seen = g_lookups[(g_next + g_lookups.size() - 1 - k) % g_lookups.size()];
        if (seen.cell == &cell) {
            report.form = seen.form;
            report.cell = seen.n;
            break;
        }
    }
    // Reported even when no look-up matched; form and cell then stay 0.
    g_handler(report);
}

}  // namespace

void CheckAmountUse(const FormCell& cell)
{
    // The tracer runs before the check, so it also sees uses that turn out to be faults. The zeros
    // stand in for form and number, which only look-up calls carry.
    if (g_tracer != nullptr) g_tracer(&cell, 0, 0, CellUse::kRead, 0.0);
    CheckUse(cell, CellType::kAmount, CellUseFault::kAmountUseOfOtherType);
}

void CheckAmountStore(const FormCell& cell, double value, bool rounded)
{
    if (g_tracer != nullptr) g_tracer(&cell, 0, 0, rounded ? CellUse::kRoundedStore : CellUse::kExactStore, value);
    CheckUse(cell, CellType::kAmount, CellUseFault::kAmountUseOfOtherType);
}

void CheckLongUse(const FormCell& cell)
{
    // Long and text checks go to the handler only; the tracer is not told of them.
    CheckUse(cell, CellType::kLong, CellUseFault::kLongUseOfOtherType);
}

void CheckTextUse(const FormCell& cell)
{
    CheckUse(cell, CellType::kText, CellUseFault::kTextUseOfOtherType);
}

}  // namespace quillon
