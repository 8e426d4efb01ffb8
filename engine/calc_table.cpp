// The table of calculation bodies and form routines run by name: bindings,
// pending list and the observer hook. No cell access.
#include "engine/calc_table.h"

#include "core/model/form_registry.h"

#include <algorithm>
#include <array>

namespace quillon {

namespace {

struct EntryInfo {
    std::string_view name;
    bool routine;
};

// Rows are looked up by position, so row i has to describe the entry whose enum value is i.
// Routine names gain a prefix: a code X is stored as "Form_X", the same string used as the key in
// the form registry.
constexpr std::array<EntryInfo, kCalcEntryCount> kEntries = {{
#define QUILLON_BODY(name) {#name, false},
#define QUILLON_ROUTINE(code) {"Form_" #code, true},
#include "engine/calc_entries.def"
#undef QUILLON_BODY
#undef QUILLON_ROUTINE
}};

// Bodies are bound here; routines live in the form registry, which binds
// them by the same names for the document's commits.
std::array<CalcBody, kCalcEntryCount> g_bodies{};
CalcObserver g_observer = nullptr;
void* g_observerContext = nullptr;

std::size_t IndexOf(CalcEntry entry)
{
    return static_cast<std::size_t>(entry);
}

bool IsValid(CalcEntry entry)
{
    return IndexOf(entry) < kCalcEntryCount;
}

}  // namespace

std::string_view CalcEntryName(CalcEntry entry)
{
    return IsValid(entry) ? kEntries[IndexOf(entry)].name : std::string_view{};
}

bool IsRoutineEntry(CalcEntry entry)
{
    return IsValid(entry) && kEntries[IndexOf(entry)].routine;
}

// Linear scan with an exact, case-sensitive match; an unknown name gives nullopt, which the
// by-name binders turn into false.
std::optional<CalcEntry> FindCalcEntry(std::string_view name)
{
    for (std::size_t i = 0; i < kCalcEntryCount; ++i) {
        if (kEntries[i].name == name) return static_cast<CalcEntry>(i);
    }
    return std::nullopt;
}

bool BindCalcBody(CalcEntry entry, CalcBody body)
{
    // A null body passes this check and unbinds the entry, which then counts as pending again.
    if (!IsValid(entry) || IsRoutineEntry(entry)) return false;
    g_bodies[IndexOf(entry)] = body;
    return true;
}

bool BindCalcRoutine(CalcEntry entry, CalcRoutine routine)
{
    // Unlike a body, a null routine is refused, so this call cannot uninstall one.
    if (!IsValid(entry) || !IsRoutineEntry(entry) || !routine) return false;
    return InstallFormRoutine(kEntries[IndexOf(entry)].name, routine);
}

bool BindCalcBody(std::string_view name, CalcBody body)
{
    const auto entry = FindCalcEntry(name);
    return entry && BindCalcBody(*entry, body);
}

bool BindCalcRoutine(std::string_view name, CalcRoutine routine)
{
    const auto entry = FindCalcEntry(name);
    return entry && BindCalcRoutine(*entry, routine);
}

// Clears bodies only; installed routines and the observer stay in place.
void ResetCalcTable()
{
    g_bodies.fill(nullptr);
}

bool IsCalcEntryPending(CalcEntry entry)
{
    // An out-of-range entry reports as pending, never as ready to run.
    if (!IsValid(entry)) return true;
    if (IsRoutineEntry(entry)) return InstalledFormRoutine(kEntries[IndexOf(entry)].name) == nullptr;
    return g_bodies[IndexOf(entry)] == nullptr;
}

std::vector<std::string_view> PendingCalcEntries()
{
    std::vector<std::string_view> names;
    // A routine without an installation can turn up in both loops below, so a name is added only
    // once, at its first position.
    const auto add = [&names](std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (std::size_t i = 0; i < kCalcEntryCount; ++i) {
        if (IsCalcEntryPending(static_cast<CalcEntry>(i))) add(kEntries[i].name);
    }
    for (std::string_view name : UninstalledFormRoutines()) add(name);
    return names;
}

long RunCalcBody(FormPosition& position, CalcEntry entry, const CalcArgs& args)
{
    if (!IsValid(entry) || IsRoutineEntry(entry)) return 0;
    // The observer runs before the body is fetched, so it also sees entries that have no body, and
    // a body it binds here is used by this very run.
    if (g_observer) g_observer(g_observerContext, entry, position);
    const CalcBody body = g_bodies[IndexOf(entry)];
    // An unbound body yields 0, which the caller cannot tell from a computed 0; IsCalcEntryPending
    // tells them apart.
    return body ? body(position, args) : 0;
}

std::int32_t RunCalcRoutine(FormPosition& position, CalcEntry entry)
{
    if (!IsValid(entry) || !IsRoutineEntry(entry)) return 0;
    if (g_observer) g_observer(g_observerContext, entry, position);
    // Fetched by name on each run, so a newly installed routine takes effect at the next call.
    const CalcRoutine routine = InstalledFormRoutine(kEntries[IndexOf(entry)].name);
    return routine ? routine(position) : 0;
}

void SetCalcObserver(CalcObserver observer, void* context)
{
    // One observer at a time: a new one replaces the last, and null turns notification off. The
    // context is handed back as given, so it must outlive its use by the observer.
    g_observer = observer;
    g_observerContext = context;
}

}  // namespace quillon
