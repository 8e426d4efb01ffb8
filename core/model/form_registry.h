// The form registry: the constant table of every form code with its form
// number and the name of its form routine, the lookups by code and by
// number, and the table through which the form-routine layer installs its
// routines by name. Core never names a routine at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

struct FormPosition;

// A form routine runs when a cell of its form is committed: 0 accepts the
// entry, 1 refuses it after an edit-check message.
using FormRoutine = std::int32_t (*)(FormPosition&);

// One registry entry. `code` is five or six lower-case letters and digits
// (its data() is NUL-terminated); `routine` is the name of the form routine
// ("Form_toabua"), empty when the code has none.
struct FormRegistryEntry {
    std::string_view code;
    std::uint16_t number = 0;
    std::string_view routine;
};

inline constexpr std::uint16_t kNoFormNumber = 0xFFFF;
inline constexpr std::size_t kFormRegistrySize = 790;

// The table in its fixed order (without a terminator).
std::span<const FormRegistryEntry> FormRegistry();

// The lookups by code, number and routine name take constant time.

// Number of the first entry whose code equals `code`, the letters A to Z
// compared without case (other characters as they are); kNoFormNumber when
// none.
std::uint16_t FindFormNumber(std::string_view code);

// Code of the first entry with that number; empty when none. A number from
// 4001 to 14999 is first reduced by 2500 (the other language's page set).
std::string_view GetFormCode(std::uint32_t number);

// The installed routine of the first entry with exactly that number (no
// reduction); null when none, when the entry names no routine, or when its
// routine is not installed yet. A null routine means committing a cell of
// the form runs nothing.
FormRoutine GetFormRoutine(std::uint32_t number);

// Every routine name the table uses, once each, in order of first use.
std::vector<std::string_view> FormRoutineNames();

// Binds `routine` to every entry that names `name`. False (nothing bound)
// when no entry names it or the routine is null.
bool InstallFormRoutine(std::string_view name, FormRoutine routine);
// The routine installed under a name, null when none.
FormRoutine InstalledFormRoutine(std::string_view name);
// Names of the table's routines that nothing has installed yet.
std::vector<std::string_view> UninstalledFormRoutines();
// Removes every installed routine (tests that install their own).
void UninstallFormRoutines();

}  // namespace quillon
