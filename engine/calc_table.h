// The one replaceable table through which the engine runs calculation bodies
// and form routines by name. Entries start pending (they do nothing); the
// issue that builds a body or routine binds it at start-up, so the list of
// pending entries always shows what is left. No cell access here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

struct FormPosition;
struct FormCell;
class FormLink;

enum class CalcEntry : std::uint16_t {
#define QUILLON_BODY(name) name,
#define QUILLON_ROUTINE(code) Form_##code,
#include "engine/calc_entries.def"
#undef QUILLON_BODY
#undef QUILLON_ROUTINE
    Count
};

inline constexpr std::size_t kCalcEntryCount = static_cast<std::size_t>(CalcEntry::Count);

// The operands of a body beyond the position, in the order the body takes
// them: cells (form numbers and counts as long cells, amounts, texts), links
// of the statement bodies (each may be null) and the summary column of a
// statement. A body given fewer operands than it takes does nothing.
struct CalcArgs {
    std::span<FormCell* const> cells{};
    std::span<FormLink* const> links{};
    std::uint16_t* column = nullptr;
};

// A calculation body or step: works on the position's current side through the
// cell library and returns 0 (callers ignore it) unless its comment says otherwise.
using CalcBody = long (*)(FormPosition& position, const CalcArgs& args);

// The body of a step that takes only the position, whatever it returns
// (long or a 32-bit integer): bound as BindCalcBody(entry, PositionOnly<Step>).
template <auto Step>
long PositionOnly(FormPosition& position, const CalcArgs&)
{
    return static_cast<long>(Step(position));
}

// A form routine (the registry's FormRoutine): 0 accepts the committed
// entry, 1 refuses it after an edit check. Routine entries are bound in the
// form registry under the same name, so a commit and the engine run the
// same routine.
using CalcRoutine = std::int32_t (*)(FormPosition& position);

// Name as written in the table ("Calc_towjac", "Form_towidt").
[[nodiscard]] std::string_view CalcEntryName(CalcEntry entry);
[[nodiscard]] bool IsRoutineEntry(CalcEntry entry);
// The entry of that exact name, or nothing.
[[nodiscard]] std::optional<CalcEntry> FindCalcEntry(std::string_view name);

// Binding. A body bound to a routine entry (or the reverse) is refused and
// returns false; binding nullptr makes the entry pending again.
bool BindCalcBody(CalcEntry entry, CalcBody body);
bool BindCalcRoutine(CalcEntry entry, CalcRoutine routine);
bool BindCalcBody(std::string_view name, CalcBody body);
bool BindCalcRoutine(std::string_view name, CalcRoutine routine);
// Every body pending again (tests start from this, then InstallEngine);
// routines are unbound with the registry's UninstallFormRoutines.
void ResetCalcTable();

[[nodiscard]] bool IsCalcEntryPending(CalcEntry entry);
// Every body and routine the rules name that is not built, each name once:
// the pending entries in table order, then the form registry's routines
// that nothing installed.
[[nodiscard]] std::vector<std::string_view> PendingCalcEntries();

// Runs the entry with the position. A pending body returns 0 and a pending
// routine accepts (0) without doing anything.
long RunCalcBody(FormPosition& position, CalcEntry entry, const CalcArgs& args = {});
std::int32_t RunCalcRoutine(FormPosition& position, CalcEntry entry);

// An observer that sees every entry as it starts (pending or not), for tests
// that record call sequences and for tracing. One observer at a time; null
// removes it.
using CalcObserver = void (*)(void* context, CalcEntry entry, const FormPosition& position);
void SetCalcObserver(CalcObserver observer, void* context);

}  // namespace quillon
